/*
 * Keeps chat messages and conversations in an SQLite database, collecting changes in a queue and
 * writing them in batches. Changes pass through enqueue(), and flush() writes the queue in order
 * inside one transaction, either from a main loop timer, at once when the queue is full or there
 * is no loop, or ahead of a read. Most reads call flush() first so that they see what was queued;
 * contains() looks in the index of queued inserts instead. open() makes the store, and close(),
 * which the destructor also calls, writes what is left and lets the database go. After that,
 * changes are dropped and the flushing reads fail.
 */
#include "platform/services/ImMessageStore.h"

#include "platform/foundation/DiskSpace.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/SqliteKeptStore.h"
#include "platform/services/SqliteWriteError.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace platform::im {

namespace {

// This runs at each open, so IF NOT EXISTS leaves existing tables alone; a column changed here
// would not reach a database already made. SQLite assigns seq, which settles the order of messages
// with equal ts. The index matches the filter and order of page() and latest(), so they can walk
// it backwards without sorting.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS im_message(
  seq INTEGER PRIMARY KEY,
  msg_id TEXT NOT NULL UNIQUE,
  chatter TEXT NOT NULL,
  is_group INTEGER NOT NULL,
  sender TEXT NOT NULL,
  receiver TEXT NOT NULL,
  group_sender TEXT NOT NULL,
  ts INTEGER NOT NULL,
  is_read INTEGER NOT NULL,
  state INTEGER NOT NULL,
  encrypted INTEGER NOT NULL,
  bodies TEXT NOT NULL,
  ext TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS im_message_page ON im_message(chatter, ts, seq);
CREATE TABLE IF NOT EXISTS im_conversation(
  chatter TEXT PRIMARY KEY,
  is_group INTEGER NOT NULL);
)";

// Columns are read by position, so a SELECT used with this must list the same 13 columns in the
// same order, from seq at 0 to ext at 12.
ImStoredMessage readRow(SQLite::Statement& s) {
    ImStoredMessage m;
    m.seq = s.getColumn(0).getInt64();
    m.messageId = s.getColumn(1).getString();
    m.chatter = s.getColumn(2).getString();
    m.isGroup = s.getColumn(3).getInt() != 0;
    m.sender = s.getColumn(4).getString();
    m.receiver = s.getColumn(5).getString();
    m.groupSender = s.getColumn(6).getString();
    m.timestamp = s.getColumn(7).getInt64();
    m.isRead = s.getColumn(8).getInt() != 0;
    m.deliveryState = s.getColumn(9).getInt();
    m.encrypted = s.getColumn(10).getInt() != 0;
    m.bodies = s.getColumn(11).getString();
    m.ext = s.getColumn(12).getString();
    return m;
}

Error dbError(const std::string& what, const std::exception& e) {
    return Error(ErrorCode::Database, what + ": " + e.what());
}

}  // namespace

// One queued change. What a, b and n hold depends on the kind: ReadAll has the chatter in a, the
// owner in b and 0 or 1 in n, while State has the message id in a and the state in n.
struct ImMessageStore::Write {
    enum Kind {
        Insert, State, Read, ReadAll, Bodies, Ext, Time, Remove, RemoveOf, SaveConversation, RemoveConversation
    };
    Kind kind = Insert;
    ImStoredMessage message;   // Insert
    std::string a;             // message id or chatter
    std::string b;             // owner, JSON text
    std::int64_t n = 0;

    static Write make(Kind kind, std::string a, std::string b = {}, std::int64_t n = 0) {
        Write w;
        w.kind = kind;
        w.a = std::move(a);
        w.b = std::move(b);
        w.n = n;
        return w;
    }
};

struct ImMessageStore::Impl {
    // The store is used from the main thread only: SQLite's own locking would be pure cost.
    explicit Impl(const std::filesystem::path& file)
        : db(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_NOMUTEX) {}

