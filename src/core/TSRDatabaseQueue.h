#pragma once

#include "core/TSRDatabase.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// The serial queue of one database file: it owns the file's one connection and runs one
// unit of work at a time, synchronously, on the caller's thread (other callers wait).
// inTransaction() wraps the work in "begin exclusive transaction" and then commits, or rolls
// back when the work set its rollback flag. A unit of work that starts another unit of work
// on the same queue is a programming error and ends the process.
class TSRDatabaseQueue {
public:
    using TransactionWork = std::function<void(TSRDatabase& db, bool& rollback)>;
    using Work = std::function<void(TSRDatabase& db)>;

    // Opens the file (creating it when missing, unless `createIfMissing` is false). A file that
    // cannot be opened still gives a queue; its statements then fail and the stores report
    // their own failure results.
    static std::shared_ptr<TSRDatabaseQueue> databaseQueueWithPath(const std::filesystem::path& path,
                                                                   bool createIfMissing = true);
    ~TSRDatabaseQueue();

    // False when the transaction could not begin (the work then does not run) or its commit
    // failed; true when it committed or was rolled back on request.
    bool inTransaction(const TransactionWork& work);
    // A write as a transaction of its own: committed when `work` returns true, rolled back
    // when it returns false. Returns what `work` returned (false when it could not run).
    bool inWriteTransaction(const std::function<bool(TSRDatabase& db)>& work);
    // The work runs outside any transaction (each statement commits by itself).
    void inDatabase(const Work& work);

    void close();
    const std::filesystem::path& path() const { return path_; }

private:
    TSRDatabaseQueue(std::filesystem::path path, bool createIfMissing);
    class Hold;

    std::filesystem::path path_;
    std::mutex m_;
    std::atomic<std::thread::id> runningThread_{};
    TSRDatabase db_;
};
