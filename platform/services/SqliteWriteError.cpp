/*
 * Gets the system error of a failed write from SQLite, then judges from it and the result code
 * whether room ran out.
 */
#include "platform/services/SqliteWriteError.h"

#include <sqlite3.h>

#include <cerrno>

namespace platform::sqlite {

int lastWriteError(sqlite3* db) {
    if (!db) return 0;
    int err = 0;
    sqlite3_file* log = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) == SQLITE_OK && log && log->pMethods)
        log->pMethods->xFileControl(log, SQLITE_FCNTL_LAST_ERRNO, &err);
    if (err == 0) sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &err);
    return err;
}

bool isNoSpace(int resultCode, int systemError) {
    // The low byte holds the primary code: SQLITE_IOERR_WRITE, 778, becomes 10, which is
    // SQLITE_IOERR.
    const int code = resultCode & 0xff;
    if (code == SQLITE_FULL) return true;
    return code == SQLITE_IOERR && (systemError == ENOSPC || systemError == EFBIG || systemError == EDQUOT);
}

}  // namespace platform::sqlite
