#pragma once

#include "core/SqlValue.h"
#include "core/TSRResultSet.h"

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

// One open SQLite connection as the table-access classes see it inside a unit of work of a
// TSRDatabaseQueue: queries and updates with named (":name") or positional ('?') parameters,
// every value bound, never spliced into the text. Statements are prepared once per SQL text
// and reused. Failures are reported as a null result set or false, with the message kept in
// lastErrorMessage(); nothing here throws. Used only on the thread running the unit of work.
class TSRDatabase {
public:
    // `createIfMissing` false: a missing file is not made (open() fails) but left to be copied in.
    explicit TSRDatabase(std::filesystem::path path, bool createIfMissing = true);
    // A database of no file, held in memory (what a queue works on while its disk has no room).
    static std::unique_ptr<TSRDatabase> inMemory();
    ~TSRDatabase();
    TSRDatabase(const TSRDatabase&) = delete;
    TSRDatabase& operator=(const TSRDatabase&) = delete;

    // Opens (creating the file when missing, if it may) for reading and writing. False when it
    // cannot.
    bool open();
    void close();
    bool isOpen() const { return db_ != nullptr; }
    const std::filesystem::path& path() const { return path_; }

    // Queries: a result set, or nullptr when the statement cannot be prepared or bound (for
    // example a missing table, or a named parameter without a value).
    std::unique_ptr<TSRResultSet> executeQuery(const std::string& sql);
    std::unique_ptr<TSRResultSet> executeQuery(const std::string& sql, const SqlDictionary& parameters);
    std::unique_ptr<TSRResultSet> executeQueryWithArguments(const std::string& sql, const SqlArray& arguments);
    // The text of one column of a query's first row: nullopt when there is no row, the value
    // is NULL or the query fails.
    std::optional<std::string> stringForQuery(const std::string& sql, const SqlDictionary& parameters,
                                              std::string_view column);
    // The number in one column of a query's first row: 0 when there is no row, the value is
    // NULL or the query fails.
    int intForQuery(const std::string& sql, const SqlDictionary& parameters, std::string_view column);

    // Updates: true when the statement ran to completion (an update matching no row included).
    bool executeUpdate(const std::string& sql);
    bool executeUpdate(const std::string& sql, const SqlDictionary& parameters);
    bool executeUpdateWithArguments(const std::string& sql, const SqlArray& arguments);

    // Several statements without parameters (schema work, pragmas). Not for outside input.
    bool executeStatements(const std::string& sql);

    // Makes this database a copy of `source` (its schema and every row), in place of what it held,
    // in one transaction of its own: whole or not at all. The statements prepared here are dropped
    // (none may be being read). False when it cannot; roomFailure() tells a full disk.
    bool copyFrom(TSRDatabase& source);
    // The same from a database file that is only read (a seed in the bundle stays as it is).
    bool copyFromFile(const std::filesystem::path& file);

    // The message of the first statement, commit or copy since clearRoomFailure() that failed for
    // want of room on the disk (a full disk, or a file past the size the process may write);
    // nullopt when none did.
    const std::optional<std::string>& roomFailure() const { return roomFailure_; }
    void clearRoomFailure() { roomFailure_.reset(); }
    // The rows changed by every statement since the database was opened.
    long long totalChanges() const;
    // The size of the database's pages, in bytes (0 when it is not open).
    std::uintmax_t sizeInBytes();

    long long lastInsertRowId() const;
    int changes() const;
    const std::string& lastErrorMessage() const { return lastError_; }
    // Set by the queue while a transaction it began is open. SQLite rolls a transaction back on
    // its own after some errors (a full disk, an I/O error); the updates that follow would then
    // commit one by one outside it, so they are refused instead.
    void setInTransaction(bool open) { inTransaction_ = open; }
    bool hadError() const { return !lastError_.empty(); }

private:
    friend class TSRResultSet;
    struct Cached {
        std::shared_ptr<SQLite::Statement> statement;
        std::shared_ptr<TSRResultSet::ColumnIndex> columns;
        // Named parameter positions by key (without ':'), 0 for a key the statement lacks.
        std::map<std::string, int, std::less<>> parameters;
        bool inUse = false;
    };

    Cached* prepare(const std::string& sql);
    bool bindNamed(Cached& c, const SqlDictionary& parameters);
    bool bindPositional(SQLite::Statement& s, const SqlArray& arguments);
    std::unique_ptr<TSRResultSet> startQuery(Cached& c);
    bool runUpdate(Cached& c);
    void release(SQLite::Statement* statement);
    void setError(std::string message);
    // setError() for a call of the connection that failed with SQLite's `resultCode`, noting a
    // failure for want of room.
    void setFailure(int resultCode, std::string message);
    bool copyFromHandle(SQLite::Database& source, const std::string& name);

    std::filesystem::path path_;
    bool createIfMissing_ = true;
    std::unique_ptr<SQLite::Database> db_;
    std::unordered_map<std::string, Cached> cache_;
    std::string lastError_;
    std::optional<std::string> roomFailure_;
    bool inTransaction_ = false;
};
