#pragma once

#include "platform/foundation/Result.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::im {

// One message as the store keeps it. Bodies and extension stay JSON text here; turning them
// into objects (and skipping a damaged row) is the account's business.
struct ImStoredMessage {
    std::int64_t seq = 0;     // insertion order; ties of equal timestamps sort by it
    std::string messageId;
    std::string chatter;
    bool isGroup = false;
    std::string sender;
    std::string receiver;
    std::string groupSender;
    std::int64_t timestamp = 0;
    bool isRead = false;
    int deliveryState = 0;
    bool encrypted = false;
    std::string bodies;       // JSON array
    std::string ext;          // JSON object, or empty for none
};

// The SQLite store of one account's messages and conversations on this device. Writes are
// queued and written in one transaction once the run loop has run what is posted (or before any
// read, or by flush()), so a burst of messages costs one commit; an update of a message whose
// insert is still queued goes into the insert. Reads see every queued write.
// Main thread only.
class ImMessageStore final : public std::enable_shared_from_this<ImMessageStore> {
public:
    // Opens or creates the store, by the rule of every store the person's client keeps
    // (sqlite::keptStore): a damaged file is renamed aside (its name gains ".damaged-N") and a
    // fresh store is made, `setAside` then naming the old file; a file that cannot be read is left
    // as it is, and the store is held in memory for this run (`inMemory`), what it is given lost
    // at its end. Either is told to the person once, naming the file.
    struct Opened {
        std::shared_ptr<ImMessageStore> store;
        std::filesystem::path setAside;
        bool inMemory = false;
    };
    [[nodiscard]] static Result<Opened> open(const std::filesystem::path& file);

    ImMessageStore(const ImMessageStore&) = delete;
    ImMessageStore& operator=(const ImMessageStore&) = delete;
    ~ImMessageStore();

    // Queued writes. Inserting a message id that is already stored does nothing.
    void insert(ImStoredMessage message);
    void updateState(const std::string& messageId, int state);
    void updateRead(const std::string& messageId, bool isRead);
    // Marks every message of `chatter` not sent by `owner` read or unread.
    void updateReadAll(const std::string& chatter, const std::string& owner, bool isRead);
    void updateBodies(const std::string& messageId, std::string bodiesJson);
    void updateExt(const std::string& messageId, std::string extJson);
    void updateTimestamp(const std::string& messageId, std::int64_t timestamp);
    void removeMessage(const std::string& messageId);
    void removeMessagesOf(const std::string& chatter);
    void saveConversation(const std::string& chatter, bool isGroup);
    void removeConversation(const std::string& chatter);

    // Writes what is queued now. On failure nothing of the batch is written.
    [[nodiscard]] Result<void> flush();
    std::size_t queuedWrites() const;

    // Reads. `page`: at most `count` newest messages of `chatter` whose time is not later than
    // `beforeMs`, oldest first.
    [[nodiscard]] Result<std::vector<ImStoredMessage>> page(const std::string& chatter, int count, std::int64_t beforeMs);
    // The newest message of `chatter`; with `notFrom` set, the newest not sent by that account.
    [[nodiscard]] Result<std::optional<ImStoredMessage>> latest(const std::string& chatter,
                                                                const std::string* notFrom = nullptr);
    [[nodiscard]] Result<std::optional<ImStoredMessage>> find(const std::string& messageId);
    // Whether the message is stored or about to be; unlike the other reads it leaves the queued
    // writes queued, so that a burst of received messages still costs one commit.
    bool contains(const std::string& messageId);
    // Every conversation with its group flag, in no fixed order.
    [[nodiscard]] Result<std::vector<std::pair<std::string, bool>>> conversations();
    // Unread messages not sent by `owner`, per conversation.
    [[nodiscard]] Result<std::map<std::string, int>> unreadCounts(const std::string& owner);
    // SQLite's own consistency check of the file.
    [[nodiscard]] Result<void> check();
    [[nodiscard]] Result<std::int64_t> messageCount();

    // Flushes and closes; later calls fail.
    void close();
    const std::filesystem::path& file() const { return file_; }
    // Held in memory in place of a file that could not be read: nothing is kept past this run.
    bool inMemory() const { return inMemory_; }

private:
    struct Impl;
    struct Write;
    ImMessageStore(std::filesystem::path file, std::unique_ptr<Impl> impl);
    void enqueue(Write w);
    ImStoredMessage* queuedInsert(const std::string& messageId);

    static constexpr std::size_t kMaxQueuedWrites = 16384;

    std::filesystem::path file_;
    std::unique_ptr<Impl> impl_;
    std::vector<Write> queue_;
    std::unordered_map<std::string, std::size_t> queuedInserts_;   // message id -> place in queue_
    bool flushScheduled_ = false;
    bool inMemory_ = false;
};

}  // namespace platform::im
