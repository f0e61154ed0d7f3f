/*
 * Runs SQL on one SQLite connection and keeps prepared statements in a cache keyed by their SQL
 * text. A query or update takes a statement from prepare, binds its values and steps it; release
 * then resets it for the next use, while a query's statement stays marked in use until its
 * release. Failures are returned as false, null or an empty value, with the reason in lastError_,
 * which prepare clears at the start of the next operation. Except for the copy functions, which
 * open the database themselves, operations need an earlier successful open.
 */
#include "core/TSRDatabase.h"

#include "platform/foundation/Log.h"
#include "platform/services/SqliteWriteError.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

std::string lowerCase(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// A value that is neither text, integer nor real is bound as SQL NULL.
void bindValue(SQLite::Statement& s, int index, const SqlValue& v) {
    if (const auto* t = v.text()) s.bind(index, *t);
    else if (const auto* i = v.integer()) s.bind(index, static_cast<int64_t>(*i));
    else if (const auto* d = v.real()) s.bind(index, *d);
    else s.bind(index);
}

}  // namespace

TSRDatabase::TSRDatabase(std::filesystem::path path, bool createIfMissing)
    : path_(std::move(path)), createIfMissing_(createIfMissing) {}

TSRDatabase::~TSRDatabase() { close(); }

// SQLite gives each connection to ":memory:" a database of its own, so closing this one discards
// its contents. The object returned still has to be opened.
std::unique_ptr<TSRDatabase> TSRDatabase::inMemory() { return std::make_unique<TSRDatabase>(":memory:"); }

bool TSRDatabase::open() {
    if (db_) return true;
    try {
        // The queue that owns the connection runs one unit of work at a time: SQLite need not
        // lock the connection around every call as well.
        db_ = std::make_unique<SQLite::Database>(
            path_.string(), SQLite::OPEN_READWRITE | (createIfMissing_ ? SQLite::OPEN_CREATE : 0) | SQLite::OPEN_NOMUTEX);
        // A lock held by another connection is waited for up to two seconds before a call fails as
        // busy.
        db_->setBusyTimeout(2000);
        // Each store operation is its own transaction: write-ahead logging keeps a commit
        // from costing a disk flush while staying consistent after a crash, and a larger
        // checkpoint interval flushes the log into the file less often (the log is cut back
        // to a few megabytes after each checkpoint). Other connections (tools, tests) may
        // still read the file while the queue holds it open.
        db_->tryExec("PRAGMA journal_mode=WAL");
        db_->tryExec("PRAGMA synchronous=NORMAL");
        // The interval counts pages: with 4096-byte pages, 8000 of them are about 32 MB of log
        // between checkpoints.
        db_->tryExec("PRAGMA wal_autocheckpoint=8000");
        db_->tryExec("PRAGMA journal_size_limit=4194304");
        // Sorting and other temporary work stays in memory: a read never writes a file, so a full
        // disk never fails one.
        db_->tryExec("PRAGMA temp_store=MEMORY");
        lastError_.clear();
        return true;
    } catch (const std::exception& e) {
        // A connection that failed part way through its set-up is dropped, so the next open starts
        // afresh instead of returning true at the first check.
        db_.reset();
        setError(e.what());
        return false;
    }
}

void TSRDatabase::close() {
    // Statements have to be finalized before their connection closes, so the cache is emptied
    // first. Result sets should be finished with before this is called.
    cache_.clear();
    db_.reset();
}

void TSRDatabase::setError(std::string message) {
    lastError_ = std::move(message);
    // An empty message is replaced, so a non-empty lastError_ always marks a failure.
    if (lastError_.empty()) lastError_ = "unknown database error";
    platform::logLine("db", "DB Error: " + lastError_);
}

void TSRDatabase::setFailure(int resultCode, std::string message) {
    // The system's error is read first: what comes next (a rollback) may change it.
    const int systemError = db_ ? platform::sqlite::lastWriteError(db_->getHandle()) : 0;
    // Only the first out-of-space message is kept here; later failures still replace lastError_
    // but not this one. The message is copied before it is moved away below.
    if (!roomFailure_ && platform::sqlite::isNoSpace(resultCode, systemError)) roomFailure_ = message;
    setError(std::move(message));
}

