/*
 * Answers for one conversation by passing its chatter name to the account, which holds the
 * messages; nothing is cached here. Each method first locks the weak account pointer and gives
 * null, 0, false or an empty list once the account is gone.
 */
#include "platform/services/ImConversation.h"

#include "platform/services/ImAccount.h"

namespace platform::im {

std::shared_ptr<ImMessage> ImConversation::latestMessage() const {
    auto a = account_.lock();
    return a ? a->latest(chatter_, false) : nullptr;
}

std::shared_ptr<ImMessage> ImConversation::latestMessageFromOthers() const {
    auto a = account_.lock();
    return a ? a->latest(chatter_, true) : nullptr;
}

int ImConversation::unreadMessagesCount() const {
    auto a = account_.lock();
    return a ? a->unreadCount(chatter_) : 0;
}

bool ImConversation::markAllMessagesAsRead(bool isRead) {
    auto a = account_.lock();
    // The account must still list this very object under the chatter name. A conversation object
    // it has replaced or dropped therefore changes nothing, although another one of the same name
    // may exist. removeAllMessages() applies the same test.
    if (!a || a->findConversation(chatter_).get() != this) return false;
    a->markAllRead(chatter_, isRead);
    return true;
}

bool ImConversation::markMessageAsRead(const std::shared_ptr<ImMessage>& message) {
    auto a = account_.lock();
    // A message of another conversation is refused here, before the account is asked.
    if (!a || !message || message->conversationChatter() != chatter_) return false;
    return a->markRead(message);
}

std::vector<std::shared_ptr<ImMessage>> ImConversation::loadNumbersOfMessages(int count, std::int64_t beforeMs) const {
    auto a = account_.lock();
    if (!a) return {};
    return a->page(chatter_, count, beforeMs);
}

bool ImConversation::removeMessage(const std::shared_ptr<ImMessage>& message) {
    auto a = account_.lock();
    if (!a || !message || message->conversationChatter() != chatter_) return false;
    return a->removeMessage(message);
}

bool ImConversation::removeAllMessages() {
    auto a = account_.lock();
    if (!a || a->findConversation(chatter_).get() != this) return false;
    a->removeAllMessages(chatter_);
    return true;
}

}  // namespace platform::im
