#include "feed/meet/FeedMessages.h"

#include "core/Prompts.h"
#include "core/ReplyCode.h"
#include "feed/meet/TSRMeetDao.h"

#include "platform/foundation/Json.h"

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
