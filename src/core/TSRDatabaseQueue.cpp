#include "core/TSRDatabaseQueue.h"

#include "platform/foundation/DiskSpace.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Result.h"

// Marks the queue as running on this thread for the length of one unit of work.
class TSRDatabaseQueue::Hold {
public:
    explicit Hold(TSRDatabaseQueue& q) : q_(q) {
        // The same thread asking again would wait for itself forever.
        TSR_CHECK(q_.runningThread_.load() != std::this_thread::get_id());
        lock_ = std::unique_lock(q_.m_);
        q_.runningThread_.store(std::this_thread::get_id());
    }
    ~Hold() { q_.runningThread_.store(std::thread::id{}); }

private:
    TSRDatabaseQueue& q_;
    std::unique_lock<std::mutex> lock_;
};

std::shared_ptr<TSRDatabaseQueue> TSRDatabaseQueue::databaseQueueWithPath(const std::filesystem::path& path,
                                                                         bool createIfMissing) {
    auto q = std::shared_ptr<TSRDatabaseQueue>(new TSRDatabaseQueue(path, createIfMissing));
    if (!q->db_.open()) {
        platform::logLine("db", "Could not create database queue for path " + path.string());
    }
    return q;
}

std::shared_ptr<TSRDatabaseQueue> TSRDatabaseQueue::databaseQueueWithSeed(const std::filesystem::path& path,
                                                                         const std::filesystem::path& seed) {
    auto q = std::shared_ptr<TSRDatabaseQueue>(new TSRDatabaseQueue(path, false));
    q->seed_ = seed;
    return q;
}

std::shared_ptr<TSRDatabaseQueue> TSRDatabaseQueue::databaseQueueBesideUnreadFile(const std::filesystem::path& path,
                                                                                 const std::filesystem::path& seed) {
    auto q = databaseQueueWithSeed(path, seed);
    q->fileUnread_ = true;
    q->writeBackRefused_ = true;
    return q;
}

TSRDatabaseQueue::TSRDatabaseQueue(std::filesystem::path path, bool createIfMissing)
    : path_(path), db_(std::move(path), createIfMissing) {}

TSRDatabaseQueue::~TSRDatabaseQueue() { db_.close(); }

TSRDatabaseQueue::Outcome TSRDatabaseQueue::run(TSRDatabase& db, const TransactionWork& work) {
    if (!db.isOpen() && !db.open()) return Outcome::Failed;
    db.clearRoomFailure();
    if (!db.executeUpdate("begin exclusive transaction")) {
        platform::logLine("db", "could not begin a transaction: " + db.lastErrorMessage());
        return db.roomFailure() ? Outcome::NoRoom : Outcome::Failed;
    }
    bool rollback = false;
    db.setInTransaction(true);
    try {
        work(db, rollback);
    } catch (...) {
        db.setInTransaction(false);
        db.executeUpdate("rollback transaction");
        throw;
    }
    db.setInTransaction(false);
    // A statement that failed for want of room spoils the whole unit, whatever the work made of
    // it: none of it is kept here, and all of it runs again where there is room.
    if (db.roomFailure()) {
        (void)db.executeUpdate("rollback transaction");
        return Outcome::NoRoom;
    }
    if (rollback) return db.executeUpdate("rollback transaction") ? Outcome::RolledBack : Outcome::Failed;
    if (!db.executeUpdate("commit transaction")) {
        const bool noRoom = db.roomFailure().has_value();
        // A failed commit leaves the transaction open; end it so the next unit starts clean.
        db.executeUpdate("rollback transaction");
        return noRoom ? Outcome::NoRoom : Outcome::Failed;
    }
    return Outcome::Committed;
}

TSRDatabase& TSRDatabaseQueue::current() {
    if (memory_) writeBackWhenThereIsRoom();
    // The file never came (its seed found no room), or cannot be read: the seed's copy in memory
    // stands in for it.
    if (!memory_ && fileUnread_) keepInMemory();
    else if (!memory_ && !seed_.empty() && !db_.isOpen() && !db_.open()) keepInMemory();
    return memory_ ? *memory_ : db_;
}