    // Prepared once, reset for each use.
    SQLite::Statement& statement(std::unique_ptr<SQLite::Statement>& slot, const char* sql) {
        // The SQL is compiled on the first use of a slot and ignored afterwards, so a slot must go
        // with one SQL text.
        if (!slot) slot = std::make_unique<SQLite::Statement>(db, sql);
        // The last use may have stopped before the end of its rows, as find() does after one step.
        // The reset makes the statement ready to bind and run again, and clearing drops pointers
        // to texts that may be gone by now.
        slot->reset();
        slot->clearBindings();
        return *slot;
    }

    // Runs the statement of `slot` with the values bound in order: texts without a copy (they
    // outlive the call), numbers as integers.
    template <class... Values>
    void exec(std::unique_ptr<SQLite::Statement>& slot, const char* sql, const Values&... values) {
        auto& s = statement(slot, sql);
        // SQLite numbers its parameters from 1, and the comma fold runs left to right, so the
        // first value goes to the first question mark.
        int index = 0;
        (bindValue(s, ++index, values), ...);
        s.exec();
    }
    // The text must be a std::string held by the caller. A string literal passed to exec() would
    // become a temporary that dies when this returns, before the statement runs.
    static void bindValue(SQLite::Statement& s, int index, const std::string& text) { s.bindNoCopy(index, text); }
    static void bindValue(SQLite::Statement& s, int index, std::int64_t n) { s.bind(index, n); }
    static void bindValue(SQLite::Statement& s, int index, int n) { s.bind(index, n); }

    // Declared before the statements because members are destroyed in reverse order: the
    // statements must be finalized before the connection closes.
    SQLite::Database db;
    std::unique_ptr<SQLite::Statement> insert, state, read, readAll, bodies, ext, time, remove, removeOf, saveConv,
        removeConv, page, latest, latestNotFrom, find, contains;
};

namespace {
// Returned by flush() once the store is closed. Reads that start with flush() thus stop before
// they touch impl_.
Error closedError() { return Error(ErrorCode::Database, "message store is closed"); }
}  // namespace

ImMessageStore::ImMessageStore(std::filesystem::path file, std::unique_ptr<Impl> impl)
    : file_(std::move(file)), impl_(std::move(impl)) {}

ImMessageStore::~ImMessageStore() { close(); }

// Makes the folder, lets keptStore decide what becomes of an existing file, and only then
// connects, so that a damaged file is already out of the way. Failures come back as an Error;
// inMemory and setAside tell the caller which route was taken.
Result<ImMessageStore::Opened> ImMessageStore::open(const std::filesystem::path& file) {
    std::error_code ec;
    // With an error code this does not throw, and a folder that already exists is no error.
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) return Error(ErrorCode::IoError, "cannot create " + file.parent_path().string() + ": " + ec.message());

    Opened opened;
    // The store follows the rule of every file the person's client keeps: damaged, it is kept
    // aside and a fresh one takes its place; unreadable, it is left as it is, and a store in
    // memory stands in for it until the next start.
    const auto kept = sqlite::keptStore(file, "im", KeptFile::Audience::Person,
                                        "a fresh store takes its place; what the service holds comes again");
    opened.inMemory = kept.found == KeptFile::Found::Unread;
    opened.setAside = kept.setAside;
    try {
        auto impl = std::make_unique<Impl>(opened.inMemory ? std::filesystem::path(":memory:") : file);
        // The store is this process's alone (one client uses a data folder): with the lock kept,
        // the write-ahead log's index lives in memory rather than in a shared file, which could
        // not be made on a full disk, so that what is stored can be read there too.
        impl->db.exec("PRAGMA locking_mode=EXCLUSIVE");
        impl->db.exec("PRAGMA journal_mode=WAL");
        // In this mode a commit does not wait for the disk each time. A power cut can lose the
        // latest commits but does not damage the database.
        impl->db.exec("PRAGMA synchronous=NORMAL");
        impl->db.exec(kSchema);
        // The store has to be owned by a shared_ptr, since enqueue() calls weak_from_this() for
        // its timer.
        opened.store = std::shared_ptr<ImMessageStore>(new ImMessageStore(file, std::move(impl)));
        opened.store->inMemory_ = opened.inMemory;
        return opened;
    } catch (const std::exception& e) {
        return dbError("cannot open message store", e);
    }
}

