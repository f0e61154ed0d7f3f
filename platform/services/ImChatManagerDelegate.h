#pragma once

#include "platform/foundation/Result.h"
#include "platform/services/ImConversation.h"
#include "platform/services/ImGroup.h"
#include "platform/services/ImMessage.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::im {

enum class ImConnectionState : int {
    Connected = 0,
    Disconnected = 1,
};

// Events of ImChatManager: account, connection, conversations, messages, attachments and groups.
// Delivered on the main run loop, never inside the call that caused them. Delegates are held
// weakly and several may be registered; each method has an empty default.
class ImChatManagerDelegate {
public:
    virtual ~ImChatManagerDelegate() = default;

    // Account.
    virtual void didLoginWithInfo(const nlohmann::json& loginInfo, const std::optional<Error>& error) {}
    virtual void willAutoLoginWithInfo(const nlohmann::json& loginInfo, const std::optional<Error>& error) {}
    virtual void didAutoLoginWithInfo(const nlohmann::json& loginInfo, const std::optional<Error>& error) {}
    virtual void didLogoffWithError(const std::optional<Error>& error) {}
    // The account logged in on another device; this device is logged out by the service.
    virtual void didLoginFromOtherDevice() {}
    // The account was removed from the service.
    virtual void didRemovedFromServer() {}
    virtual void didBindDeviceWithError(const std::optional<Error>& error) {}

    // Connection.
    virtual void didConnectionStateChanged(ImConnectionState state) {}
    virtual void willAutoReconnect() {}
    virtual void didAutoReconnectFinishedWithError(const std::optional<Error>& error) {}

    // Conversations.
    virtual void didUpdateConversationList(const std::vector<std::shared_ptr<ImConversation>>& conversations) {}
    virtual void didUnreadMessagesCountChanged() {}

    // Messages.
    virtual void didSendMessage(const std::shared_ptr<ImMessage>& message, const std::optional<Error>& error) {}
    // The service's acknowledgement of a sent message; with an error it was not delivered.
    virtual void didReceiveMessageId(const std::string& messageId, const std::string& chatter,
                                     const std::optional<Error>& error) {}
    virtual void didReceiveMessage(const std::shared_ptr<ImMessage>& message) {}
    virtual void didReceiveCmdMessage(const std::shared_ptr<ImMessage>& cmdMessage) {}
    virtual void willReceiveOfflineMessages() {}
    virtual void didFinishedReceiveOfflineMessages(const std::vector<std::shared_ptr<ImMessage>>& offlineMessages) {}
    virtual void didFinishedReceiveOfflineCmdMessages(const std::vector<std::shared_ptr<ImMessage>>& offlineCmdMessages) {}

    // Attachments: the first body's state (and local path) are set before these run.
    virtual void didMessageAttachmentsStatusChanged(const std::shared_ptr<ImMessage>& message,
                                                    const std::optional<Error>& error) {}
    virtual void didFetchingMessageAttachments(const std::shared_ptr<ImMessage>& message, float progress) {}

    // Friends and groups.
    virtual void didReceiveBuddyRequest(const std::string& username, const std::string& message) {}
    virtual void didUpdateGroupList(const std::vector<ImGroup>& groups, const std::optional<Error>& error) {}
    // The account left a group; `reason` 1 means it was removed by the group's owner.
    virtual void group(const ImGroup& group, int reason, const std::optional<Error>& error) {}
    virtual void groupDidUpdateInfo(const ImGroup& group, const std::optional<Error>& error) {}
    virtual void didReceiveGroupInvitationFrom(const std::string& groupId, const std::string& inviter,
                                               const std::string& message) {}
    virtual void didReceiveApplyToJoinGroup(const std::string& groupId, const std::string& groupName,
                                            const std::string& applicant, const std::string& reason,
                                            const std::optional<Error>& error) {}
    virtual void didReceiveRejectApplyToJoinGroupFrom(const std::string& groupId, const std::string& groupName,
                                                      const std::string& reason, const std::optional<Error>& error) {}
    virtual void didAcceptInvitationFromGroup(const ImGroup& group, const std::optional<Error>& error) {}
    virtual void didReceiveGroupRejectFrom(const std::string& groupId, const std::string& invitee,
                                           const std::string& reason) {}
    virtual void didReceiveAcceptApplyToJoinGroup(const std::string& groupId, const std::string& groupName) {}
};

}  // namespace platform::im