bool TSRDatabaseQueue::keepInMemory() {
    auto memory = TSRDatabase::inMemory();
    if (fileUnread_) {
        // Without a seed, an empty database: its statements fail as a file without tables does.
        if (!seed_.empty() && !memory->copyFromFile(seed_))
            platform::logLine("db", "could not copy the seed of " + path_.string() + ": " + memory->lastErrorMessage());
        platform::logLine("db", path_.string() + " cannot be read: this run works on its seed in memory");
        memory_ = std::move(memory);
        return true;
    }
    const bool copied = db_.isOpen() ? memory->copyFrom(db_) : memory->copyFromFile(seed_);
    if (!copied) {
        platform::logLine("db", "could not hold " + path_.string() + " in memory: " + memory->lastErrorMessage());
        return false;
    }
    platform::logLine("db", "no room to write " + path_.string() + ": what it is given is kept in memory until there is");
    memory_ = std::move(memory);
    return true;
}

void TSRDatabaseQueue::writeBackWhenThereIsRoom() {
    // Only with room for the whole copy: a disk that fills again part way does not see it tried at
    // every unit of work.
    if (writeBackRefused_ || !platform::disk::hasRoom(path_, memory_->sizeInBytes())) return;
    if (!db_.isOpen() && !db_.open()) {
        // The seed goes into place first, whole (the copy reports a full disk itself).
        auto copied = seed_.empty() ? platform::Result<void>(platform::Error(platform::ErrorCode::NotFound, "no seed"))
                                    : platform::files::copy(seed_, path_);
        if (!copied || !db_.open()) {
            if (copied || copied.error().code != platform::ErrorCode::NoSpace) writeBackRefused_ = true;
            platform::logLine("db", "could not put " + path_.string() + " in place: " +
                                        (copied ? db_.lastErrorMessage() : copied.error().message));
            return;
        }
    }
    db_.clearRoomFailure();
    if (!db_.copyFrom(*memory_)) {
        if (db_.roomFailure()) {
            tellNoRoom(*db_.roomFailure());
        } else {
            writeBackRefused_ = true;
            platform::logLine("db", "could not write what was kept in memory to " + path_.string() + ": " +
                                        db_.lastErrorMessage());
        }
        return;
    }
    memory_.reset();
    platform::disk::written(path_);
    platform::logLine("db", "what was kept in memory is written to " + path_.string());
}

void TSRDatabaseQueue::tellNoRoom(const std::string& why) const {
    platform::disk::writeFailed(path_, platform::Error(platform::ErrorCode::NoSpace, why));
}

bool TSRDatabaseQueue::inTransaction(const TransactionWork& work) {
    Hold hold(*this);
    TSRDatabase& db = current();
    if (&db == &db_) {
        const long long before = db_.totalChanges();
        const Outcome outcome = run(db_, work);
        if (outcome == Outcome::Committed && db_.totalChanges() != before) platform::disk::written(path_);
        if (outcome != Outcome::NoRoom) return outcome != Outcome::Failed;
        tellNoRoom(*db_.roomFailure());
        if (!keepInMemory()) return false;
    }
    const Outcome kept = run(*memory_, work);
    return kept == Outcome::Committed || kept == Outcome::RolledBack;
}

bool TSRDatabaseQueue::inWriteTransaction(const std::function<bool(TSRDatabase& db)>& work) {
    bool result = false;
    inTransaction([&](TSRDatabase& db, bool& rollback) {
        result = work(db);
        rollback = !result;
    });
    return result;
}

void TSRDatabaseQueue::inDatabase(const Work& work) {
    Hold hold(*this);
    TSRDatabase& db = current();
    if (!db.isOpen()) db.open();
    db.clearRoomFailure();
    work(db);
    if (db.roomFailure()) tellNoRoom(*db.roomFailure());
}

void TSRDatabaseQueue::close() {
    Hold hold(*this);
    if (memory_) writeBackWhenThereIsRoom();
    memory_.reset();
    db_.close();
}
