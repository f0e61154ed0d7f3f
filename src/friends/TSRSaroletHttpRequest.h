#pragma once

#include "core/DelegatingHttpRequest.h"
#include "core/TSRUserChatInfoElement.h"
#include "friends/TSRSaroletHttpRequestDelegate.h"

#include <functional>
#include <memory>
#include <string>

// The server operations of the friends and messages features, all on "member.php": the user
// search ("searchall"), the friend synchronisation ("getfriend") and publishing a chat-info
// record ("conversation", multipart). Search and friend-list replies are handed on as they
// are; a published record is completed in place from an accepted reply ("chatId", "pubTime",
// the record's file written under "userChat/<chatId>/"). The delegate is held weakly and read
// when each reply arrives; a pending operation keeps this object (and a published record)
// alive. Made with std::make_shared; main thread.
class TSRSaroletHttpRequest final
    : public DelegatingHttpRequest<TSRSaroletHttpRequest, TSRSaroletHttpRequestDelegate> {
public:
    using Delegate = TSRSaroletHttpRequestDelegate;

    // "searchall": the keyword exactly as given; field "uid", "mobile" or "username".
    void userSearch(const std::string& keyword, const std::string& field);
    // "conversation": the record's sender, receiver, kind, content kind and content, with the
    // record's image (type "2") or AMR voice (type "3") as the file part "messageContentFile"
    // when it holds local file data. A voice record with WAV data but no AMR data is refused
    // without posting (publishChatMessageFailed on the next loop turn).
    void publishChatMessage(const std::shared_ptr<TSRUserChatInfoElement>& element);
    // "getfriend" for the user's relations changed since `oldestTime` ("" for all).
    void loadFriendListWithUserId(const std::string& userId, const std::string& oldestTime);

private:
    void completePublish(const std::shared_ptr<TSRUserChatInfoElement>& element, const nlohmann::json& body);
    void publishFailed();
};
