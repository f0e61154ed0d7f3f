#pragma once

#include "platform/services/ImMessage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::im {

class ImAccount;

// A conversation with one peer (or one group) of the logged-in account: its latest messages,
// unread count and stored history. Got from ImChatManager::conversationForChatter, which makes
// it when missing; the same object is returned while the account stays logged in. After a
// log-off it answers nothing (empty lists, zero counts, false). Main thread only.
class ImConversation final {
public:
    ImConversation(std::weak_ptr<ImAccount> account, std::string chatter, bool isGroup)
        : account_(std::move(account)), chatter_(std::move(chatter)), isGroup_(isGroup) {}
    ImConversation(const ImConversation&) = delete;
    ImConversation& operator=(const ImConversation&) = delete;

    // The peer's account name, or the group id.
    const std::string& chatter() const { return chatter_; }
    bool isGroup() const { return isGroup_; }

    // Null when the conversation holds no message.
    std::shared_ptr<ImMessage> latestMessage() const;
    // The newest message not sent by the logged-in account; null when the peer never wrote.
    std::shared_ptr<ImMessage> latestMessageFromOthers() const;
    int unreadMessagesCount() const;

    // Marks every received message read (or unread). Reports the unread change to the chat
    // manager's delegates on a later turn. False after a log-off.
    bool markAllMessagesAsRead(bool isRead);
    bool markMessageAsRead(const std::shared_ptr<ImMessage>& message);

    // At most `count` of the newest stored messages whose time is not later than `beforeMs`
    // (milliseconds since 1970), oldest first. Damaged stored messages are left out.
    std::vector<std::shared_ptr<ImMessage>> loadNumbersOfMessages(int count, std::int64_t beforeMs) const;

    // Removes a message (and its files on this device). False when it is not in this conversation.
    bool removeMessage(const std::shared_ptr<ImMessage>& message);
    bool removeAllMessages();

private:
    std::weak_ptr<ImAccount> account_;
    std::string chatter_;
    bool isGroup_;
};

}  // namespace platform::im