TSRDatabase::Cached* TSRDatabase::prepare(const std::string& sql) {
    lastError_.clear();
    if (!db_) {
        setError("database not open: " + path_.string());
        return nullptr;
    }
    auto it = cache_.find(sql);
    // A statement in use cannot be handed out again: binding or resetting it would disturb the
    // rows its reader is still stepping through.
    if (it != cache_.end() && !it->second.inUse) return &it->second;
    try {
        Cached c;
        c.statement = std::make_shared<SQLite::Statement>(*db_, sql);
        c.columns = std::make_shared<TSRResultSet::ColumnIndex>();
        for (int i = 0; i < c.statement->getColumnCount(); ++i) {
            const std::string name = c.statement->getColumnName(i);
            // emplace keeps an existing entry, so the first of several equal names wins. For the
            // columns "id", "id" the lookup maps "id" to 0, and names becomes "id" followed by the
            // one-character null placeholder.
            const bool first = c.columns->byName.emplace(name, i).second;
            c.columns->byName.emplace(lowerCase(name), i);
            // A name that came before stands for its first column: here, for no lookup.
            c.columns->names.push_back(first ? name : std::string(1, '\0'));
        }
        if (it != cache_.end()) {
            // The cached statement is still being read (nested query): use a second one that
            // replaces it in the cache once both are done.
            it->second = std::move(c);
            return &it->second;
        }
        return &cache_.emplace(sql, std::move(c)).first->second;
    } catch (const std::exception& e) {
        setError(e.what());
        return nullptr;
    }
}

// Binds by name and insists that every parameter of the statement gets a value. Keys come without
// the colon: "uid" is looked up as ":uid", and the index found is remembered with the cached
// statement.
bool TSRDatabase::bindNamed(Cached& c, const SqlDictionary& parameters) {
    SQLite::Statement& s = *c.statement;
    try {
        const int count = s.getBindParameterCount();
        // SQLite numbers parameters from 1, so two parameters need three slots and slot 0 stays
        // unused.
        std::vector<bool> bound(static_cast<std::size_t>(count) + 1, false);
        std::string name;
        for (const auto& [key, value] : parameters) {
            auto known = c.parameters.find(key);
            if (known == c.parameters.end()) {
                name.clear();
                name.push_back(':');
                name += key;
                // A key the SQL does not use gets index 0, which is remembered too and skipped
                // below.
                known = c.parameters.emplace(key, s.getIndex(name.c_str())).first;
            }
            const int index = known->second;
            if (index <= 0) continue;   // extra keys are allowed
            bindValue(s, index, value);
            bound[static_cast<std::size_t>(index)] = true;
        }
        // SQLite would silently treat an unbound parameter as NULL, so a forgotten key is reported
        // as an error instead.
        for (int i = 1; i <= count; ++i) {
            if (!bound[static_cast<std::size_t>(i)]) {
                setError("no value for parameter " + std::to_string(i) + " of: " + s.getQuery());
                return false;
            }
        }
        return true;
    } catch (const std::exception& e) {
        setError(e.what());
        return false;
    }
}

bool TSRDatabase::bindPositional(SQLite::Statement& s, const SqlArray& arguments) {
    try {
        const int count = s.getBindParameterCount();
        // The counts must match exactly, as a surplus argument has no parameter to go to and a
        // missing one would read as NULL.
        if (count != static_cast<int>(arguments.size())) {
            setError("expected " + std::to_string(count) + " arguments, got " + std::to_string(arguments.size()) +
                     ": " + s.getQuery());
            return false;
        }
        for (int i = 0; i < count; ++i) bindValue(s, i + 1, arguments[static_cast<std::size_t>(i)]);
        return true;
    } catch (const std::exception& e) {
        setError(e.what());
        return false;
    }
}

