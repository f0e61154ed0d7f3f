#pragma once

#include <nlohmann/json.hpp>

#include <memory>

struct TSRUserChatInfoElement;

// The owner of a TSRSaroletHttpRequest. Every callback is optional: the request calls one only
// when respondsTo() names it, so an owner lists exactly the methods it overrides.
// "WithResultBody" callbacks of the search and the friend list get the reply body whatever its
// "resultCode"; a publish reaches publishChatMessageWithResultBody only for "resultCode" "0".
// "Failed" callbacks mean no body or a transport failure (and, for a publish, any refusal).
// Main thread.
class TSRSaroletHttpRequestDelegate {
public:
    enum class Method {
        LoadFriendListWithResultBody,
        LoadFriendListFailed,
        UserSearchWithResultBody,
        UserSearchWithFailed,
        PublishChatMessageWithResultBody,
        PublishChatMessageFailed,
        LoadChatMessageWithResultBody,
        LoadChatMessageFailed,
    };

    virtual ~TSRSaroletHttpRequestDelegate() = default;
    virtual bool respondsTo(Method) const { return false; }

    virtual void loadFriendListWithResultBody(const nlohmann::json& body) {}
    virtual void loadFriendListFailed() {}
    virtual void userSearchWithResultBody(const nlohmann::json& body) {}
    virtual void userSearchWithFailed() {}
    // The same record object that was published, completed with "chatId", "pubTime" and its
    // local file path.
    virtual void publishChatMessageWithResultBody(const nlohmann::json& body,
                                                  const std::shared_ptr<TSRUserChatInfoElement>& element) {}
    virtual void publishChatMessageFailed() {}
    // Declared for a chat-message download that the request class does not offer.
    virtual void loadChatMessageWithResultBody(const nlohmann::json& body) {}
    virtual void loadChatMessageFailed() {}
};
