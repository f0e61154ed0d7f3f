// The orchard messages of TSRSquareDao: chat-info rows of mode "2" and an orchard kind,
// in the chat-info database.

#include "orchard/service/TSRSquareDao.h"

#include "core/TSRUserChatInfoElement.h"

#include "core/TSRSqdbConnection.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Log.h"

namespace {

const std::string kUnreadOrchardMessages =
    "select * from tsr_user_chatInfo where messageMode=? and  isReaded=? and toUserId=? and (messageType=? or "
    "messageType=? or messageType=? or messageType=? or messageType=? or messageType=? or messageType=? or "
    "messageType=? or messageType=? or messageType=? or messageType=?) order by cast(chatId as int) desc ";
// Marks the row read only when it is addressed to the session user.
const std::string kMarkRead = "update tsr_user_chatInfo set isReaded=1 where  chatId=:chatId and toUserId=:toUserId ";

// The record kinds that are orchard messages.
constexpr const char* kOrchardKinds[] = {"7", "8", "9", "12", "14", "15", "16", "17", "19", "20", "21"};

}  // namespace

TSRSquareDao::ChatInfoList TSRSquareDao::getAllNotReadedGuoyuanUserChatInfo() {
    SqlArray arguments = {SqlValue("2"), SqlValue(0), SqlValue(TSRSystemInfoTool::getUserId())};
    for (const char* kind : kOrchardKinds) arguments.emplace_back(kind);
    ChatInfoList out;
    TSRSqdbConnection::userChatInfoDBSetup()->inTransaction([&](TSRDatabase& db, bool&) {
        auto rows = db.executeQueryWithArguments(kUnreadOrchardMessages, arguments);
        if (!rows) return;
        while (rows->next()) {
            auto e = std::make_shared<TSRUserChatInfoElement>();
            e->chatId = rows->stringForColumn("chatId");
            e->fromUserId = rows->stringForColumn("fromUserId");
            e->fromUserNickName = rows->stringForColumn("fromUserNickName");
            e->toUserId = rows->stringForColumn("toUserId");
            e->toUserNickName = rows->stringForColumn("toUserNickName");
            e->messageType = rows->stringForColumn("messageType");
            e->messageContentType = rows->stringForColumn("messageContentType");
            e->messageContent = rows->stringForColumn("messageContent");
            e->messagePubTime = rows->stringForColumn("messagePubTime");
            e->messageMode = rows->stringForColumn("messageMode");
            e->messageContentFileName = rows->stringForColumn("messageContentFileName");
            out.push_back(std::move(e));
        }
    });
    return out;
}

bool TSRSquareDao::updateUserChatInfoToReadedStatusWithChatId(const std::optional<std::string>& chatId) {
    if (!chatId) {
        platform::logLine("db", "updateUserChatInfoToReadedStatusWithChatId: no record id");
        return false;
    }
    return TSRSqdbConnection::userChatInfoDBSetup()->inWriteTransaction([&](TSRDatabase& db) {
        const bool ok = db.executeUpdate(kMarkRead, {{"chatId", *chatId}, {"toUserId", TSRSystemInfoTool::getUserId()}});
        platform::logLine("db", ok ? "updateUserChatInfoToReadedStatusWithChatId succeed"
                                   : "updateUserChatInfoToReadedStatusWithChatId failed");
        return ok;
    });
}
