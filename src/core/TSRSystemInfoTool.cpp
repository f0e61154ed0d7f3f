/*
 * Keeps the login session in the user defaults and the secret store, and answers invite addresses,
 * images, network and device facts, and address-book contacts. The password has three places that
 * must change together: a marker in the defaults, the secret itself in the secret store, and a
 * copy in memory for a run in which the store refused it. setUserEPwd, storedUserEPwd and
 * endLoginSession keep those places in step. Both address-book readers build their records with
 * contactsFromAddressBookPeople; one blocks and answers an empty list on failure, the other passes
 * the error to its completion.
 */
#include "core/TSRSystemInfoTool.h"

#include "core/TSRFileManagerTools.h"
#include "core/TSRStringTools.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/AddressBook.h"
#include "platform/ui/Image.h"
#include "platform/services/RemoteImageLoader.h"
#include "platform/services/SecretStore.h"

#include <fmt/format.h>

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

constexpr const char* kLoginUserId = "login_userId";
constexpr const char* kRecentLoginUserId = "recent_login_userId";
constexpr const char* kLoginStatus = "login_status";
// Names two entries: in the defaults it holds the marker, in the secret store the password itself.
constexpr const char* kLoginPassword = "login_vexmo_pwd";
constexpr const char* kLoginNickName = "login_userNickName";
constexpr const char* kLoginVIPState = "login_userVIPState";
constexpr const char* kLoginAvatar = "login_userAvatar";

std::string stored(const char* key, const std::string& fallback) {
    auto v = platform::UserDefaults::standard().string(key);
    return v ? *v : fallback;
}

// The password this run's login was given when the secret store could not keep it (a store that
// cannot be read is left as it is): held for this run alone, never written anywhere, so that the
// member still logs in to the instant-messaging service; a later run asks for a login again.
std::optional<std::string>& unkeptEPwd() {
    // The reset function empties the optional in place, so the static reference stays usable after
    // a reset.
    static auto& kept = platform::ProcessState::keep("session.unkeptEPwd", new std::optional<std::string>,
                                                     [](std::optional<std::string>& p) { p.reset(); });
    return kept;
}

}  // namespace

void TSRSystemInfoTool::setCurrentLoginUserId(const std::string& userId) {
    auto& defaults = platform::UserDefaults::standard();
    defaults.setString(kLoginUserId, userId);
    defaults.setString(kRecentLoginUserId, userId);
    // A failed write is logged and the caller is not told; the same holds for the other
    // synchronize calls below.
    if (auto r = defaults.synchronize(); !r) platform::logLine("session", r.error().message);
}

std::string TSRSystemInfoTool::getUserId() { return stored(kLoginUserId, "100001"); }

bool TSRSystemInfoTool::hasLoginUserId() {
    const auto id = platform::UserDefaults::standard().string(kLoginUserId);
    // An empty stored id counts as not logged in here, although getUserId would return that empty
    // text and not its fallback.
    return id && !id->empty();
}

std::string TSRSystemInfoTool::getUserNickName() { return stored(kLoginNickName, "tessaro"); }

std::string TSRSystemInfoTool::getUserVIPState() { return stored(kLoginVIPState, "0"); }

std::string TSRSystemInfoTool::getUserAvatarUrl() {
    return stored(kLoginAvatar, platform::settings::string("site.noAvatarUrl"));
}

std::string TSRSystemInfoTool::getUserEPwd() {
    // The default also stands in when the secret store cannot be read. A caller that must tell a
    // real password from the default asks storedUserEPwd.
    return storedUserEPwd().value_or(platform::settings::string("im.defaultPassword"));
}

platform::Result<void> TSRSystemInfoTool::setUserEPwd(const std::string& ePwd) {
    auto& defaults = platform::UserDefaults::standard();
    // The secret store is written before the marker, so the marker is not set for a password the
    // store has refused.
    if (auto kept = platform::services::SecretStore::standard().set(kLoginPassword, ePwd); !kept) {
        platform::logLine("session", "the instant-messaging password is not kept, this run holds it: " +
                                         kept.error().message);
        // A marker left from an earlier password would send storedUserEPwd to the secret store.
        // With the key gone, it answers with the copy held in memory.
        defaults.remove(kLoginPassword);
        unkeptEPwd() = ePwd;
        return kept;
    }
    // The secret store now has the newest password, so a copy held from an earlier failure is out
    // of date.
    unkeptEPwd().reset();
    defaults.setString(kLoginPassword, kEPwdKeptAside);
    return {};
}

