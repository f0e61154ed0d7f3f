/*
 * Keeps named secrets for one folder, either as libsecret items or as one JSON object in an
 * owner-only file. decidedKind() picks the backend once for the process and the constructor copies
 * it into kind_, on which set(), get() and remove() then branch. In the service an item is found
 * by its folder key and name; in the file, each call loads the whole object through readFile(),
 * and a change writes it back whole. Backend failures come back as Error results, while a name
 * that is not kept is no error.
 */
#include "platform/services/SecretStore.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/KeptFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/ProcessState.h"

#include <libsecret/secret.h>

#include <cstdlib>
#include <mutex>
#include <sys/stat.h>

namespace platform::services {

namespace {

// The Secret Service's items of this client: one per folder and name.
const SecretSchema* schema() {
    // The schema name takes part in matching, so changing it would hide the items already stored.
    // The entry with a null name ends the attribute list.
    static const SecretSchema s = {"org.tessaro.Secret",
                                   SECRET_SCHEMA_NONE,
                                   {{"folder", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {"name", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                   0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &s;
}

// Takes over the error: its text is copied before the free, and the caller must not use the
// pointer afterwards.
std::string takeMessage(GError* error) {
    std::string message = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    return message;
}

// Whether the session's Secret Service answers: a look-up of nothing fails only without one.
bool secretServiceAnswers() {
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync(schema(), nullptr, &error, "folder", "", "name", "", nullptr);
    if (found) secret_password_free(found);
    // Finding nothing is an answer too: the look-up then returns null and leaves error unset, so
    // error alone decides.
    if (!error) return true;
    logLine("secrets", "the session's Secret Service does not answer: " + takeMessage(error));
    return false;
}

struct Choice {
    std::mutex m;
    std::optional<SecretStore::Kind> kind;
};

SecretStore::Kind decidedKind() {
    // The reset empties the Choice in place, so the static reference stays valid and the next
    // store decides anew.
    static Choice& choice = ProcessState::keep("services.secretStoreKind", new Choice, [](Choice& c) {
        std::lock_guard l(c.m);
        c.kind.reset();
    });
    // Held across the look-up, so that threads arriving together wait for one decision instead of
    // each asking the service.
    std::lock_guard l(choice.m);
    if (!choice.kind) {
        const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        // An unset and an empty bus address both count as no bus.
        choice.kind = SecretStore::choose(bus && *bus, secretServiceAnswers);
        if (*choice.kind == SecretStore::Kind::OwnerOnlyFile)
            logLine("secrets", "no Secret Service in this session: secrets are kept in owner-only files "
                               "(Keychain/secrets.json, readable by this user alone)");
    }
    return *choice.kind;
}

// Gives different spellings of a folder one key: with no links involved, /data/a/../b and /data/b
// both become /data/b. weakly_canonical() also takes a folder that does not exist yet; when it
// fails, the path as given is normalised by its text alone.
std::string folderKey(const std::filesystem::path& folder) {
    std::error_code ec;
    auto canonical = std::filesystem::weakly_canonical(folder, ec);
    return (ec ? folder : canonical).lexically_normal().string();
}

// The owner-only file's secrets. A damaged file (not a JSON object, or holding a secret that is
// not text) is set aside and one log line names the copy; the secrets it held as text are kept
// and written back in its place, so that a damaged one never takes them with it (when that write
// fails they stay in the copy alone, and the log says so). One that could not be read (a passing
// fault, such as too many open files), or could not be set aside, is an error: nothing is
// written over it.
Result<nlohmann::json> readFile(KeptFile& kept) {
    // Stays an empty object when there is no file yet, so the first set() starts from it.
    nlohmann::json secrets = nlohmann::json::object();
    const auto found = kept.read(
        [&](const Json& document, std::vector<std::string>& damage) {
            for (const auto& [name, value] : document.items()) {
                // For {"a":"x","b":5}, a is kept and b is reported as damage.
                if (value.is_string()) secrets[name] = value;
                else damage.push_back(name + " is not text");
            }
        },
        "what could not be read of it is gone");
    // Going on with an empty object here would let set() write a file holding one name over all
    // the others.
    if (found == KeptFile::Found::Unread)
        return Error(ErrorCode::IoError, kept.path().string() + " could not be read");
    if (found == KeptFile::Found::Damaged && kept.setAside().empty())
        return Error(ErrorCode::IoError, "the damaged " + kept.path().string() + " could not be set aside");
    if (found == KeptFile::Found::Damaged && !secrets.empty()) {
        // A failed write is logged and not returned: the caller still gets the secrets that were
        // read.
        if (auto written = kept.write(secrets.dump(), files::Access::OwnerOnly); !written)
            logLine("secrets", "the secrets of " + kept.path().string() + " that could be read are kept in " +
                                   kept.setAside().filename().string() + " alone: " + written.error().message);
    }
    return secrets;
}

}  // namespace

SecretStore::Kind SecretStore::choose(bool sessionBus, const std::function<bool()>& serviceAnswers) {
    return sessionBus && serviceAnswers() ? Kind::SecretService : Kind::OwnerOnlyFile;
}

// The reference lasts only while something holds that store: a changed home or a reset lets go of
// it here, so call this again rather than keep the reference.
SecretStore& SecretStore::standard() {
    struct Standard {
        std::mutex m;
        std::shared_ptr<SecretStore> store;
    };
    static Standard& kept = ProcessState::keep("services.secretStore", new Standard, [](Standard& s) {
        std::lock_guard l(s.m);
        s.store.reset();
    });
    std::lock_guard l(kept.m);
    const auto folder = paths::home() / "Library";
    if (!kept.store || kept.store->folder() != folder) kept.store = open(folder);
    return *kept.store;
}

std::shared_ptr<SecretStore> SecretStore::open(std::filesystem::path folder) {
    return std::make_shared<SecretStore>(std::move(folder));
}

// The first store made may wait here for the Secret Service to answer. A store keeps its kind for
// life, even when a reset makes the process decide again.
SecretStore::SecretStore(std::filesystem::path folder) : folder_(std::move(folder)), kind_(decidedKind()) {}

std::filesystem::path SecretStore::file() const {
    return kind_ == Kind::OwnerOnlyFile ? folder_ / "Keychain" / "secrets.json" : std::filesystem::path();
}

Result<void> SecretStore::set(const std::string& name, const std::string& secret) {
    if (kind_ == Kind::SecretService) {
        GError* error = nullptr;
        const std::string label = "tessaro " + name;
        const std::string folder = folderKey(folder_);
        // Folder and name identify the item, so storing the same pair again replaces its secret;
        // the label is for people to read.
        if (!secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), nullptr,
                                        &error, "folder", folder.c_str(), "name", name.c_str(), nullptr))
            return Error(ErrorCode::IoError, "the Secret Service did not keep " + name + ": " + takeMessage(error));
        return {};
    }
    const auto path = file();
    TSR_TRY(files::createDirectories(path.parent_path()));
    // Only its owner may look into the folder, whatever made it.
    if (::chmod(path.parent_path().c_str(), 0700) != 0)
        return Error(ErrorCode::PermissionDenied, "cannot make " + path.parent_path().string() + " private");
    KeptFile kept(path, "secrets", KeptFile::Audience::Person);
    auto secrets = readFile(kept);
    if (!secrets) return secrets.error();
    (*secrets)[name] = secret;
    return kept.write(secrets->dump(), files::Access::OwnerOnly);
}

Result<std::optional<std::string>> SecretStore::get(const std::string& name) const {
    if (kind_ == Kind::SecretService) {
        GError* error = nullptr;
        const std::string folder = folderKey(folder_);
        gchar* found = secret_password_lookup_sync(schema(), nullptr, &error, "folder", folder.c_str(), "name",
                                                   name.c_str(), nullptr);
        // Checked before found, because null without an error means that nothing is kept under the
        // name.
        if (error) {
            if (found) secret_password_free(found);
            return Error(ErrorCode::IoError, "the Secret Service did not answer for " + name + ": " + takeMessage(error));
        }
        if (!found) return std::optional<std::string>();
        std::string secret = found;
        secret_password_free(found);
        return std::optional<std::string>(std::move(secret));
    }
    // Although const, this can change the disk: readFile() sets a damaged file aside and may write
    // the readable secrets back.
    KeptFile kept(file(), "secrets", KeptFile::Audience::Person);
    auto secrets = readFile(kept);
    if (!secrets) return secrets.error();
    return json::text(*secrets, name);
}

Result<void> SecretStore::remove(const std::string& name) {
    if (kind_ == Kind::SecretService) {
        GError* error = nullptr;
        const std::string folder = folderKey(folder_);
        // The returned flag is not used: false without an error means that no item matched, which
        // counts as removed.
        secret_password_clear_sync(schema(), nullptr, &error, "folder", folder.c_str(), "name", name.c_str(), nullptr);
        if (error) return Error(ErrorCode::IoError, "the Secret Service did not forget " + name + ": " + takeMessage(error));
        return {};
    }
    KeptFile kept(file(), "secrets", KeptFile::Audience::Person);
    auto secrets = readFile(kept);
    if (!secrets) return secrets.error();
    // A name that was not there leaves the file unwritten and is a success, as with the service.
    if (secrets->erase(name) == 0) return {};
    return kept.write(secrets->dump(), files::Access::OwnerOnly);
}

}  // namespace platform::services
