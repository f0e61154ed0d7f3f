#pragma once

#include "platform/foundation/Json.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Result.h"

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
// members and accounts): read whole, or set aside and said so.
//
// read() hands the document to the owner's reader, which takes what it can and names in
// `damage` every value it could not take, by the path that leads to it ("accounts.bob is not an
// object"; a value the owner cannot do without and the file lacks: "members is missing"). A file
// read whole that is not a JSON object, or in which anything was damaged, is set aside before
// anything is written over it (files::setAside: numbered, no earlier copy replaced), and one log
// line under the owner's category names the file, what was wrong and the copy. What the reader
// took stays the owner's: a damaged entry never takes readable ones with it.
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

    // `category` is the owner's log category ("sandbox", "im", "defaults").
    KeptFile(std::filesystem::path file, std::string category, Audience audience = Audience::Console);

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

private:
    std::filesystem::path file_;
    std::string category_;
    Audience audience_;
    std::filesystem::path setAside_;
    bool held_ = false;     // a damaged file that could not be set aside
    bool unread_ = false;   // a file the last read() could not read
};

}  // namespace platform
