#include "core/TSRDatabaseQueue.h"

#include "platform/foundation/Log.h"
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

TSRDatabaseQueue::TSRDatabaseQueue(std::filesystem::path path, bool createIfMissing)
    : path_(path), db_(std::move(path), createIfMissing) {}

TSRDatabaseQueue::~TSRDatabaseQueue() { db_.close(); }

bool TSRDatabaseQueue::inTransaction(const TransactionWork& work) {
    Hold hold(*this);
    if (!db_.isOpen() && !db_.open()) return false;
    if (!db_.executeUpdate("begin exclusive transaction")) {
        platform::logLine("db", "could not begin a transaction: " + db_.lastErrorMessage());
        return false;
    }
    bool rollback = false;
    db_.setInTransaction(true);
    try {
        work(db_, rollback);
    } catch (...) {
        db_.setInTransaction(false);
        db_.executeUpdate("rollback transaction");
        throw;
    }
    db_.setInTransaction(false);
    if (rollback) {
        if (!db_.executeUpdate("rollback transaction")) return false;
        return true;
    }
    if (!db_.executeUpdate("commit transaction")) {
        // A failed commit leaves the transaction open; end it so the next unit starts clean.
        db_.executeUpdate("rollback transaction");
        return false;
    }
    return true;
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
    if (!db_.isOpen()) db_.open();
    work(db_);
}

void TSRDatabaseQueue::close() {
    Hold hold(*this);
    db_.close();
}
