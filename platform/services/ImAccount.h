#pragma once

#include "platform/foundation/Result.h"
#include "platform/services/ImConversation.h"
#include "platform/services/ImMessage.h"
#include "platform/services/ImMessageStore.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace platform::im {

// The local data of one logged-in account on this device: its message store, its conversations
// with their unread counts and latest messages, and its attachment files. The chat manager
// opens one at login and closes it at log-off; conversations and messages hold it weakly.
// Keeps one live object per message (while anything holds it). Main thread only.
class ImAccount final : public std::enable_shared_from_this<ImAccount> {
public:
    // `folder` holds "im.sqlite" and "files/". A damaged store is set aside (see damage()).
    [[nodiscard]] static Result<std::shared_ptr<ImAccount>> open(std::filesystem::path folder, std::string username);

    ImAccount(const ImAccount&) = delete;
    ImAccount& operator=(const ImAccount&) = delete;
    ~ImAccount();

    const std::string& username() const { return username_; }
    const std::filesystem::path& folder() const { return folder_; }
    // Where the attachments of a conversation are kept.
    std::filesystem::path filesFolder(const std::string& chatter) const;
    bool isOwnFile(const std::filesystem::path& p) const;

    // Called (synchronously) when an unread count changes or a conversation comes or goes.
    std::function<void()> onUnreadChanged;
    std::function<void()> onConversationListChanged;

    // Messages the account sent that the store holds as still being delivered while nothing in
    // this process sends them (a message being sent is held by its sender, so it is never read
    // back): their outcome was lost, by the end of an earlier process while they were on their
    // way or by a write that failed. They read as being delivered until their outcome is found
    // again (the chat manager asks the service) and given with settle(). onUnsure is called
    // (synchronously) when one is first read.
    const std::set<std::string>& unsure() const { return unsure_; }
    std::function<void()> onUnsure;
    // The outcome found for an unsure message (delivered or failed), set and stored.
    void settle(const std::shared_ptr<ImMessage>& message, ImDeliveryState state);
    // The message is on its way again: no longer unsure.
    void forgetUnsure(const std::string& messageId) { unsure_.erase(messageId); }
    // A message of the account sent in this process whose answer never came (the service may
    // have taken it): unsure as one read back is, stored as being delivered. onUnsure is called.
    void markUnsure(const std::shared_ptr<ImMessage>& message);

    std::shared_ptr<ImConversation> conversationFor(const std::string& chatter, bool isGroup);
    std::shared_ptr<ImConversation> findConversation(const std::string& chatter) const;
    std::vector<std::shared_ptr<ImConversation>> conversations() const;
    void removeConversation(const std::string& chatter, bool deleteMessages);

    // Messages this device has seen lately (sent, received or inserted).
    bool knows(const std::string& messageId) const { return knownIds_.count(messageId) != 0; }
    // Messages this device has seen lately or keeps in its store (one received before the
    // process started again, say).
    bool has(const std::string& messageId);
    // Stores a new message in its conversation (made when missing), written with the next
    // batch of the store. The JSON texts of its bodies (store form) and extension may be given
    // when the caller has them already.
    void add(const std::shared_ptr<ImMessage>& message, const std::string* bodiesText = nullptr,
             const std::string* extText = nullptr);
    // A new message with the texts add() takes.
    struct NewMessage {
        std::shared_ptr<ImMessage> message;
        const std::string* bodiesText = nullptr;
        const std::string* extText = nullptr;
    };
    // Stores new messages now, in one transaction, and only then takes them in (as add() does):
    // when they cannot be written (a full disk: ErrorCode::NoSpace), the account knows nothing
    // of them, so that they can come again or be sent again.
    [[nodiscard]] Result<void> addNow(const std::vector<NewMessage>& messages);
    void saveState(const ImMessage& message);
    // The account's message was taken by the service at `timestamp` (its time, which the message
    // carries from now on in place of this device's): set, stored, and its conversation's latest
    // message found again when it may have changed.
    void takenAt(const std::shared_ptr<ImMessage>& message, std::int64_t timestamp);
    void saveBodies(const ImMessage& message);
    bool saveExt(const ImMessage& message);

    std::vector<std::shared_ptr<ImMessage>> page(const std::string& chatter, int count, std::int64_t beforeMs);
    std::shared_ptr<ImMessage> latest(const std::string& chatter, bool fromOthers);
    std::shared_ptr<ImMessage> find(const std::string& messageId);
    int unreadCount(const std::string& chatter) const;
    void markAllRead(const std::string& chatter, bool isRead);
    bool markRead(const std::shared_ptr<ImMessage>& message);
    bool removeMessage(const std::shared_ptr<ImMessage>& message);
    void removeAllMessages(const std::string& chatter);

    // Re-reads conversations and unread counts and checks the store. An error when the store
    // was damaged (set aside at open, failing its check, or holding unreadable messages).
    [[nodiscard]] Result<void> reload();
    const std::filesystem::path& setAside() const { return setAside_; }
    int damagedMessages() const { return damagedRows_; }
    // The store could not be read and is held in memory for this run (ImMessageStore::inMemory).
    bool keptInMemory() const { return store_ && store_->inMemory(); }

    ImMessageStore& store() { return *store_; }
    void close();

private:
    struct ConversationState {
        std::shared_ptr<ImConversation> conversation;
        int unread = 0;
        std::shared_ptr<ImMessage> latest;
        std::shared_ptr<ImMessage> latestFromOthers;
        bool latestKnown = false;
        bool latestFromOthersKnown = false;
    };

    ImAccount(std::filesystem::path folder, std::string username, std::shared_ptr<ImMessageStore> store);
    Result<void> loadConversations();
    std::shared_ptr<ImMessage> adopt(const ImStoredMessage& row);
    // The in-memory side of add(): the message is known, live and counted in its conversation.
    void takeIn(const std::shared_ptr<ImMessage>& message);
    void forget(const ImMessage& message);
    void removeFiles(const ImMessage& message);
    static ImStoredMessage row(const ImMessage& message, const std::string* bodiesText, const std::string* extText);

    std::filesystem::path folder_;
    std::string username_;
    std::shared_ptr<ImMessageStore> store_;
    std::filesystem::path setAside_;
    std::map<std::string, ConversationState> conversations_;
    std::unordered_map<std::string, std::weak_ptr<ImMessage>> live_;
    std::size_t pruneAt_ = 1024;
    std::unordered_set<std::string> knownIds_;
    std::deque<std::string> knownOrder_;   // oldest first; bounds knownIds_
    int damagedRows_ = 0;
    std::set<std::string> unsure_;
};

}  // namespace platform::im