// The defaults entry decides the source: no entry means the copy in memory, if there is one; the
// marker means the secret store; any other text is itself the password, still in the clear.
std::optional<std::string> TSRSystemInfoTool::storedUserEPwd() {
    auto marker = platform::UserDefaults::standard().string(kLoginPassword);
    if (!marker) return unkeptEPwd();
    if (*marker != kEPwdKeptAside) {
        // The move overwrites or restores the defaults entry, but `marker` was read before it, so
        // the caller gets the password whether or not the move succeeds.
        moveUserEPwdToSecretStore();
        return marker;
    }
    auto kept = platform::services::SecretStore::standard().get(kLoginPassword);
    if (!kept) {
        platform::logLine("session", "the instant-messaging password cannot be read: " + kept.error().message);
        return std::nullopt;
    }
    return *kept;
}

void TSRSystemInfoTool::moveUserEPwdToSecretStore() {
    auto& defaults = platform::UserDefaults::standard();
    auto clear = defaults.string(kLoginPassword);
    // With no entry or just the marker there is nothing to move, so this can be called repeatedly,
    // at launch and on each read.
    if (!clear || *clear == kEPwdKeptAside) return;
    // Kept in the clear until the secret store has it.
    if (!setUserEPwd(*clear)) {
        // setUserEPwd removed the entry when it failed, so the text is put back; otherwise the
        // password would be lost at the end of this run. The next call tries the move again.
        defaults.setString(kLoginPassword, *clear);
        return;
    }
    // Written at once so that the marker replaces the clear text in the saved defaults as well.
    if (auto r = defaults.synchronize(); !r) platform::logLine("session", r.error().message);
}

void TSRSystemInfoTool::endLoginSession() {
    auto& defaults = platform::UserDefaults::standard();
    // Without this, storedUserEPwd would find no entry in the defaults and hand out the password
    // of the session that has ended.
    unkeptEPwd().reset();
    for (const char* key : {kLoginStatus, kLoginPassword, kLoginNickName, kLoginVIPState, kLoginAvatar}) {
        defaults.remove(key);
    }
    // If this removal fails, storedUserEPwd still does not reach the old secret, because the
    // marker that leads to it was removed above.
    if (auto r = platform::services::SecretStore::standard().remove(kLoginPassword); !r)
        platform::logLine("session", r.error().message);
    if (auto r = defaults.synchronize(); !r) platform::logLine("session", r.error().message);
}

std::string TSRSystemInfoTool::getClientVersion() { return platform::bundle::shortVersionString(); }

std::string TSRSystemInfoTool::getUserInviteUrl() {
    std::string base = platform::settings::string("site.baseUrl");
    // The slash is added just when it is missing, so the setting may be written with or without
    // one. An empty setting stays empty, and the result then begins with "home.php".
    if (!base.empty() && base.back() != '/') base.push_back('/');
    return base + "home.php?mod=space&uid=" + getUserId() + "&do=profile&mobile=2&invite=1&download=1";
}

// The user id is part of the key so that one user's short address is not handed out for the next
// one who logs in on this device.
std::string TSRSystemInfoTool::shortInviteUrlKey() { return "shortInviteUrl" + getUserId(); }

std::string TSRSystemInfoTool::getUserShortInviteUrl() {
    auto v = platform::UserDefaults::standard().string(shortInviteUrlKey());
    if (v && !v->empty()) return *v;
    return getUserInviteUrl();
}

std::string TSRSystemInfoTool::getUserDefaultAvatarUrl() {
    return platform::bundle::pathForResource("user_default_avatar", "png").string();
}

void TSRSystemInfoTool::setChatBackgroundImagePath(const std::string& path) {
    platform::UserDefaults::standard().setString(kChatBackgroundKey, path);
}

std::shared_ptr<platform::ui::Image> TSRSystemInfoTool::getUserAvatarImage() {
    // A missing path and a file that does not load both end at the bundled image.
    if (auto path = TSRFileManagerTools::pathForCurrentLoginUserAvatar()) {
        if (auto image = platform::ui::Image::fromFile(*path, 1)) return image;
    }
    return platform::ui::Image::named("user_default_avatar.png");
}

std::shared_ptr<platform::ui::Image> TSRSystemInfoTool::getUserDefaultAvatarImage() {
    // The named cache keeps it: one image for as long as the application's cache lives, and no
    // copy of our own that would outlive a reset of it.
    return platform::ui::Image::named("user_default_avatar.png");
}

std::shared_ptr<platform::ui::Image> TSRSystemInfoTool::getChatBackgroundImage() {
    if (auto path = platform::UserDefaults::standard().string(kChatBackgroundKey)) {
        // When the file does not load, the stored path is kept: the default shows for now, and the
        // next call tries the file again.
        if (auto image = platform::ui::Image::fromFile(*path, 1)) return image;
    }
    return platform::ui::Image::named("chat_bg_default.jpg");
}

