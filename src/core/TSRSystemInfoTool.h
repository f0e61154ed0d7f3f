#pragma once

#include "core/TSRConnectionsElement.h"

#include "platform/foundation/Result.h"
#include "platform/services/AddressBookVCard.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The one place through which the client reads the logged-in user's session: keys of the
// user-defaults store, each read with a fixed fallback so that a caller always gets a text.
// Also the client version sent with every request, the invite addresses, the chat background
// path, reachability and a few device facts. Class methods only; main thread.
//
// Session keys: "login_userId" (fallback "100001"), "recent_login_userId", "login_vexmo_pwd"
// (fallback: the "im.defaultPassword" setting), "login_userNickName" ("tessaro"),
// "login_userVIPState" ("0"), "login_userAvatar" (the "site.noAvatarUrl" setting),
// "shortInviteUrl"<userId>, "userChatBgImage". A stored empty text is returned as stored.
namespace platform::ui {
class Image;
}

class TSRSystemInfoTool {
public:
    // Session.
    // Stores the id under "login_userId" and "recent_login_userId" and writes the store at once.
    static void setCurrentLoginUserId(const std::string& userId);
    static std::string getUserId();
    // Whether a user id is stored at all (getUserId answers its fallback otherwise).
    static bool hasLoginUserId();
    static std::string getUserNickName();
    static std::string getUserVIPState();
    static std::string getUserAvatarUrl();
    static std::string getUserEPwd();
    // The instant-messaging password is a secret: it is kept in the platform's secret store, and
    // the defaults hold only kEPwdKeptAside under "login_vexmo_pwd" (so that the key's presence
    // still tells that one is stored). Stores it; on failure neither place holds one.
    [[nodiscard]] static platform::Result<void> setUserEPwd(const std::string& ePwd);
    // The stored password without the fallback; nullopt when none is stored, or when the secret
    // store cannot be read now (logged; what it holds is left as it is).
    static std::optional<std::string> storedUserEPwd();
    // A password an earlier version kept in the clear in the defaults moves to the secret store
    // (called at launch; getUserEPwd does it too when it meets one).
    static void moveUserEPwdToSecretStore();
    static constexpr const char* kEPwdKeptAside = "(kept in the secret store)";
    // What a logout leaves behind: the login state, the instant-messaging password and the own
    // nickname, VIP state and avatar address are removed; the user ids stay, so the login
    // screen still offers the last one. Writes the store at once.
    static void endLoginSession();

    // Client and invitation.
    static std::string getClientVersion();
    // The user's invite page on the site ("site.baseUrl" setting) with the session user id.
    static std::string getUserInviteUrl();
    // The stored short invite address of the session user when present and not empty, else
    // the long one.
    static std::string getUserShortInviteUrl();
    // The short-invite key of the session user: "shortInviteUrl" followed by the user id.
    static std::string shortInviteUrlKey();
    // The file path of the bundle's "user_default_avatar.png".
    static std::string getUserDefaultAvatarUrl();
    // The chat background: one path for the whole installation, whoever is logged in.
    static constexpr const char* kChatBackgroundKey = "userChatBgImage";
    static void setChatBackgroundImagePath(const std::string& path);
    // The own avatar file of the session user (the user's folder is made when missing), else
    // the bundle image "user_default_avatar.png".
    static std::shared_ptr<platform::ui::Image> getUserAvatarImage();
    // "user_default_avatar.png", loaded once and kept in the image cache.
    static std::shared_ptr<platform::ui::Image> getUserDefaultAvatarImage();
    // The image at the stored background path, else the bundle image "chat_bg_default.jpg".
    static std::shared_ptr<platform::ui::Image> getChatBackgroundImage();
    // Removes the image cached under the address from the remote-image loader's memory and
    // disk caches; nothing for a missing or empty address.
    static void deleteUserAvatarInCacheWithUserAvatarUrl(const std::optional<std::string>& avatarUrl);

    // Address book: the contacts with a valid mobile number, blocking until the user has
    // answered the permission request; empty when access is refused. Stores the count under
    // "addressBook_connections_total_num".
    static std::vector<TSRConnectionsElement> getAllContactsInAddressBook();
    // The same without holding the main thread: the permission is asked, and the book read and
    // turned into records, off the main thread. `completion` runs once, on the main thread, with
    // the records (their count stored as above first), or with PermissionDenied when access is
    // refused (at the prompt or before) or the address book's read error; nothing is stored then.
    using ContactsCompletion = std::function<void(platform::Result<std::vector<TSRConnectionsElement>>)>;
    static void loadAllContactsInAddressBook(ContactsCompletion completion);
    // The records of the persons that have a first or last name and a mobile number labelled
    // mobile, main or iPhone that passes validateMobile once cleaned (the first such number),
    // in the book's order. Any thread.
    static std::vector<TSRConnectionsElement> contactsFromAddressBookPeople(
        const std::vector<platform::services::AddressBookPerson>& people);

    // Reachability and device facts.
    // 0 not reachable, 1 through a mobile network, 2 through Wi-Fi or a wired network.
    static int getCurrentNetworkStatus();
    static bool determineNetworkStatus();
    static std::string getOperationSystemVersion();
    static std::string getPlatform();
    static std::string getMacAddress();
    static std::string report_memery();
    static std::string getPreferredLanguage();
};
