#pragma once

#include "platform/foundation/Result.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform::services {

// Where a client keeps its secrets (the IM password, a session token): never the defaults or a
// file that holds other things. On the desktop that is the session's Secret Service (the
// keyring, through libsecret) when the session offers one; where it does not, an owner-only
// file ("Keychain/secrets.json" under the store's folder: the folder 0700, the file 0600), and
// the log says so once. A store belongs to one folder (a data folder, an IM client's folder):
// the same name in two folders is two secrets. Main thread.
class SecretStore final {
public:
    enum class Kind { SecretService, OwnerOnlyFile };

    // The data folder's store ($TESSARO_HOME/Library), made on first use; ProcessState::resetAll()
    // drops it (the next use reads $TESSARO_HOME again).
    static SecretStore& standard();
    // The store of `folder`.
    static std::shared_ptr<SecretStore> open(std::filesystem::path folder);

    // Which of the two a session gets: the Secret Service when the session has a bus and the
    // service answers on it (`serviceAnswers` is asked only then), else the owner-only file.
    // The process decides once, at its first store.
    static Kind choose(bool sessionBus, const std::function<bool()>& serviceAnswers);

    explicit SecretStore(std::filesystem::path folder);
    SecretStore(const SecretStore&) = delete;
    SecretStore& operator=(const SecretStore&) = delete;

    [[nodiscard]] Result<void> set(const std::string& name, const std::string& secret);
    // nullopt when nothing is kept under `name`; an error when the store cannot be read (the
    // Secret Service does not answer, or the file cannot be read: it is then left as it is, and
    // set() and remove() refuse to write over it).
    [[nodiscard]] Result<std::optional<std::string>> get(const std::string& name) const;
    [[nodiscard]] Result<void> remove(const std::string& name);

    Kind kind() const { return kind_; }
    const std::filesystem::path& folder() const { return folder_; }
    // The owner-only file (whether or not it exists yet); empty for the Secret Service.
    std::filesystem::path file() const;

private:
    std::filesystem::path folder_;
    Kind kind_;
};

}  // namespace platform::services