std::unique_ptr<TSRResultSet> TSRDatabase::startQuery(Cached& c) {
    // From here until release, prepare builds a second statement for the same SQL instead of
    // sharing this one.
    c.inUse = true;
    return std::unique_ptr<TSRResultSet>(new TSRResultSet(*this, c.statement, c.columns));
}

void TSRDatabase::release(SQLite::Statement* statement) {
    // The reset comes first because SQLite does not allow new bindings on a statement that is
    // still being stepped. It does not clear old values, so that is done separately.
    statement->tryReset();
    try {
        statement->clearBindings();
    } catch (const std::exception&) {
    }
    // The search is by statement, not by SQL text: one that a nested query has replaced is no
    // longer in the cache, and its release must not clear the mark of its replacement.
    for (auto& [sql, c] : cache_) {
        if (c.statement.get() == statement) {
            c.inUse = false;
            break;
        }
    }
}

bool TSRDatabase::runUpdate(Cached& c) {
    auto& s = *c.statement;
    // SQLite can roll back a whole transaction by itself on errors such as a full disk, after
    // which autocommit is on again. Without this check the remaining updates of the unit would
    // each be committed on their own.
    if (inTransaction_ && sqlite3_get_autocommit(db_->getHandle())) {
        setError("the transaction was rolled back after an error; the update is not made");
        release(&s);
        return false;
    }
    // A statement that yields rows, such as one with RETURNING, is stepped to its end and the rows
    // are discarded.
    int rc = s.tryExecuteStep();
    while (rc == SQLITE_ROW) rc = s.tryExecuteStep();
    bool ok = rc == SQLITE_DONE;
    // The error is read before release, since further calls on the connection may overwrite it.
    if (!ok) setFailure(sqlite3_extended_errcode(db_->getHandle()), sqlite3_errmsg(db_->getHandle()));
    release(&s);
    return ok;
}

std::unique_ptr<TSRResultSet> TSRDatabase::executeQuery(const std::string& sql) {
    return executeQuery(sql, SqlDictionary{});
}

std::unique_ptr<TSRResultSet> TSRDatabase::executeQuery(const std::string& sql, const SqlDictionary& parameters) {
    Cached* c = prepare(sql);
    if (!c) return nullptr;
    if (!bindNamed(*c, parameters)) {
        // Values bound before the failure are cleared, and the error text stays because release
        // does not touch lastError_.
        release(c->statement.get());
        return nullptr;
    }
    return startQuery(*c);
}

std::optional<std::string> TSRDatabase::stringForQuery(const std::string& sql, const SqlDictionary& parameters,
                                                       std::string_view column) {
    auto rows = executeQuery(sql, parameters);
    // No row and a failed query both give nullopt; lastError_ tells a query that could not start
    // from an empty result.
    if (!rows || !rows->next()) return std::nullopt;
    return rows->stringForColumn(column);
}

int TSRDatabase::intForQuery(const std::string& sql, const SqlDictionary& parameters, std::string_view column) {
    auto rows = executeQuery(sql, parameters);
    // Zero may also mean no row or a failed query, not just a stored 0.
    if (!rows || !rows->next()) return 0;
    return rows->intForColumn(column);
}

std::unique_ptr<TSRResultSet> TSRDatabase::executeQueryWithArguments(const std::string& sql, const SqlArray& arguments) {
    Cached* c = prepare(sql);
    if (!c) return nullptr;
    if (!bindPositional(*c->statement, arguments)) {
        release(c->statement.get());
        return nullptr;
    }
    return startQuery(*c);
}

bool TSRDatabase::executeUpdate(const std::string& sql) { return executeUpdate(sql, SqlDictionary{}); }

bool TSRDatabase::executeUpdate(const std::string& sql, const SqlDictionary& parameters) {
    Cached* c = prepare(sql);
    if (!c) return false;
    if (!bindNamed(*c, parameters)) {
        release(c->statement.get());
        return false;
    }
    return runUpdate(*c);
}

bool TSRDatabase::executeUpdateWithArguments(const std::string& sql, const SqlArray& arguments) {
    Cached* c = prepare(sql);
    if (!c) return false;
    if (!bindPositional(*c->statement, arguments)) {
        release(c->statement.get());
        return false;
    }
    return runUpdate(*c);
}