int TSRSystemInfoTool::getCurrentNetworkStatus() {
    // Reachability is a routing question: an interface other than loopback that is up and has
    // an address can reach the outside; no packet is sent to find out.
    ifaddrs* list = nullptr;
    // If the interfaces cannot be listed, the answer is the same as for no network.
    if (::getifaddrs(&list) != 0) return 0;
    int status = 0;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        // getifaddrs may list an entry with a null address, so that is tested before the family is
        // read below.
        if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP) || !(a->ifa_flags & IFF_RUNNING)) {
            continue;
        }
        // An interface has one entry per address, including link-level ones. Those are passed
        // over, since just an IPv4 or IPv6 address counts.
        const int family = a->ifa_addr->sa_family;
        if (family == AF_INET || family == AF_INET6) {
            status = 2;
            // One match settles the answer; leaving by break and not by return lets the list be
            // freed.
            break;
        }
    }
    ::freeifaddrs(list);
    return status;
}

bool TSRSystemInfoTool::determineNetworkStatus() {
    const int s = getCurrentNetworkStatus();
    return s == 1 || s == 2;
}

std::string TSRSystemInfoTool::getOperationSystemVersion() {
    utsname u{};
    double v = 0;
    // strtod stops at the first character that does not continue the number: release "5.15.0" is
    // read as 5.15 and returned as "5.150000". If uname fails, the result is "0.000000".
    if (::uname(&u) == 0) v = std::strtod(u.release, nullptr);
    return fmt::format("{:f}", v);
}

std::string TSRSystemInfoTool::getPlatform() {
    utsname u{};
    if (::uname(&u) != 0) return {};
    return u.machine;
}

// On failure the returned text is an error message and not an empty string, so a non-empty answer
// is no proof of an address.
std::string TSRSystemInfoTool::getMacAddress() {
    // The device identifier is answered, never logged.
    if (::if_nametoindex("en0") == 0) {
        platform::logLine("device", "Error: if_nametoindex failure");
        return "if_nametoindex failure";
    }
    std::ifstream in("/sys/class/net/en0/address");
    std::string text;
    // This fails for a file that cannot be opened as well as for an empty one; the extraction also
    // drops the line end.
    if (!(in >> text)) {
        platform::logLine("device", "Error: sysctl msgBuffer failure");
        return "sysctl msgBuffer failure";
    }
    unsigned b[6] = {};
    // Fewer than six parsed parts means the text has another form, and the remaining zeros in b
    // must not be shown as an address.
    if (std::sscanf(text.c_str(), "%x:%x:%x:%x:%x:%x", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]) != 6) {
        platform::logLine("device", "Error: sysctl msgBuffer failure");
        return "sysctl msgBuffer failure";
    }
    // The parts are upper case and not padded: "0a" comes out as "A" and "00" as "0".
    return fmt::format("{:X}-{:X}-{:X}-{:X}-{:X}-{:X}", b[0], b[1], b[2], b[3], b[4], b[5]);
}

std::string TSRSystemInfoTool::report_memery() {
    std::ifstream in("/proc/self/statm");
    long long pages = 0, resident = 0;
    // The first two fields of statm are the total and the resident size, both counted in pages;
    // the first is read just to get to the second.
    if (!(in >> pages >> resident)) return "";
    const long long bytes = resident * ::sysconf(_SC_PAGESIZE);
    // The shift gives whole KiB and the division MiB. With 4096-byte pages, 2560 resident pages
    // are 10485760 bytes, or 10240 KiB, returned as "10.00 M".
    const double mb = static_cast<double>(bytes >> 10) / 1024.0;
    platform::logLine("device", fmt::format("Memory used: {:f}M", mb));
    return fmt::format("Memory used: {:.2f} M", mb);
}

std::string TSRSystemInfoTool::getPreferredLanguage() {
    auto languages = platform::UserDefaults::standard().array("AppleLanguages");
    // The stored value can have any shape, so its type and size are checked before the first
    // element is read.
    if (languages.is_array() && !languages.empty() && languages[0].is_string()) return languages[0].get<std::string>();
    return {};
}

namespace {

std::string trimmed(const std::string& s) {
    const char* ws = " \t\n\r\v\f";
    const auto first = s.find_first_not_of(ws);
    // Text made of blanks alone ends here. Past this point a non-blank character exists, so
    // find_last_not_of must find one too.
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(ws);
    return s.substr(first, last - first + 1);
}

bool isMobileLabel(const std::string& label) {
    return label == platform::services::kPhoneLabelMobile || label == platform::services::kPhoneLabelMain ||
           label == platform::services::kPhoneLabelIPhone;
}

}  // namespace