// Takes a change and sees to it that a flush follows. Callers get no result: a change made after
// close() is dropped, and a failed write is only logged.
void ImMessageStore::enqueue(Write w) {
    if (!impl_) return;
    // Taken before the push, so size() is the position the insert is about to get: with 3 writes
    // queued it lands at index 3.
    if (w.kind == Write::Insert) queuedInserts_[w.message.messageId] = queue_.size();
    queue_.push_back(std::move(w));
    // Bounds the memory a long burst can take. A timer already scheduled stays so, and if it finds
    // the queue empty its flush does nothing.
    if (queue_.size() >= kMaxQueuedWrites) {
        if (auto r = flush(); !r) logLine("im", r.error().message);
        return;
    }
    if (flushScheduled_) return;
    RunLoop* loop = RunLoop::mainIfAny();
    // Without a main loop no timer could fire, so the change is written at once.
    if (!loop) {
        if (auto r = flush(); !r) logLine("im", r.error().message);
        return;
    }
    // A timer due now fires once the loop has run what is already posted: the whole burst of
    // messages then goes into one transaction.
    flushScheduled_ = true;
    // The weak pointer keeps a waiting timer from prolonging the store's life. If the store is
    // gone, its destructor has already flushed the queue.
    loop->schedule(Duration::zero(), [weak = weak_from_this()] {
        auto self = weak.lock();
        if (!self) return;
        // Cleared before the flush, so that a change queued from here on schedules a timer of its
        // own.
        self->flushScheduled_ = false;
        if (auto r = self->flush(); !r) logLine("im", r.error().message);
    });
}

// Finds the row of an insert that is still queued, or null. The pointer goes into queue_ and holds
// only until the queue next grows or is flushed, so callers use it at once.
ImStoredMessage* ImMessageStore::queuedInsert(const std::string& messageId) {
    auto it = queuedInserts_.find(messageId);
    return it == queuedInserts_.end() ? nullptr : &queue_[it->second].message;
}

void ImMessageStore::insert(ImStoredMessage message) {
    // The id argument stays empty, because an insert carries its whole row in message and
    // enqueue() takes the id from there.
    Write w = Write::make(Write::Insert, {});
    w.message = std::move(message);
    enqueue(std::move(w));
}

// An update of a message whose insert is still queued goes into the insert.
void ImMessageStore::updateState(const std::string& id, int state) {
    if (auto* m = queuedInsert(id)) m->deliveryState = state;
    else enqueue(Write::make(Write::State, id, {}, state));
}
void ImMessageStore::updateRead(const std::string& id, bool isRead) {
    if (auto* m = queuedInsert(id)) m->isRead = isRead;
    else enqueue(Write::make(Write::Read, id, {}, isRead ? 1 : 0));
}
void ImMessageStore::updateReadAll(const std::string& chatter, const std::string& owner, bool isRead) {
    // This names a chatter rather than one message, so it is queued as a write of its own. It runs
    // after the inserts queued before it and so covers their rows too.
    enqueue(Write::make(Write::ReadAll, chatter, owner, isRead ? 1 : 0));
}
void ImMessageStore::updateBodies(const std::string& id, std::string json) {
    if (auto* m = queuedInsert(id)) m->bodies = std::move(json);
    else enqueue(Write::make(Write::Bodies, id, std::move(json)));
}
void ImMessageStore::updateExt(const std::string& id, std::string json) {
    if (auto* m = queuedInsert(id)) m->ext = std::move(json);
    else enqueue(Write::make(Write::Ext, id, std::move(json)));
}
void ImMessageStore::updateTimestamp(const std::string& id, std::int64_t timestamp) {
    if (auto* m = queuedInsert(id)) m->timestamp = timestamp;
    else enqueue(Write::make(Write::Time, id, {}, timestamp));
}
// An insert of the same message still in the queue is not taken out. The delete runs after it in
// the same transaction, so the row is gone at commit.
void ImMessageStore::removeMessage(const std::string& id) { enqueue(Write::make(Write::Remove, id)); }
void ImMessageStore::removeMessagesOf(const std::string& chatter) { enqueue(Write::make(Write::RemoveOf, chatter)); }
void ImMessageStore::saveConversation(const std::string& chatter, bool isGroup) {
    enqueue(Write::make(Write::SaveConversation, chatter, {}, isGroup ? 1 : 0));
}
void ImMessageStore::removeConversation(const std::string& chatter) { enqueue(Write::make(Write::RemoveConversation, chatter)); }

