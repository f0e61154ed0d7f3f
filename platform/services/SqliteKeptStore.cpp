#include "platform/services/SqliteKeptStore.h"

#include "platform/foundation/Paths.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

namespace platform::sqlite {

namespace {

// Up to this size a store is checked page by page as it is opened (a few tens of milliseconds).
constexpr std::uintmax_t kFullCheckUpTo = std::uintmax_t(16) << 20;

struct Examined {
    KeptFile::Found found = KeptFile::Found::Whole;
    std::string why;   // what is damaged
    Error error;       // why it could not be read
};

// One connection, closed at the end of the examination whatever happens.
class Connection {
public:
    explicit Connection(const std::filesystem::path& file)
        : result_(sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr)) {
        // A look writes nothing: the write-ahead log stays as it is when the connection closes.
        if (result_ == SQLITE_OK) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    ~Connection() { sqlite3_close_v2(db_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    int result() const { return result_; }
    // The first column of the first row of `sql` (empty when there is none); the result code.
    int firstText(const char* sql, std::string& text) {
        sqlite3_stmt* statement = nullptr;
        int rc = sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(statement);
            if (rc == SQLITE_ROW) {
                const auto* t = sqlite3_column_text(statement, 0);
                text = t ? reinterpret_cast<const char*>(t) : "";
                rc = SQLITE_OK;
            } else if (rc == SQLITE_DONE) {
                rc = SQLITE_OK;
            }
        }
        sqlite3_finalize(statement);
        return rc;
    }
    // What a call that ended with `rc` met: damage, or a read that could not be made.
    Examined failure(const std::filesystem::path& file, int rc) const {
        const int code = rc & 0xff;
        const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) return {KeptFile::Found::Damaged, message, {}};
        const int err = db_ ? sqlite3_system_errno(db_) : 0;
        // No room for what opening it writes beside it (its write-ahead log's index, a log left to
        // fold in): that says nothing of the file, and its owner meets the full disk as it does.
        if (code == SQLITE_FULL || err == ENOSPC || err == EFBIG || err == EDQUOT) return {};
        const ErrorCode kind = err == EACCES || err == EPERM ? ErrorCode::PermissionDenied : ErrorCode::IoError;
        return {KeptFile::Found::Unread, {},
                Error(kind, "cannot read " + file.string() + ": " + (err ? std::strerror(err) : message))};
    }

private:
    sqlite3* db_ = nullptr;
    int result_;
};

// The size the file's own header gives it, in bytes; nullopt when the header does not say (an
// empty file, one of an old writer) or cannot be read here (SQLite says why when it opens it).
std::optional<std::uintmax_t> sizeInHeader(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[100] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return std::nullopt;
    auto number = [&](int at) {
        return std::uint32_t(header[at]) << 24 | std::uint32_t(header[at + 1]) << 16 | std::uint32_t(header[at + 2]) << 8 |
               std::uint32_t(header[at + 3]);
    };
    const std::uint32_t pageSize = header[16] == 0 && header[17] == 1 ? 65536u : (std::uint32_t(header[16]) << 8 | header[17]);
    const std::uint32_t pages = number(28);
    // Valid only when the writer that last changed the file also set it.
    if (pages == 0 || number(24) != number(92) || pageSize < 512) return std::nullopt;
    return std::uintmax_t(pages) * pageSize;
}

Examined examine(const std::filesystem::path& file, Holds holds) {
    Connection db(file);
    if (db.result() != SQLITE_OK) return db.failure(file, db.result());
    std::string tables;
    if (int rc = db.firstText("SELECT count(*) FROM sqlite_master WHERE type = 'table'", tables); rc != SQLITE_OK)
        return db.failure(file, rc);
    // A file cut short is shorter than its header says (pages the write-ahead log adds come after).
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (const auto whole = sizeInHeader(file); !ec && whole && size < *whole)
        return {KeptFile::Found::Damaged, "it is " + std::to_string(size) + " bytes, its header gives " + std::to_string(*whole), {}};
    // Every page is read, up to a size the check costs little for (the client's databases as
    // kept; a long chat history is checked in the ways above only).
    if (!ec && size <= kFullCheckUpTo) {
        std::string check;
        if (int rc = db.firstText("PRAGMA quick_check", check); rc != SQLITE_OK) return db.failure(file, rc);
        if (check != "ok") return {KeptFile::Found::Damaged, check, {}};
    }
    if (holds == Holds::Tables) {
        if (tables == "0") return {KeptFile::Found::Damaged, "it holds no table", {}};
    }
    return {};
}

}  // namespace

Kept keptStore(const std::filesystem::path& file, std::string_view category, KeptFile::Audience audience,
               std::string_view afterwards, Holds holds) {
    bool isDirectory = false;
    if (!files::exists(file, &isDirectory)) {
        KeptFile::storeRead(file);
        return {KeptFile::Found::Nothing, {}};
    }
    const Examined examined = isDirectory ? Examined{KeptFile::Found::Damaged, "a folder stands in its place", {}}
                                          : examine(file, holds);
    switch (examined.found) {
    case KeptFile::Found::Damaged: {
        auto aside = KeptFile::storeDamaged(file, examined.why, category, audience, afterwards, {"-wal", "-shm"});
        if (!aside) return {KeptFile::Found::Unread, {}};
        return {KeptFile::Found::Damaged, *aside};
    }
    case KeptFile::Found::Unread:
        KeptFile::storeUnread(file, examined.error, category, audience);
        return {KeptFile::Found::Unread, {}};
    default:
        KeptFile::storeRead(file);
        return {KeptFile::Found::Whole, {}};
    }
}

}  // namespace platform::sqlite
