#pragma once

#include "platform/foundation/Result.h"
#include "platform/services/AddressBookVCard.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::services {

enum class AddressBookAuthorization { NotDetermined, Restricted, Denied, Authorized };

// The phone's address book: persons read from a vCard file ("addressBook.vcardFile" in the
// settings, relative to $TESSARO_HOME when not absolute), behind an access permission.
//
// The permission is asked once and the answer remembered (Library/Preferences/
// addressbook-access.json). Whoever answers (the "answerer": by default the setting
// "addressBook.permission", "granted" or "refused", refused when unset) runs on a worker thread
// of its own, never on the main thread, so a caller that blocks the main thread in
// requestAccessAndWait() cannot deadlock it.
//
// Thread: create() on the main thread (it reads the settings); people() on any one thread at a
// time (a large book is read off the main thread); the access calls from any thread.
class AddressBook {
public:
    // `vcardFile` empty: the file named in the settings.
    static std::shared_ptr<AddressBook> create(std::filesystem::path vcardFile = {});
    // Tests and the desktop's prompt: who answers the access request, on a worker thread. Empty
    // restores the setting's answer, as ProcessState::resetAll() does. Process-wide.
    static void setPermissionAnswerer(std::function<bool()> answerer);

    AddressBookAuthorization authorizationStatus() const;
    // Asks for access (the remembered answer, else the answerer). `completion` runs once on a
    // worker thread, never on the caller's.
    void requestAccess(std::function<void(bool granted)> completion);
    // Asks and waits without limit for the answer.
    bool requestAccessAndWait();
    // The answer when nobody has to be asked: the remembered one, or, while no answerer is
    // installed, the setting's (remembered from now on, as an answer is). nullopt when the
    // answerer must be asked through requestAccess(). Returns at once, on the caller's thread.
    std::optional<bool> knownAccess();

    // The persons in stored order. PermissionDenied without access; NotFound or IoError when the
    // file is missing or unreadable. Broken entries are skipped and listed in problems().
    Result<std::vector<AddressBookPerson>> people();
    const std::vector<AddressBookProblem>& problems() const { return problems_; }

    const std::filesystem::path& file() const { return file_; }

private:
    struct Access;
    AddressBook(std::filesystem::path file, std::shared_ptr<Access> access);

    std::filesystem::path file_;
    std::shared_ptr<Access> access_;
    std::vector<AddressBookProblem> problems_;
};

}  // namespace platform::services
