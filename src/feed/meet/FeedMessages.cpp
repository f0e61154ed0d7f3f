#include "feed/meet/FeedMessages.h"

#include "core/ReplyCode.h"
#include "feed/meet/TSRMeetDao.h"

#include "platform/foundation/Json.h"
#include "platform/ui/MessageBar.h"

void FeedMessages::show(const char* text, bool success) {
    platform::ui::MessageBarManager::shared().showMessage(
        "提示", text, success ? platform::ui::MessageBarStyle::Success : platform::ui::MessageBarStyle::Error);
}

bool FeedMessages::applyDeleteReply(const nlohmann::json& body, const std::string& messageId) {
    const auto code = replyCode(body);
    if (code == "0") {
        TSRMeetDao::deleteMessageWithMessageId(messageId);
        show("删除成功", true);
        return true;
    }
    if (code == "1") show("该消息不存在");
    else if (code == "2") show("您没有权限删除该消息");
    else if (code == "500") show("服务器处理异常");
    return false;
}
