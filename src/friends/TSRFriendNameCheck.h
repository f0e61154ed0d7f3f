#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/services/ImChatManagerDelegate.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform::im {
class ImChatManager;
class ImMessage;
}  // namespace platform::im

// Keeps the friend store's nicknames and pictures in step with the friends' own. A message may
// claim any name and any picture, so what a friend's message says of the friend is never shown
// as it stands: when its name or its picture differs from what the friend store keeps, the server
// is asked for that friend's profile ("member" "getinfo"), once per name and picture a friend's
// messages give (again only after an ask that got no answer, or whose answer the store could not
// take, or one whose member logged out before it came); the profile reply writes the server's
// name into the store, and the check writes the server's picture. When that changes the stored
// name or picture, kFriendChangedNotification is posted with the friend's user id as its value,
// so that the conversation list and an open chat show it, the lists and pickers read it from the
// store, and the next message records it.
//
// While it watches the instant-messaging client it hears every message received; the
// conversation list also tells it what the peers' latest messages give. Only users the friend
// store holds are asked about, only while a member is logged in, and an answer that comes once
// another member (or nobody) is logged in changes nothing (MemberScope). One per process (dropped
// by ProcessState::resetAll()); main thread.
class TSRFriendNameCheck final : public platform::im::ImChatManagerDelegate,
                                 public std::enable_shared_from_this<TSRFriendNameCheck> {
public:
    static constexpr const char* kFriendChangedNotification = "TSRFriendChangedNotification";
    // The service's own account: its name is the client's, not a friend's.
    static constexpr const char* kSystemAccount = "admin";

    // A user's name and picture address: what a message claims, or what the server holds.
    struct Identity {
        std::optional<std::string> name;
        std::optional<std::string> avatar;
    };

    // Whether a picture address a message names may be shown or asked about: only one on the
    // service's own site (the setting "site.baseUrl").
    static bool isServiceAvatar(const std::string& url);

    static std::shared_ptr<TSRFriendNameCheck> shared();

    TSRFriendNameCheck() = default;
    TSRFriendNameCheck(const TSRFriendNameCheck&) = delete;
    TSRFriendNameCheck& operator=(const TSRFriendNameCheck&) = delete;
    ~TSRFriendNameCheck() override;

    // Hears the messages `chatManager` receives from now on (once, however often it is called).
    void watch(platform::im::ImChatManager& chatManager);

    // A message of `userId` says this of its sender; an empty name or picture, or a picture from
    // another site than the service's, says nothing.
    void notice(const std::string& userId, const Identity& claimed);
    // What a one-to-one message received from a peer says of its sender ("userNickName" and
    // "userAvatar" of its extension), if anything.
    void noticeMessage(const platform::im::ImMessage& message);

    // The asks waiting for their answer.
    std::size_t pendingCount() const { return asks_.size(); }

    // ImChatManagerDelegate.
    void didReceiveMessage(const std::shared_ptr<platform::im::ImMessage>& message) override;
    void didFinishedReceiveOfflineMessages(
        const std::vector<std::shared_ptr<platform::im::ImMessage>>& offlineMessages) override;

private:
    class Ask;
    // `gotAnswer`: the server answered (whatever it said), rather than no answer coming;
    // `server`: what a profile it gave holds.
    void answered(const std::string& key, bool gotAnswer, const std::optional<Identity>& server);
    // A member logged in or out: the asks on their way are given up, and asked again at the
    // next message that claims the same (their answers reach nobody).
    void membersChanged();

    // Asked about (or being asked about): the logged-in user, the friend and what was claimed.
    std::set<std::string> asked_;
    std::map<std::string, std::shared_ptr<Ask>> asks_;
    std::weak_ptr<platform::im::ImChatManager> watched_;
    platform::ObserverToken members_;
};
