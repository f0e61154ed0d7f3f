/*
 * Steps a prepared statement row by row and converts its columns on request. onRow_ is true only
 * while the last step delivered a row, and value reads check it, so before the first next(), after
 * the end or after close() they give null, zero or nullopt instead of touching the statement.
 * Reads by name resolve to an index through the shared column table first.
 */
#include "core/TSRResultSet.h"

#include "core/TSRDatabase.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>

TSRResultSet::TSRResultSet(TSRDatabase& db, std::shared_ptr<SQLite::Statement> statement,
                           std::shared_ptr<ColumnIndex> columns)
    : db_(&db), statement_(std::move(statement)), columns_(std::move(columns)) {}

TSRResultSet::~TSRResultSet() { close(); }

// The database gets the statement back before the pointer is dropped, since release() needs it. A
// second call, such as the destructor's after an explicit close, returns at once.
void TSRResultSet::close() {
    if (!statement_) return;
    db_->release(statement_.get());
    statement_.reset();
    onRow_ = false;
}

bool TSRResultSet::next() {
    if (!statement_) return false;
    const int rc = statement_->tryExecuteStep();
    if (rc == SQLITE_ROW) {
        onRow_ = true;
        return true;
    }
    onRow_ = false;
    // SQLITE_DONE is the normal end and records nothing; callers see false either way and must ask
    // the database to tell the two apart.
    if (rc != SQLITE_DONE) db_->setError(statement_->getErrorMsg());
    return false;
}

int TSRResultSet::columnCount() const { return statement_ ? statement_->getColumnCount() : 0; }

int TSRResultSet::columnIndexForName(std::string_view name) const {
    if (!columns_) return -1;
    // A row's columns are mostly read one after another in the query's order (thousands of
    // rows at a time): the column after the last one found is tried before the lookup.
    const auto& names = columns_->names;
    // For columns id, name, age read in order, each hit moves the guess on by one. On the next row
    // the guess is 3, past the end, so id goes through the map, which sets the guess back to 1.
    if (nextColumn_ < names.size() && names[nextColumn_] == name) return static_cast<int>(nextColumn_++);
    const auto& byName = columns_->byName;
    auto it = byName.find(name);
    if (it == byName.end()) {
        std::string key(name);
        // Reached only when the exact spelling misses: "USERID" is retried as "userid". The
        // unsigned char parameter matters because tolower is undefined for negative values, which
        // UTF-8 bytes can be where char is signed.
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
        it = byName.find(key);
        if (it == byName.end()) return -1;
    }
    nextColumn_ = static_cast<std::size_t>(it->second) + 1;
    return it->second;
}

std::string TSRResultSet::columnNameForIndex(int index) const {
    if (!statement_ || index < 0 || index >= statement_->getColumnCount()) return {};
    return statement_->getColumnName(index);
}

std::optional<std::string> TSRResultSet::stringForColumnIndex(int index) const {
    if (!onRow_ || index < 0 || index >= statement_->getColumnCount()) return std::nullopt;
    SQLite::Column c = statement_->getColumn(index);
    if (c.isNull()) return std::nullopt;
    // The byte count is passed explicitly so that text containing a zero byte is not cut short
    // there.
    return std::string(c.getText(), static_cast<std::size_t>(c.getBytes()));
}

int TSRResultSet::intForColumnIndex(int index) const {
    if (!onRow_ || index < 0 || index >= statement_->getColumnCount()) return 0;
    return statement_->getColumn(index).getInt();
}

// Use this for values beyond 32 bits: SQLite's int read keeps just the low 32 bits, turning
// 4294967297 into 1.
long long TSRResultSet::longLongIntForColumnIndex(int index) const {
    if (!onRow_ || index < 0 || index >= statement_->getColumnCount()) return 0;
    return statement_->getColumn(index).getInt64();
}

bool TSRResultSet::columnIsNull(std::string_view name) const {
    const int i = columnIndexForName(name);
    if (!onRow_ || i < 0) return true;
    return statement_->getColumn(i).isNull();
}

std::optional<std::string> TSRResultSet::stringForColumn(std::string_view name) const {
    return stringForColumnIndex(columnIndexForName(name));
}

int TSRResultSet::intForColumn(std::string_view name) const { return intForColumnIndex(columnIndexForName(name)); }

long long TSRResultSet::longLongIntForColumn(std::string_view name) const {
    return longLongIntForColumnIndex(columnIndexForName(name));
}

double TSRResultSet::doubleForColumn(std::string_view name) const {
    const int i = columnIndexForName(name);
    if (!onRow_ || i < 0) return 0;
    return statement_->getColumn(i).getDouble();
}
