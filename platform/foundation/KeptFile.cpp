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

void tellPerson(const std::filesystem::path& file, const Error& error) {
    auto* loop = RunLoop::mainIfAny();
    if (!loop) return;
    const std::string message = "无法读取 " + shownName(file) + "（" + shownReason(error) +
                                "）。文件保持原样，不会被覆盖；能读取它之前，新的改动不会存进去。";
    loop->post([message] {
        NotificationCenter::defaultCenter().post(kUnreadFileNotification, nullptr, nlohmann::json{{"message", message}});
    });
}

}  // namespace

KeptFile::KeptFile(std::filesystem::path file, std::string category, Audience audience)
    : file_(std::move(file)), category_(std::move(category)), audience_(audience) {}

KeptFile::Found KeptFile::read(const Reader& reader, std::string_view afterwards) {
    setAside_.clear();
    unread_ = false;
    bool isDirectory = false;
    if (!files::exists(file_, &isDirectory)) {
        endUnreadSpell(file_);
        return Found::Nothing;
    }
    std::optional<std::string> text;
    if (!isDirectory) {
        auto read = files::read(file_);
        if (!read && read.error().code == ErrorCode::NotFound) {
            endUnreadSpell(file_);
            return Found::Nothing;
        }
        if (!read) {
            // Nothing is known of what it holds: it is not damaged, and not to be written over.
            unread_ = true;
            if (beginsUnreadSpell(file_)) {
                logLine(category_, file_.string() + " could not be read (" + read.error().message +
                                       "); it is left as it is and not written over");
                if (audience_ == Audience::Person) tellPerson(file_, read.error());
            }
            return Found::Unread;
        }
        text = std::move(*read);
    }
    endUnreadSpell(file_);
    std::vector<std::string> damage;
    if (!text) {
        damage.push_back("a folder stands in its place");
    } else if (auto document = json::parse(*text); !document) {
        damage.push_back("it is not JSON");
    } else if (!document->is_object()) {
        damage.push_back("it is not a JSON object");
    } else {
        reader(*document, damage);
    }
    if (damage.empty()) return Found::Whole;

    std::string line = file_.string() + " is damaged (" + damageSummary(damage) + "); ";
    if (auto aside = files::setAside(file_)) {
        setAside_ = *aside;
        held_ = false;
        line += "kept as " + aside->filename().string();
    } else {
        held_ = true;
        line += "it could not be set aside (" + aside.error().message + ") and is left as it is, never written over";
    }
    if (!afterwards.empty()) line += "; " + std::string(afterwards);
    logLine(category_, line);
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
