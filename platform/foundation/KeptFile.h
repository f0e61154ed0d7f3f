#pragma once

#include "platform/foundation/Json.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Result.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr const char* kUnreadFileNotification = "TSRUnreadFileNotification";
// The words the alert for a file of the person's that cannot be read shows (its message names the
// file and why: userInfo "message").
inline constexpr const char* kUnreadFileTitle = "无法读取文件";
inline constexpr const char* kUnreadFileButton = "好";

// A JSON object a program keeps its own state in (the defaults, the secrets file, a server's
// members and accounts): read whole, or set aside and said so. The same rule holds for every store
// a program keeps in a file of another form (an SQLite database: platform::sqlite::keptStore),
// whose owner reads the file itself and says here what it found (storeRead, storeUnread,
// storeDamaged).
//
// read() hands the document to the owner's reader, which takes what it can and names in
// `damage` every value it could not take, by the path that leads to it ("accounts.bob is not an
// object"; a value the owner cannot do without and the file lacks: "members is missing"). A file
// read whole that is not a JSON object, or in which anything was damaged, is set aside before
// anything is written over it (files::setAside: numbered, no earlier copy replaced), and one log
// line under the owner's category names the file, what was wrong and the copy. What the reader
// took stays the owner's: a damaged entry never takes readable ones with it. A file larger than
// the owner's size limit (far beyond any real one of its kind) is not read at all: it is damaged,
// set aside the same way, so that a start never spends minutes and hundreds of megabytes on it.
// A damaged file of the person's own (Audience::Person) tells them too, once, by the notification
// below: the file, that it was kept aside and under which name.
//
// A file that could not be read at all (too many open files, an I/O error, a mode that lets this
// user not read it) is not damaged: it is left where it is, the log line says the read failed, and
// write() refuses until a later read() reads it, so what it holds is never written over (the fault
// may well pass; an owner that wants to write reads it again first). The log line comes once a
// spell: further reads of the file that fail stay quiet until one reads it (or finds it gone). A
// file of the person's own (Audience::Person: the defaults, the secrets) tells them too, once a
// spell, by kUnreadFileNotification posted on the main loop (the application answers it with an
// alert naming the file and why, userInfo "message"). A damaged
// file that could not be set aside is held the same way: write() tries to set it aside again and,
// while it cannot, refuses, so the only copy of what could not be read is never written over.
// Not thread-safe: one owner, who serialises its calls.
class KeptFile {
public:
    // Who hears of a file that cannot be read: the console only (a server's own state), or the
    // person too.
    enum class Audience { Console, Person };
    enum class Found {
        Nothing,   // no file (a first start)
        Whole,     // read whole
        Damaged,   // set aside, or held in place when that failed (see write())
        Unread,    // the read itself failed: left in place and never written over (see write())
    };
    // Takes what it can of the document (a JSON object) and adds a line to `damage` for each value
    // it could not take.
    using Reader = std::function<void(const Json& document, std::vector<std::string>& damage)>;

    // Beyond any file of the person's the client keeps (their defaults, secrets, owed orders and
    // bookings hold kilobytes): an owner whose files grow larger by nature (a server's state) gives
    // its own limit.
    static constexpr std::uintmax_t kDefaultSizeLimit = std::uintmax_t(1) << 20;
    // For a server's own state (every member, every account's messages), which grows with use.
    static constexpr std::uintmax_t kServerStateSizeLimit = std::uintmax_t(1) << 30;

    // `category` is the owner's log category ("sandbox", "im", "defaults").
    KeptFile(std::filesystem::path file, std::string category, Audience audience = Audience::Console,
             std::uintmax_t sizeLimit = kDefaultSizeLimit);

    // `afterwards` ends the log line of a damaged file: what the owner does now ("starting
    // afresh"). The reader is not called for a file that is not a JSON object.
    Found read(const Reader& reader, std::string_view afterwards);
    // The data written whole in place of the file (files::writeAtomically), unless a damaged file
    // is held there or the last read() could not read the file (an IoError then; nothing is
    // written).
    [[nodiscard]] Result<void> write(std::string_view data, files::Access access = files::Access::Shared);

    const std::filesystem::path& path() const { return file_; }
    // Whether the last read() could not read the file (write() refuses until one does).
    bool unread() const { return unread_; }
    // Where the last read() set the damaged file aside; empty when it did not.
    const std::filesystem::path& setAside() const { return setAside_; }

    // The rule for a store that its owner reads another way (an SQLite database), after the owner
    // has tried it. Read whole (or found gone): a spell of not reading it ends.
    static void storeRead(const std::filesystem::path& file);
    // It could not be read at all (`error`): it is left as it is, and said once a spell, as a kept
    // file that cannot be read is; the owner never writes over it.
    static void storeUnread(const std::filesystem::path& file, const Error& error, std::string_view category,
                            Audience audience);
    // It is damaged (`why`): set aside, numbered, with the files beside it that belong to it
    // (`companions`, the suffixes of their names: "-wal"), which keep their suffixes after the
    // copy's name; said as a damaged kept file is, `afterwards` ending the log line. The copy; an
    // error when it could not be set aside (the owner then leaves it as it is, never written over).
    [[nodiscard]] static Result<std::filesystem::path> storeDamaged(const std::filesystem::path& file,
                                                                    std::string_view why, std::string_view category,
                                                                    Audience audience, std::string_view afterwards,
                                                                    const std::vector<std::string>& companions = {});

private:
    std::filesystem::path file_;
    std::string category_;
    Audience audience_;
    std::uintmax_t sizeLimit_;
    std::filesystem::path setAside_;
    bool held_ = false;     // a damaged file that could not be set aside
    bool unread_ = false;   // a file the last read() could not read
};

}  // namespace platform