// Updates merged into a queued insert add nothing to this number.
std::size_t ImMessageStore::queuedWrites() const { return queue_.size(); }

// Writes the queue as one transaction: either the whole batch is stored or none of it. A batch
// that fails is not queued again; the caller gets the error. An empty queue succeeds without
// touching the database, which keeps the call cheap for the reads.
Result<void> ImMessageStore::flush() {
    if (!impl_) return closedError();
    if (queue_.empty()) return {};
    std::vector<Write> batch;
    batch.swap(queue_);
    // The index holds positions in the queue just swapped out, so it has to be emptied together
    // with it.
    queuedInserts_.clear();
    // Hand the buffer back afterwards so that its capacity serves the next burst.
    struct GiveBack {
        std::vector<Write>& batch;
        std::vector<Write>& queue;
        // Runs on the way out, after the returned error has been built, so batch.size() in the
        // messages below still counts the writes.
        ~GiveBack() {
            batch.clear();
            // If changes were queued in the meantime they stay, and the old buffer is freed
            // instead.
            if (queue.empty()) queue.swap(batch);
        }
    } giveBack{batch, queue_};
    auto& d = *impl_;
    int systemError = 0;
    try {
        // Rolls back in its destructor unless commit() was reached, so an exception from one write
        // undoes those before it.
        SQLite::Transaction transaction(d.db);
        try {
            for (auto& w : batch) {
                switch (w.kind) {
                case Write::Insert: {
                    const auto& m = w.message;
                    // seq is not listed, so SQLite assigns it. A message id that is already stored
                    // makes the insert do nothing and the stored row stays as it was.
                    d.exec(d.insert,
                           "INSERT OR IGNORE INTO im_message(msg_id, chatter, is_group, sender, receiver, group_sender, "
                           "ts, is_read, state, encrypted, bodies, ext) VALUES(?,?,?,?,?,?,?,?,?,?,?,?)",
                           m.messageId, m.chatter, m.isGroup ? 1 : 0, m.sender, m.receiver, m.groupSender,
                           static_cast<std::int64_t>(m.timestamp), m.isRead ? 1 : 0, m.deliveryState,
                           m.encrypted ? 1 : 0, m.bodies, m.ext);
                    break;
                }
                case Write::State: d.exec(d.state, "UPDATE im_message SET state=? WHERE msg_id=?", w.n, w.a); break;
                case Write::Read: d.exec(d.read, "UPDATE im_message SET is_read=? WHERE msg_id=?", w.n, w.a); break;
                case Write::ReadAll:
                    // Marking as read sets is_read to 1 where sender is not the owner and is_read
                    // is not yet 1. The last condition spares rows that already have the value,
                    // which is why n is bound twice.
                    d.exec(d.readAll,
                           "UPDATE im_message SET is_read=? WHERE chatter=? AND sender<>? AND is_read<>?", w.n, w.a,
                           w.b, w.n);
                    break;
                case Write::Bodies: d.exec(d.bodies, "UPDATE im_message SET bodies=? WHERE msg_id=?", w.b, w.a); break;
                case Write::Ext: d.exec(d.ext, "UPDATE im_message SET ext=? WHERE msg_id=?", w.b, w.a); break;
                case Write::Time: d.exec(d.time, "UPDATE im_message SET ts=? WHERE msg_id=?", w.n, w.a); break;
                case Write::Remove: d.exec(d.remove, "DELETE FROM im_message WHERE msg_id=?", w.a); break;
                case Write::RemoveOf: d.exec(d.removeOf, "DELETE FROM im_message WHERE chatter=?", w.a); break;
                case Write::SaveConversation:
                    // A conversation already stored keeps its is_group; saving it again changes
                    // nothing.
                    d.exec(d.saveConv, "INSERT OR IGNORE INTO im_conversation(chatter, is_group) VALUES(?,?)", w.a, w.n);
                    break;
                case Write::RemoveConversation:
                    d.exec(d.removeConv, "DELETE FROM im_conversation WHERE chatter=?", w.a);
                    break;
                }
            }
            transaction.commit();
        } catch (const SQLite::Exception&) {
            // Read here, while the transaction is still in scope: the rethrow destroys it, and its
            // rollback runs on the same connection and could replace the error.
            systemError = sqlite::lastWriteError(d.db.getHandle());
            throw;
        }
        disk::written(file_);
        return {};
    } catch (const SQLite::Exception& e) {
        // The system's own text is added only when there is an error number. With 3 writes and
        // none, the message is "writing 3 changes failed: " followed by SQLite's text.
        Error error(sqlite::isNoSpace(e.getErrorCode(), systemError) ? ErrorCode::NoSpace : ErrorCode::Database,
                    fmt::format("writing {} changes failed: {}{}", batch.size(), e.what(),
                                systemError ? " (" + std::generic_category().message(systemError) + ")" : ""));
        disk::writeFailed(file_, error);
        return error;
    } catch (const std::exception& e) {
        // Reached by exceptions that do not come from SQLite, such as a failed allocation. The
        // SQLite handler has to stand first, since its exception type also derives from
        // std::exception.
        return dbError(fmt::format("writing {} changes failed", batch.size()), e);
    }
}