std::vector<TSRConnectionsElement> TSRSystemInfoTool::contactsFromAddressBookPeople(
    const std::vector<platform::services::AddressBookPerson>& people) {
    std::vector<TSRConnectionsElement> result;
    for (const auto& person : people) {
        const std::string first = person.firstName.value_or("");
        const std::string last = person.lastName.value_or("");
        std::optional<std::string> number;
        for (const auto& phone : person.phones) {
            if (!isMobileLabel(phone.label)) continue;
            // Cleaning comes before the test because validateMobile refuses separators:
            // "138-0000-0000" passes as "13800000000". A leading "+" is not removed, so such a
            // number is passed over.
            auto cleaned = TSRStringTools::processPhoneStr(phone.number);
            if (TSRStringTools::validateMobile(cleaned)) {
                number = cleaned;
                break;
            }
        }
        // A person without a usable number gives no record, so the result can be shorter than the
        // book.
        if (!number) continue;
        if (first.empty() && last.empty()) continue;
        // A missing or empty company or job becomes a single space, so these fields are not empty
        // in a record.
        const auto orBlank = [](const std::optional<std::string>& v) { return v && !v->empty() ? *v : std::string(" "); };
        TSRConnectionsElement e;
        // The last name comes first. When one of the two is missing, trimming takes off the
        // joining space: "A" and "" give "A", not "A ".
        e.contactName = trimmed(last + " " + first);
        e.mobileNumber = number;
        e.userIndustry = "";
        e.userCompany = orBlank(person.organization);
        e.userJob = orBlank(person.jobTitle);
        result.push_back(std::move(e));
    }
    return result;
}

std::vector<TSRConnectionsElement> TSRSystemInfoTool::getAllContactsInAddressBook() {
    auto book = platform::services::AddressBook::create();
    // The answer comes on a worker thread, so waiting here cannot hold up the one who answers.
    if (!book->requestAccessAndWait()) return {};
    auto people = book->people();
    // A read error gives the same empty list as a refusal, and in both cases the count stored
    // earlier stays as it was.
    if (!people) {
        platform::logLine("addressbook", people.error().message);
        return {};
    }
    auto result = contactsFromAddressBookPeople(*people);
    platform::UserDefaults::standard().setInteger("addressBook_connections_total_num",
                                                  static_cast<long long>(result.size()));
    return result;
}

void TSRSystemInfoTool::loadAllContactsInAddressBook(ContactsCompletion completion) {
    using Contacts = platform::Result<std::vector<TSRConnectionsElement>>;
    auto book = platform::services::AddressBook::create();
    // The shared end of success, refusal and read error: it logs or stores the count before
    // calling completion, so completion already finds the new count in the defaults.
    auto finish = [completion = std::move(completion)](Contacts contacts) mutable {
        if (!contacts) platform::logLine("addressbook", contacts.error().message);
        else platform::UserDefaults::standard().setInteger("addressBook_connections_total_num",
                                                           static_cast<long long>(contacts->size()));
        completion(std::move(contacts));
    };
    // The reading, which takes a while for a large book, runs on a worker; the caller hears on
    // the main thread.
    auto read = [book, finish = std::move(finish)](bool granted) mutable {
        // `finish` is moved on from step to step, so `read` serves a single answer; a second call
        // would find it moved from. `book` is captured because the reading can run after this
        // function has returned.
        platform::DispatchQueue::global()->async([book, granted, finish = std::move(finish)]() mutable {
            // Refusal is the starting value and stands unless access was granted; then the records
            // or the read error replace it.
            Contacts contacts = platform::Error(platform::ErrorCode::PermissionDenied, "no access to the address book");
            if (granted) {
                auto people = book->people();
                if (people) contacts = contactsFromAddressBookPeople(*people);
                else contacts = people.error();
            }
            platform::DispatchQueue::main()->async(
                [finish = std::move(finish), contacts = std::move(contacts)]() mutable { finish(std::move(contacts)); });
        });
    };
    // An answer already given needs nobody; a person's comes on the answerer's thread.
    if (auto known = book->knownAccess()) read(*known);
    else book->requestAccess(std::move(read));
}

void TSRSystemInfoTool::deleteUserAvatarInCacheWithUserAvatarUrl(const std::optional<std::string>& avatarUrl) {
    if (!avatarUrl || avatarUrl->empty()) return;
    // Once removed, the old picture can no longer be served from the cache when the same address
    // is loaded again.
    platform::services::RemoteImageLoader::shared().removeImage(*avatarUrl);
}
