#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"

#include <cmath>
#include <limits>

namespace platform {

namespace {

std::mutex gStandardMutex;
std::unique_ptr<UserDefaults> gStandard;

std::filesystem::path standardFile() { return paths::home() / "Library" / "Preferences" / "tessaro.json"; }

}  // namespace

UserDefaults& UserDefaults::standard() {
    std::lock_guard l(gStandardMutex);
    const auto file = standardFile();
    if (!gStandard || gStandard->file() != file) {
        gStandard = std::make_unique<UserDefaults>(file);
        ProcessState::registerReset("foundation.userDefaults", resetStandard);
    }
    return *gStandard;
}

void UserDefaults::resetStandard() {
    std::lock_guard l(gStandardMutex);
    if (gStandard && gStandard->hasUnsavedChanges()) (void)gStandard->synchronize();
    gStandard.reset();
}

UserDefaults::UserDefaults(std::filesystem::path file)
    : file_(std::move(file)), kept_(file_, "defaults", KeptFile::Audience::Person) {
    load();
}

UserDefaults::~UserDefaults() = default;

void UserDefaults::load() {
    const auto found =
        kept_.read([this](const Json& document, std::vector<std::string>&) { values_ = document; }, "starting empty");
    damagedAtStart_ = found == KeptFile::Found::Damaged;
    if (kept_.unread()) unreadChanges_ = Json::object();
}

// The file that could not be read, read again: false while it still cannot be. A file read now
// (or found damaged and set aside, or gone) gives the values it holds with this run's changes
// laid over them.
bool UserDefaults::readAgain() {
    Json kept = Json::object();
    (void)kept_.read([&kept](const Json& document, std::vector<std::string>&) { kept = document; },
                     "keeping this run's values");
    if (kept_.unread()) return false;
    for (const auto& [key, value] : unreadFallbacks_.items()) {
        if (!kept.contains(key)) kept[key] = value;
    }
    unreadFallbacks_ = Json::object();
    for (const auto& [key, value] : unreadChanges_->items()) {
        if (value.is_null()) kept.erase(key);
        else kept[key] = value;
    }
    values_ = std::move(kept);
    unreadChanges_.reset();
    return true;
}

bool UserDefaults::has(const std::string& key) const {
    std::lock_guard l(m_);
    return values_.contains(key);
}

const Json* UserDefaults::object(const std::string& key) const {
    std::lock_guard l(m_);
    return json::find(values_, key);
}

std::optional<std::string> UserDefaults::string(const std::string& key) const {
    std::lock_guard l(m_);
    return json::text(values_, key);
}

bool UserDefaults::boolean(const std::string& key) const {
    std::lock_guard l(m_);
    return json::boolean(values_, key).value_or(false);
}

long long UserDefaults::integer(const std::string& key) const {
    std::lock_guard l(m_);
    return json::integer(values_, key).value_or(0);
}

double UserDefaults::real(const std::string& key) const {
    std::lock_guard l(m_);
    return json::real(values_, key).value_or(0.0);
}

Json UserDefaults::array(const std::string& key) const {
    std::lock_guard l(m_);
    return json::array(values_, key);
}

Json UserDefaults::dictionary(const std::string& key) const {
    std::lock_guard l(m_);
    return json::object(values_, key);
}

void UserDefaults::set(const std::string& key, Json value) {
    if (value.is_null()) {
        remove(key);
        return;
    }
    if (value.is_number_float() && !std::isfinite(value.get<double>())) value = 0.0;   // JSON has no NaN
    std::lock_guard l(m_);
    if (unreadChanges_) (*unreadChanges_)[key] = value;
    values_[key] = std::move(value);
    scheduleWrite();
}

void UserDefaults::remove(const std::string& key) {
    std::lock_guard l(m_);
    // Unread, the file may hold the key: its removal is a change to lay over it.
    if (unreadChanges_) (*unreadChanges_)[key] = nullptr;
    if (values_.erase(key) == 0 && !unreadChanges_) return;
    scheduleWrite();
}

void UserDefaults::setIfAbsent(const std::string& key, Json value) {
    std::lock_guard l(m_);
    if (!unreadChanges_) {
        if (!values_.contains(key)) set(key, std::move(value));
        return;
    }
    // Unread, the file may hold the key: what it holds, or what this run sets, comes first.
    if (unreadChanges_->contains(key) || value.is_null()) return;
    values_[key] = value;
    unreadFallbacks_[key] = std::move(value);
    scheduleWrite();
}

bool UserDefaults::unread() const {
    std::lock_guard l(m_);
    return unreadChanges_.has_value();
}

bool UserDefaults::damagedAtStart() const {
    std::lock_guard l(m_);
    return damagedAtStart_;
}

bool UserDefaults::hasUnsavedChanges() const {
    std::lock_guard l(m_);
    return dirty_;
}

// The write job owns a ticket; a job dropped unrun (its loop went away) clears the flag so the
// next change schedules a write again.
struct WriteTicket {
    UserDefaults* defaults;
    std::weak_ptr<int> alive;
    bool ran = false;
    void (*dropped)(UserDefaults*);
    ~WriteTicket() {
        if (!ran && !alive.expired()) dropped(defaults);
    }
};

void UserDefaults::writeDropped() {
    std::lock_guard l(m_);
    writeScheduled_ = false;
}

void UserDefaults::scheduleWrite() {
    dirty_ = true;
    if (writeScheduled_) return;
    RunLoop* loop = RunLoop::mainIfAny();
    if (!loop) {
        (void)writeLocked();
        return;
    }
    writeScheduled_ = true;
    auto ticket = std::make_shared<WriteTicket>(
        WriteTicket{this, alive_, false, [](UserDefaults* d) { d->writeDropped(); }});
    loop->post([ticket] {
        ticket->ran = true;
        if (ticket->alive.expired()) return;
        UserDefaults* d = ticket->defaults;
        std::lock_guard l(d->m_);
        d->writeScheduled_ = false;
        if (d->dirty_) (void)d->writeLocked();
    });
}

Result<void> UserDefaults::synchronize() {
    std::lock_guard l(m_);
    return writeLocked();
}

Result<void> UserDefaults::writeLocked() {
    // Told once already (the read that failed): the change waits, unsaved, for a read that works.
    if (unreadChanges_ && !readAgain())
        return Error(ErrorCode::IoError, file_.filename().string() + " could not be read, and is not written over");
    auto made = files::createDirectories(file_.parent_path());
    Result<void> written = made ? kept_.write(json::pretty(values_) + "\n") : made;
    if (!written) {
        logLine("defaults", "cannot save " + file_.string() + ": " + written.error().message);
        return written;
    }
    dirty_ = false;
    return {};
}

}  // namespace platform
