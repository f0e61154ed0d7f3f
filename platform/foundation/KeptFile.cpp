#include "platform/foundation/KeptFile.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"

#include <mutex>
#include <optional>
#include <set>
#include <utility>

namespace platform {

namespace {

// The first few lines of damage, so that a file damaged all over makes one readable line.
std::string damageSummary(const std::vector<std::string>& damage) {
    constexpr std::size_t kNamed = 3;
    std::string out;
    for (std::size_t i = 0; i < damage.size() && i < kNamed; ++i) out += (i ? "; " : "") + damage[i];
    if (damage.size() > kNamed) out += "; and " + std::to_string(damage.size() - kNamed) + " more";
    return out;
}

// The files whose last read failed: each spell of a file that cannot be read is said once.
struct Unread {
    std::mutex m;
    std::set<std::string> files;
};

Unread& unreadFiles() {
    static Unread& kept = ProcessState::keep("foundation.unreadFiles", new Unread, [](Unread& u) {
        std::lock_guard l(u.m);
        u.files.clear();
    });
    return kept;
}

// A read of `file` failed: answers whether that begins a spell (false: one goes on).
bool beginsUnreadSpell(const std::filesystem::path& file) {
    auto& u = unreadFiles();
    std::lock_guard l(u.m);
    return u.files.insert(file.lexically_normal().string()).second;
}

// A read found the file, or found it gone.
void endUnreadSpell(const std::filesystem::path& file) {
    auto& u = unreadFiles();
    std::lock_guard l(u.m);
    u.files.erase(file.lexically_normal().string());
}

// The file as the person knows it: within the data folder, by its place there.
std::string shownName(const std::filesystem::path& file) {
    const auto inHome = file.lexically_normal().lexically_relative(paths::home().lexically_normal());
    if (!inHome.empty() && *inHome.begin() != "..") return inHome.string();
    return file.string();
}

// Why it could not be read, in words ("cannot read /a/b: Too many open files": the system's are
// after the last colon).
std::string shownReason(const Error& error) {
    if (error.code == ErrorCode::PermissionDenied) return "没有读取它的权限";
    const auto colon = error.message.rfind(": ");
    return "读取时出错：" + (colon == std::string::npos ? error.message : error.message.substr(colon + 2));
}

void tellPerson(std::string message) {
    auto* loop = RunLoop::mainIfAny();
    if (!loop) return;
    loop->post([message = std::move(message)] {
        NotificationCenter::defaultCenter().post(kUnreadFileNotification, nullptr, nlohmann::json{{"message", message}});
    });
}

void tellUnread(const std::filesystem::path& file, const Error& error) {
    tellPerson("无法读取 " + shownName(file) + "（" + shownReason(error) +
               "）。文件保持原样，不会被覆盖；能读取它之前，新的改动不会存进去。");
}

// `aside`: where it was kept; empty when it could not be set aside (it is left as it is).
void tellDamaged(const std::filesystem::path& file, bool tooLarge, const std::filesystem::path& aside) {
    const std::string what = shownName(file) + (tooLarge ? " 大得超出常理，没有读取" : " 已损坏，无法完整读取");
    tellPerson(aside.empty() ? what + "。文件保持原样，不会被覆盖。"
                             : what + "。它已另存为 " + aside.filename().string() + "，本机另建了一份新的。");
}

// Sets the damaged file aside and says so: the log line under `category` (what was wrong, the
// copy, `afterwards`), and the person when it is theirs. The copy, or the error that kept it in
// place.
Result<std::filesystem::path> setAsideDamaged(const std::filesystem::path& file, const std::string& why, bool tooLarge,
                                              std::string_view category, KeptFile::Audience audience,
                                              std::string_view afterwards, const std::vector<std::string>& companions) {
    std::string line = file.string() + " is damaged (" + why + "); ";
    auto aside = files::setAside(file);
    if (aside) {
        line += "kept as " + aside->filename().string();
        for (const auto& suffix : companions) {
            const std::filesystem::path companion = file.string() + suffix;
            if (!files::exists(companion)) continue;
            if (auto moved = files::move(companion, aside->string() + suffix); !moved)
                line += " (its " + suffix + " stays: " + moved.error().message + ")";
        }
    } else {
        line += "it could not be set aside (" + aside.error().message + ") and is left as it is, never written over";
    }
    if (!afterwards.empty()) line += "; " + std::string(afterwards);
    logLine(std::string(category), line);
    if (audience == KeptFile::Audience::Person) tellDamaged(file, tooLarge, aside ? *aside : std::filesystem::path());
    return aside;
}

}  // namespace

KeptFile::KeptFile(std::filesystem::path file, std::string category, Audience audience, std::uintmax_t sizeLimit)
    : file_(std::move(file)), category_(std::move(category)), audience_(audience), sizeLimit_(sizeLimit) {}

void KeptFile::storeRead(const std::filesystem::path& file) { endUnreadSpell(file); }

void KeptFile::storeUnread(const std::filesystem::path& file, const Error& error, std::string_view category,
                           Audience audience) {
    if (!beginsUnreadSpell(file)) return;
    logLine(std::string(category),
            file.string() + " could not be read (" + error.message + "); it is left as it is and not written over");
    if (audience == Audience::Person) tellUnread(file, error);
}

Result<std::filesystem::path> KeptFile::storeDamaged(const std::filesystem::path& file, std::string_view why,
                                                     std::string_view category, Audience audience,
                                                     std::string_view afterwards,
                                                     const std::vector<std::string>& companions) {
    endUnreadSpell(file);
    return setAsideDamaged(file, std::string(why), false, category, audience, afterwards, companions);
}

KeptFile::Found KeptFile::read(const Reader& reader, std::string_view afterwards) {
    setAside_.clear();
    unread_ = false;
    bool isDirectory = false;
    if (!files::exists(file_, &isDirectory)) {
        endUnreadSpell(file_);
        return Found::Nothing;
    }
    std::optional<std::string> text;
    std::error_code sizeUnknown;
    const auto size = isDirectory ? 0 : std::filesystem::file_size(file_, sizeUnknown);
    const bool tooLarge = !sizeUnknown && size > sizeLimit_;
    if (!isDirectory && !tooLarge) {
        auto read = files::read(file_);
        if (!read && read.error().code == ErrorCode::NotFound) {
            endUnreadSpell(file_);
            return Found::Nothing;
        }
        if (!read) {
            // Nothing is known of what it holds: it is not damaged, and not to be written over.
            unread_ = true;
            storeUnread(file_, read.error(), category_, audience_);
            return Found::Unread;
        }
        text = std::move(*read);
    }
    endUnreadSpell(file_);
    std::vector<std::string> damage;
    if (tooLarge) {
        damage.push_back("it is " + std::to_string(size) + " bytes, more than the " + std::to_string(sizeLimit_) +
                         " any such file holds; it was not read");
    } else if (!text) {
        damage.push_back("a folder stands in its place");
    } else if (auto document = json::parse(*text); !document) {
        damage.push_back("it is not JSON");
    } else if (!document->is_object()) {
        damage.push_back("it is not a JSON object");
    } else {
        reader(*document, damage);
    }
    if (damage.empty()) return Found::Whole;

    auto aside = setAsideDamaged(file_, damageSummary(damage), tooLarge, category_, audience_, afterwards, {});
    held_ = !aside;
    if (aside) setAside_ = *aside;
    return Found::Damaged;
}

Result<void> KeptFile::write(std::string_view data, files::Access access) {
    if (unread_) {
        return Error(ErrorCode::IoError,
                     file_.filename().string() + " could not be read, and is not written over");
    }
    if (held_) {
        auto aside = files::setAside(file_);
        if (!aside && aside.error().code != ErrorCode::NotFound) {
            return Error(ErrorCode::IoError, "the damaged " + file_.filename().string() +
                                                 " could not be set aside, and is not written over: " +
                                                 aside.error().message);
        }
        if (aside) logLine(category_, "the damaged " + file_.string() + " is kept as " + aside->filename().string());
        held_ = false;
    }
    return files::writeAtomically(file_, data, access);
}

}  // namespace platform
