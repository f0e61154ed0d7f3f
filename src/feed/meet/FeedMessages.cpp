#include "feed/meet/FeedMessages.h"

#include "core/Prompts.h"
#include "core/ReplyCode.h"
#include "feed/meet/TSRMeetDao.h"

#include "platform/foundation/Json.h"

#include <any>

bool FeedMessages::applyDeleteReply(const nlohmann::json& body, const std::string& messageId) {
    const auto code = replyCode(body);
    if (code == "0") {
        TSRMeetDao::deleteMessageWithMessageId(messageId);
        Prompts::bar("删除成功", platform::ui::MessageBarStyle::Success);
        return true;
    }
    if (code == "1") Prompts::bar("该消息不存在");
    else if (code == "2") Prompts::bar("您没有权限删除该消息");
    else if (code == "500") Prompts::bar("服务器处理异常");
    return false;
}

void FeedMessages::statusGone(const std::string& messageId) {
    if (messageId.empty()) return;
    TSRMeetDao::deleteMessageWithMessageId(messageId);
    platform::NotificationCenter::defaultCenter().postValue(kStatusGoneNotification, messageId);
}

platform::ObserverToken FeedMessages::dropGoneStatuses(std::vector<std::shared_ptr<TSRCircleOfFriendMessageElement>>& list,
                                                       std::function<void()> redraw) {
    return platform::NotificationCenter::defaultCenter().addObserver(
        kStatusGoneNotification, [&list, redraw = std::move(redraw)](const platform::Notification& n) {
            const auto* messageId = std::any_cast<std::string>(&n.value);
            if (!messageId) return;
            const auto dropped = std::erase_if(list, [&](const auto& s) { return s && s->messageId == *messageId; });
            if (dropped > 0 && redraw) redraw();
        });
}
