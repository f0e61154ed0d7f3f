#include "platform/foundation/KeptFile.h"

#include "platform/foundation/Log.h"

#include <optional>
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

}  // namespace

KeptFile::KeptFile(std::filesystem::path file, std::string category)
    : file_(std::move(file)), category_(std::move(category)) {}

KeptFile::Found KeptFile::read(const Reader& reader, std::string_view afterwards) {
    setAside_.clear();
    unread_ = false;
    bool isDirectory = false;
    if (!files::exists(file_, &isDirectory)) return Found::Nothing;
    std::optional<std::string> text;
    if (!isDirectory) {
        auto read = files::read(file_);
        if (!read && read.error().code == ErrorCode::NotFound) return Found::Nothing;
        if (!read) {
            // Nothing is known of what it holds: it is not damaged, and not to be written over.
            unread_ = true;
            logLine(category_, file_.string() + " could not be read (" + read.error().message +
                                   "); it is left as it is and not written over");
            return Found::Unread;
        }
        text = std::move(*read);
    }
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