// Returns up to count messages no later than beforeMs, oldest first. With messages at 10, 20, 30
// and 40, a count of 2 and beforeMs 30, the query yields 30 and 20 and the caller gets 20 and 30.
// The bound is inclusive, so asking again with the oldest timestamp returns that message again.
Result<std::vector<ImStoredMessage>> ImMessageStore::page(const std::string& chatter, int count, std::int64_t beforeMs) {
    TSR_TRY(flush());
    std::vector<ImStoredMessage> out;
    // SQLite takes a negative LIMIT as no limit, which would load the whole chat.
    if (count <= 0) return out;
    try {
        auto& s = impl_->statement(impl_->page,
            "SELECT seq, msg_id, chatter, is_group, sender, receiver, group_sender, ts, is_read, state, encrypted, "
            "bodies, ext FROM im_message WHERE chatter=? AND ts<=? ORDER BY ts DESC, seq DESC LIMIT ?");
        s.bindNoCopy(1, chatter);
        s.bind(2, static_cast<std::int64_t>(beforeMs));
        s.bind(3, count);
        while (s.executeStep()) out.push_back(readRow(s));
        // The query runs newest first so that LIMIT keeps the messages nearest the bound; the
        // reversal restores reading order.
        std::reverse(out.begin(), out.end());
        return out;
    } catch (const std::exception& e) {
        return dbError("reading messages failed", e);
    }
}

// A null notFrom means any sender. The two queries differ in their SQL, so each has its own slot.
// An empty optional means that no message matches, which is not an error.
Result<std::optional<ImStoredMessage>> ImMessageStore::latest(const std::string& chatter, const std::string* notFrom) {
    TSR_TRY(flush());
    try {
        SQLite::Statement* s;
        if (notFrom) {
            s = &impl_->statement(impl_->latestNotFrom,
                "SELECT seq, msg_id, chatter, is_group, sender, receiver, group_sender, ts, is_read, state, encrypted, "
                "bodies, ext FROM im_message WHERE chatter=? AND sender<>? ORDER BY ts DESC, seq DESC LIMIT 1");
            s->bindNoCopy(1, chatter);
            s->bindNoCopy(2, *notFrom);
        } else {
            s = &impl_->statement(impl_->latest,
                "SELECT seq, msg_id, chatter, is_group, sender, receiver, group_sender, ts, is_read, state, encrypted, "
                "bodies, ext FROM im_message WHERE chatter=? ORDER BY ts DESC, seq DESC LIMIT 1");
            s->bindNoCopy(1, chatter);
        }
        if (s->executeStep()) return std::optional<ImStoredMessage>(readRow(*s));
        return std::optional<ImStoredMessage>();
    } catch (const std::exception& e) {
        return dbError("reading the latest message failed", e);
    }
}

