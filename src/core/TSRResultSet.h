#pragma once

#include <SQLiteCpp/Statement.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <map>
#include <vector>

class TSRDatabase;

// The rows of one query, read one at a time: next() steps, columns are read by name (or
// index) as text, integer or real. Only valid inside the unit of work that ran the query;
// closing it (or destroying it) releases the statement for reuse. A step that fails ends the
// rows and is recorded on the database (lastErrorMessage).
class TSRResultSet {
public:
    // Column positions by name (as declared and lower-cased), and the declared names by position
    // (a name declared before: a name no lookup asks for).
    struct ColumnIndex {
        std::map<std::string, int, std::less<>> byName;
        std::vector<std::string> names;
    };

    ~TSRResultSet();
    TSRResultSet(const TSRResultSet&) = delete;
    TSRResultSet& operator=(const TSRResultSet&) = delete;

    // Moves to the next row; false at the end or on a failed step.
    bool next();
    void close();

    int columnCount() const;
    // -1 when the query has no such column.
    int columnIndexForName(std::string_view name) const;
    std::string columnNameForIndex(int index) const;

    bool columnIsNull(std::string_view name) const;
    // Text of the column; nullopt for NULL or an unknown column.
    std::optional<std::string> stringForColumn(std::string_view name) const;
    // Integer value (32-bit, as the stores read counters); 0 for NULL or an unknown column.
    int intForColumn(std::string_view name) const;
    long long longLongIntForColumn(std::string_view name) const;
    double doubleForColumn(std::string_view name) const;

    std::optional<std::string> stringForColumnIndex(int index) const;
    int intForColumnIndex(int index) const;
    long long longLongIntForColumnIndex(int index) const;

private:
    friend class TSRDatabase;
    TSRResultSet(TSRDatabase& db, std::shared_ptr<SQLite::Statement> statement,
                 std::shared_ptr<ColumnIndex> columns);

    TSRDatabase* db_;
    std::shared_ptr<SQLite::Statement> statement_;
    std::shared_ptr<ColumnIndex> columns_;
    // Where the next lookup by name is tried first: the column after the last one found.
    mutable std::size_t nextColumn_ = 0;
    bool onRow_ = false;
};
