/*
 * Reads people from a vCard file once access to it has been granted, and settles that permission
 * by asking at most one question at a time per address book. A request queues its callback, and a
 * detached worker takes the answer from the remembered file, else from the process-wide answerer,
 * else from the setting, then stores it and calls everyone waiting. The state the worker needs is
 * shared with it, so it can finish after the address book is gone. Reading people checks the
 * remembered answer and does not ask.
 */
#include "platform/services/AddressBook.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/Settings.h"

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform::services {

namespace {
struct Answerer {
    std::mutex mutex;
    std::function<bool()> answer;
};

// One answerer serves every address book; the function passed along with it empties the answer
// under the same mutex that guards its use.
Answerer& installedAnswerer() {
    static Answerer& kept = ProcessState::keep("services.addressBookAnswerer", new Answerer, [](Answerer& a) {
        std::lock_guard l(a.mutex);
        a.answer = nullptr;
    });
    return kept;
}

// Returns a copy, so the mutex is free again before the answerer runs. It may be taken while an
// Access mutex is held, so code holding it must not lock an Access.
std::function<bool()> answerer() {
    auto& a = installedAnswerer();
    std::lock_guard l(a.mutex);
    return a.answer;
}
}  // namespace

// The permission state of one address book, shared with the worker that answers.
struct AddressBook::Access {
    std::filesystem::path rememberedFile;
    bool settingGrants = false;
    std::mutex m;
    std::condition_variable cv;
    bool asking = false;
    std::vector<std::function<void(bool)>> waiting;

    // Reads the file anew on each call. A missing file, broken JSON or a value such as {"granted":
    // "yes"} counts as not determined, so the question can be put again.
    AddressBookAuthorization remembered() {
        auto text = files::read(rememberedFile);
        if (!text) return AddressBookAuthorization::NotDetermined;
        auto json = nlohmann::json::parse(*text, nullptr, false);
        if (!json.is_object() || !json.contains("granted") || !json["granted"].is_boolean()) {
            return AddressBookAuthorization::NotDetermined;
        }
        return json["granted"].get<bool>() ? AddressBookAuthorization::Authorized : AddressBookAuthorization::Denied;
    }

    void remember(bool granted) {
        auto dir = rememberedFile.parent_path();
        bool stored = files::createDirectories(dir) &&
                      files::writeAtomically(rememberedFile, nlohmann::json{{"granted", granted}}.dump());
        // A failed write does not change the answer given now, but a later request finds nothing
        // stored and asks again.
        if (!stored) logLine("addressbook", "access answer not remembered");
    }
};

void AddressBook::setPermissionAnswerer(std::function<bool()> answerer) {
    auto& a = installedAnswerer();
    std::lock_guard l(a.mutex);
    a.answer = std::move(answerer);
}

std::shared_ptr<AddressBook> AddressBook::create(std::filesystem::path vcardFile) {
    if (vcardFile.empty()) vcardFile = settings::string("addressBook.vcardFile");
    // A relative path is taken from the home directory; an empty one stays empty, which people()
    // treats as an empty book.
    if (!vcardFile.empty() && vcardFile.is_relative()) vcardFile = paths::home() / vcardFile;
    auto access = std::make_shared<Access>();
    access->rememberedFile = paths::preferences() / "addressbook-access.json";
    // Only the exact word "granted" grants; a setting left out counts as refused.
    access->settingGrants = settings::string("addressBook.permission", "refused") == "granted";
    return std::shared_ptr<AddressBook>(new AddressBook(std::move(vcardFile), std::move(access)));
}

AddressBook::AddressBook(std::filesystem::path file, std::shared_ptr<Access> access)
    : file_(std::move(file)), access_(std::move(access)) {}

AddressBookAuthorization AddressBook::authorizationStatus() const {
    std::lock_guard l(access_->m);
    return access_->remembered();
}

void AddressBook::requestAccess(std::function<void(bool granted)> completion) {
    auto access = access_;
    {
        std::lock_guard l(access->m);
        // Queued before the check, so a caller who returns early is still answered by the worker
        // already running.
        access->waiting.push_back(std::move(completion));
        // One question at a time; later askers hear the same answer.
        if (access->asking) return;
        access->asking = true;
    }
    auto ask = answerer();
    std::thread([access, ask = std::move(ask)] {
        AddressBookAuthorization known;
        {
            std::lock_guard l(access->m);
            known = access->remembered();
        }
        bool granted;
        // A stored answer wins, and the answerer is not called.
        if (known != AddressBookAuthorization::NotDetermined) {
            granted = known == AddressBookAuthorization::Authorized;
        } else {
            // Runs without the lock, since the answerer may take long and other requests must be
            // able to queue meanwhile. The answer is stored before the callbacks run, so one that
            // calls people() finds it.
            granted = ask ? ask() : access->settingGrants;
            access->remember(granted);
        }
        std::vector<std::function<void(bool)>> callbacks;
        {
            std::lock_guard l(access->m);
            // Emptying the list and clearing the flag under one lock means a new request either
            // joins this batch or starts its own worker; none is left waiting.
            callbacks.swap(access->waiting);
            access->asking = false;
        }
        // Callbacks run on the worker thread with no lock held, so they may request access again.
        for (auto& cb : callbacks) {
            if (cb) cb(granted);
        }
    }).detach();
}

// Answers without waiting: nothing is returned while a question is open or an answerer would have
// to be asked.
std::optional<bool> AddressBook::knownAccess() {
    std::lock_guard l(access_->m);
    switch (access_->remembered()) {
    case AddressBookAuthorization::Authorized: return true;
    case AddressBookAuthorization::Denied:
    case AddressBookAuthorization::Restricted: return false;
    case AddressBookAuthorization::NotDetermined: break;
    }
    // A question in flight is the answerer's, or would be remembered twice.
    if (access_->asking || answerer()) return std::nullopt;
    // With no answerer the setting decides, and is stored just as the worker would store it.
    access_->remember(access_->settingGrants);
    return access_->settingGrants;
}

// Blocks the calling thread, so it must not be called from within the answerer, whose return it
// would be waiting for.
bool AddressBook::requestAccessAndWait() {
    struct Answer {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        bool granted = false;
    };
    // Shared with the callback, which may still be releasing the mutex when the waiting thread
    // returns.
    auto answer = std::make_shared<Answer>();
    requestAccess([answer](bool granted) {
        std::lock_guard l(answer->m);
        answer->granted = granted;
        answer->done = true;
        answer->cv.notify_all();
    });
    std::unique_lock l(answer->m);
    // The flag covers an answer that arrives before the wait begins, and spurious wakeups.
    answer->cv.wait(l, [&] { return answer->done; });
    return answer->granted;
}

Result<std::vector<AddressBookPerson>> AddressBook::people() {
    // Cleared first, so a call that fails does not leave the previous read's problems behind.
    problems_.clear();
    if (authorizationStatus() != AddressBookAuthorization::Authorized) {
        return Error(ErrorCode::PermissionDenied, "no access to the address book");
    }
    // No file configured means no people; a configured file that is absent is an error.
    if (file_.empty()) return std::vector<AddressBookPerson>{};
    if (!files::exists(file_)) return Error(ErrorCode::NotFound, "no address book at " + file_.string());
    auto text = files::read(file_);
    if (!text) return Error(ErrorCode::IoError, "cannot read the address book: " + text.error().message);
    auto contents = parseVCards(*text);
    // Entries that could not be parsed are logged and kept as problems, and the call still
    // succeeds with the rest.
    problems_ = std::move(contents.problems);
    for (const auto& p : problems_) {
        logLine("addressbook", "skipped an entry at line " + std::to_string(p.line) + ": " + p.reason);
    }
    return std::move(contents.persons);
}

}  // namespace platform::services
