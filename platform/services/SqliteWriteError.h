#pragma once

struct sqlite3;

// How a write of an SQLite database that failed tells a full disk, for every store on SQLite (the
// message store here, the client's own databases): SQLite reports SQLITE_FULL, or an I/O error
// whose system error is a full disk (a file past the size the process may write fails so, with
// EFBIG). Any thread, on a connection the caller holds.
namespace platform::sqlite {

// The system's error of the last failed write to the connection's files, which SQLite keeps per
// file: its write-ahead log's, else the database file's own; 0 when none is known. Read it before
// a rollback runs.
int lastWriteError(sqlite3* db);

// Whether a call that ended with SQLite's `resultCode` (extended or primary) failed for want of
// room, `systemError` being lastWriteError() read right after it.
bool isNoSpace(int resultCode, int systemError);

}  // namespace platform::sqlite
