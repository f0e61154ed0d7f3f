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
//
// A disk with no room never hides what was given to the stores: a transaction that cannot be
// written for want of room is rolled back on the file, which keeps what it held, the person is
// told (platform::disk::writeFailed: once a spell), and the queue goes on with a copy of the
// database in memory, where the transaction runs again and commits; every unit of work after it
// reads and writes that copy. Once the disk has room again (asked before each unit of work),
// the copy is written over the file whole, and the queue works on the file again. What the copy
// holds is lost only when the process ends before there is room. A transaction's work may
// therefore run twice: it sets whatever it reports afresh on each run.
class TSRDatabaseQueue {
public:
    using TransactionWork = std::function<void(TSRDatabase& db, bool& rollback)>;
    using Work = std::function<void(TSRDatabase& db)>;

    // Opens the file (creating it when missing, unless `createIfMissing` is false). A file that
    // cannot be opened still gives a queue; its statements then fail and the stores report
    // their own failure results.
    static std::shared_ptr<TSRDatabaseQueue> databaseQueueWithPath(const std::filesystem::path& path,
                                                                   bool createIfMissing = true);
    // A queue on a file that is not there yet because its seed could not be copied into place
    // for want of room: it works on a copy of `seed` in memory, and once there is room it copies
    // the seed into place (whole, as a copy of a file is) and writes what it holds over it.
    static std::shared_ptr<TSRDatabaseQueue> databaseQueueWithSeed(const std::filesystem::path& path,
                                                                   const std::filesystem::path& seed);
    // A queue on a file that cannot be read (a mode left by a run as another user): it works on a
    // copy of `seed` in memory for the whole run and never opens, writes or replaces the file, so
    // that what the server sends still shows and the file stays as it was for a start that can read
    // it. What it is given is lost at the end of the run.
    static std::shared_ptr<TSRDatabaseQueue> databaseQueueBesideUnreadFile(const std::filesystem::path& path,
                                                                           const std::filesystem::path& seed);
    ~TSRDatabaseQueue();

    // False when the transaction could not begin (the work then does not run) or its commit
    // failed; true when it committed (in memory, while the disk has no room) or was rolled back
    // on request.
    bool inTransaction(const TransactionWork& work);
    // A write as a transaction of its own: committed when `work` returns true, rolled back
    // when it returns false. Returns what `work` returned (false when it could not run).
    bool inWriteTransaction(const std::function<bool(TSRDatabase& db)>& work);
    // The work runs outside any transaction (each statement commits by itself). A statement
    // that fails for want of room tells the person; it is not run again.
    void inDatabase(const Work& work);

    // Writes what is held in memory over the file when there is room, then closes.
    void close();
    const std::filesystem::path& path() const { return path_; }
    // Whether the queue works on its copy in memory now.
    bool inMemory() const { return memory_ != nullptr; }

private:
    TSRDatabaseQueue(std::filesystem::path path, bool createIfMissing);
    class Hold;
    enum class Outcome { Committed, RolledBack, Failed, NoRoom };

    Outcome run(TSRDatabase& db, const TransactionWork& work);
    // The database the next unit of work runs on: the copy in memory while there is one (written
    // over the file first when there is room again), else the file.
    TSRDatabase& current();
    // Starts working in memory, on a copy of the file (or of the seed when the file never came).
    bool keepInMemory();
    void writeBackWhenThereIsRoom();
    void tellNoRoom(const std::string& why) const;

    std::filesystem::path path_;
    std::filesystem::path seed_;
    std::mutex m_;
    std::atomic<std::thread::id> runningThread_{};
    TSRDatabase db_;
    std::unique_ptr<TSRDatabase> memory_;
    // Set when writing the copy back failed for another reason than room: it is not tried again;
    // and from the start for a file that could not be read.
    bool writeBackRefused_ = false;
    bool fileUnread_ = false;
};
