#include "friends/TSRSaroletHttpRequest.h"

#include "core/ReplyCode.h"
#include "core/TSRFileManagerTools.h"
#include "core/TSRUserElement.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/services/AnalyticsClient.h"

namespace {

constexpr const char* kScript = "member.php";

// A server record id becomes a folder name, so only a plain decimal id is taken.
bool isDecimalId(const std::optional<std::string>& id) {
    if (!id || id->empty() || id->size() > 20) return false;
    for (char c : *id) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace

void TSRSaroletHttpRequest::userSearch(const std::string& keyword, const std::string& field) {
    send(kScript, "searchall", {{"keyword", keyword}, {"field", field}},
         {Method::UserSearchWithResultBody, &Delegate::userSearchWithResultBody},
         {Method::UserSearchWithFailed, &Delegate::userSearchWithFailed});
}

void TSRSaroletHttpRequest::loadFriendListWithUserId(const std::string& userId, const std::string& oldestTime) {
    send(kScript, "getfriend", {{"userId", userId}, {"oldestTime", oldestTime}},
         {Method::LoadFriendListWithResultBody, &Delegate::loadFriendListWithResultBody},
         {Method::LoadFriendListFailed, &Delegate::loadFriendListFailed});
}

void TSRSaroletHttpRequest::publishChatMessage(const std::shared_ptr<TSRUserChatInfoElement>& element) {
    const Failure failed{Method::PublishChatMessageFailed, &Delegate::publishChatMessageFailed};
    if (!element) {
        failLater(failed);
        return;
    }
    const auto& e = *element;
    platform::net::Form form = apiCallForm("conversation", {{"fromUserId", e.fromUserId.value_or("")},
                                                            {"fromUserNickName", e.fromUserNickName.value_or("")},
                                                            {"toUserId", e.toUserId.value_or("")},
                                                            {"messageType", e.messageType.value_or("")},
                                                            {"messageContentType", e.messageContentType.value_or("")},
                                                            {"messageContent", e.messageContent.value_or("")}});
    std::vector<platform::net::FilePart> files;
    if (e.messageContentFileData) {
        if (e.messageContentType == "2") {
            files.push_back({"messageContentFile", "messageContentFile.jpg", "image/jpeg", *e.messageContentFileData});
        } else if (e.messageContentType == "3") {
            // The voice goes up as AMR; the WAV data only stays on the device.
            if (!e.messageContentFileAmrVoiceData) {
                platform::logLine("net", "conversation: a voice record without AMR data is not sent");
                failLater(failed);
                return;
            }
            files.push_back(
                {"messageContentFile", "messageContentFile.amr", "audio/basic", *e.messageContentFileAmrVoiceData});
        }
    }
    // The usual course's ends, so that an order the record carries (a fruit gift) is settled by
    // its reply, or learns that its outcome is unknown, and an answer reaches only its member.
    auto carried = takeCarried();
    manager()->postMultipart(
        kScript, form, files,
        [me = self(), element, carried](const platform::net::HttpResponse&, const nlohmann::json& reply) {
            // The reply carries personal data; only its codes are logged.
            platform::logLine("net",
                              "Success: standardCode " + platform::json::text(reply, "standardCode").value_or("(none)"));
            me->replied(
                reply,
                [&](const nlohmann::json& body) {
                    if (replySucceeded(body)) me->completePublish(element, body);
                    else me->publishFailed();
                },
                [&] { me->publishFailed(); }, carried);
        },
        [me = self(), carried](const platform::Error& error) {
            platform::logLine("net", "error: " + error.message);
            me->transferFailed(error, [&] { me->publishFailed(); }, carried);
        });
}

void TSRSaroletHttpRequest::completePublish(const std::shared_ptr<TSRUserChatInfoElement>& element,
                                            const nlohmann::json& body) {
    auto& e = *element;
    const auto chatId = platform::json::text(body, "chatId");
    const bool withFile = e.messageContentType == "2" || e.messageContentType == "3";
    if (withFile && !isDecimalId(chatId)) {
        platform::logLine("net", "conversation: the reply's chatId is not a plain id; nothing is stored");
        publishFailed();
        return;
    }

    platform::services::AnalyticsClient::shared().event("tsr_sarolet_chat_publishMessage");
    e.chatId = chatId;
    e.messagePubTime = platform::json::text(body, "pubTime");
    if (withFile) {
        const bool voice = e.messageContentType == "3";
        if (voice) e.messageContent = "noUsedFiled|" + e.messageContent.value_or("");
        const std::string fileName = *chatId + (voice ? ".wav" : ".jpg");
        auto path = TSRFileManagerTools::pathForChatId(*chatId, fileName);
        if (path) {
            if (e.messageContentFileData) {
                if (auto written = platform::files::writeAtomically(*path, *e.messageContentFileData); !written) {
                    platform::logLine("net", "conversation: the record's file was not written: " +
                                                 written.error().message);
                }
            }
            e.messageContentFileName = *path;
        }
    } else {
        e.messageContentFileName = "";
    }

    tell(Method::PublishChatMessageWithResultBody, &Delegate::publishChatMessageWithResultBody, body, element);
}

void TSRSaroletHttpRequest::publishFailed() {
    tell(Method::PublishChatMessageFailed, &Delegate::publishChatMessageFailed);
}