Result<std::optional<ImStoredMessage>> ImMessageStore::find(const std::string& messageId) {
    TSR_TRY(flush());
    try {
        auto& s = impl_->statement(impl_->find,
            "SELECT seq, msg_id, chatter, is_group, sender, receiver, group_sender, ts, is_read, state, encrypted, "
            "bodies, ext FROM im_message WHERE msg_id=?");
        s.bindNoCopy(1, messageId);
        // msg_id is unique, so one step is enough.
        if (s.executeStep()) return std::optional<ImStoredMessage>(readRow(s));
        return std::optional<ImStoredMessage>();
    } catch (const std::exception& e) {
        return dbError("reading a message failed", e);
    }
}

// Answers without a flush, so checking during a burst does not break the batch into small
// transactions. A failed lookup is logged and counts as absent; inserting the message then still
// makes no second row, as the insert ignores an id already stored.
bool ImMessageStore::contains(const std::string& messageId) {
    if (!impl_) return false;
    if (queuedInserts_.count(messageId)) return true;
    try {
        auto& s = impl_->statement(impl_->contains, "SELECT 1 FROM im_message WHERE msg_id=?");
        s.bindNoCopy(1, messageId);
        return s.executeStep();
    } catch (const std::exception& e) {
        logLine("im", std::string("looking a message up failed: ") + e.what());
        return false;
    }
}

Result<std::vector<std::pair<std::string, bool>>> ImMessageStore::conversations() {
    TSR_TRY(flush());
    std::vector<std::pair<std::string, bool>> out;
    try {
        // Prepared for this call alone and finalized on return, unlike the statements kept in
        // slots. Without ORDER BY, the order of the result is not fixed.
        SQLite::Statement s(impl_->db, "SELECT chatter, is_group FROM im_conversation");
        while (s.executeStep()) out.emplace_back(s.getColumn(0).getString(), s.getColumn(1).getInt() != 0);
        return out;
    } catch (const std::exception& e) {
        return dbError("reading conversations failed", e);
    }
}

// A chatter with nothing unread has no entry in the map. Of three messages in a chat, one already
// read and one sent by the owner, the count is 1.
Result<std::map<std::string, int>> ImMessageStore::unreadCounts(const std::string& owner) {
    TSR_TRY(flush());
    std::map<std::string, int> out;
    try {
        SQLite::Statement s(impl_->db,
                            "SELECT chatter, COUNT(*) FROM im_message WHERE is_read=0 AND sender<>? GROUP BY chatter");
        s.bind(1, owner);
        while (s.executeStep()) out[s.getColumn(0).getString()] = s.getColumn(1).getInt();
        return out;
    } catch (const std::exception& e) {
        return dbError("counting unread messages failed", e);
    }
}

Result<void> ImMessageStore::check() {
    TSR_TRY(flush());
    try {
        SQLite::Statement s(impl_->db, "PRAGMA quick_check");
        std::string first;
        if (s.executeStep()) first = s.getColumn(0).getString();
        // quick_check gives a single row "ok" when it finds nothing wrong, and otherwise rows that
        // describe problems, of which the first is reported. No row at all leaves the text empty
        // and also fails.
        if (first != "ok") return Error(ErrorCode::Database, "message store check failed: " + first);
        return {};
    } catch (const std::exception& e) {
        return dbError("message store check failed", e);
    }
}

Result<std::int64_t> ImMessageStore::messageCount() {
    TSR_TRY(flush());
    try {
        SQLite::Statement s(impl_->db, "SELECT COUNT(*) FROM im_message");
        // COUNT without GROUP BY yields exactly one row, even for an empty table, so the result of
        // the step need not be tested.
        s.executeStep();
        return s.getColumn(0).getInt64();
    } catch (const std::exception& e) {
        return dbError("counting messages failed", e);
    }
}

// May be called more than once; later calls return at once. The flush must come before the reset
// because it needs the open database, and its failure can only be logged, as there is no result to
// return.
void ImMessageStore::close() {
    if (!impl_) return;
    if (auto r = flush(); !r) logLine("im", r.error().message);
    impl_.reset();
}

}  // namespace platform::im