bool TSRDatabase::executeStatements(const std::string& sql) {
    lastError_.clear();
    if (!db_) {
        setError("database not open: " + path_.string());
        return false;
    }
    // Runs every statement in the text, bypassing the cache. SQLite stops at the first error, and
    // statements already run keep their effect unless the text or the caller holds them in a
    // transaction.
    if (db_->tryExec(sql) != SQLITE_OK) {
        setFailure(sqlite3_extended_errcode(db_->getHandle()), sqlite3_errmsg(db_->getHandle()));
        return false;
    }
    return true;
}

// Replaces the entire main database with the source's through SQLite's backup interface. The name
// serves only for messages.
bool TSRDatabase::copyFromHandle(SQLite::Database& source, const std::string& name) {
    lastError_.clear();
    if (!open()) return false;
    for (const auto& [sql, c] : cache_) {
        if (c.inUse) {
            setError("a statement is being read; " + name + " is not copied in");
            return false;
        }
    }
    // Cached column positions describe the old schema, and a "SELECT *" may have other columns
    // after the copy, so statements are prepared anew.
    cache_.clear();
    // The destination comes first, and a failure to start is recorded on the destination's
    // connection, which is why the error is read from db_.
    sqlite3_backup* backup = sqlite3_backup_init(db_->getHandle(), "main", source.getHandle(), "main");
    if (!backup) {
        setFailure(sqlite3_extended_errcode(db_->getHandle()), "copying " + name + ": " + sqlite3_errmsg(db_->getHandle()));
        return false;
    }
    // A page count of -1 copies everything in one step, so any result but SQLITE_DONE is a
    // failure.
    const int stepped = sqlite3_backup_step(backup, -1);
    if (stepped != SQLITE_DONE) {
        setFailure(stepped, "copying " + name + ": " + sqlite3_errstr(stepped));
        // The backup handle must be finished even after a failed step, or its resources stay held.
        // The failure is recorded first, while the system error is still fresh.
        sqlite3_backup_finish(backup);
        return false;
    }
    if (const int finished = sqlite3_backup_finish(backup); finished != SQLITE_OK) {
        setFailure(finished, "copying " + name + ": " + sqlite3_errstr(finished));
        return false;
    }
    return true;
}

bool TSRDatabase::copyFrom(TSRDatabase& source) {
    // A closed source is opened here and stays open afterwards.
    if (!source.open()) {
        setError("copying " + source.path().string() + ": " + source.lastErrorMessage());
        return false;
    }
    return copyFromHandle(*source.db_, source.path().string());
}

bool TSRDatabase::copyFromFile(const std::filesystem::path& file) {
    try {
        // The file is opened read-only on a temporary connection that closes when this returns.
        SQLite::Database source(file.string(), SQLite::OPEN_READONLY);
        return copyFromHandle(source, file.string());
    } catch (const std::exception& e) {
        setError("copying " + file.string() + ": " + e.what());
        return false;
    }
}

std::uintmax_t TSRDatabase::sizeInBytes() {
    if (!db_) return 0;
    try {
        const long long pages = db_->execAndGet("PRAGMA page_count").getInt64();
        const long long pageSize = db_->execAndGet("PRAGMA page_size").getInt64();
        // For example, 250 pages of 4096 bytes give 1,024,000. Free pages inside the database are
        // counted as well.
        return pages > 0 && pageSize > 0 ? static_cast<std::uintmax_t>(pages * pageSize) : 0;
    } catch (const std::exception& e) {
        setError(e.what());
        return 0;
    }
}

// The count runs from the opening of the connection, so it starts again at zero after a close and
// reopen.
long long TSRDatabase::totalChanges() const { return db_ ? sqlite3_total_changes64(db_->getHandle()) : 0; }

long long TSRDatabase::lastInsertRowId() const { return db_ ? db_->getLastInsertRowid() : 0; }

int TSRDatabase::changes() const { return db_ ? db_->getChanges() : 0; }
