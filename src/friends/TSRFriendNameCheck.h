#pragma once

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

// Keeps the friend store's nicknames in step with the friends' own. A message may claim any name,
// so what a friend's message calls the friend is never shown as it stands: when it differs from
// the nickname the friend store keeps, the server is asked for that friend's profile ("member"
// "getinfo"), once per name a friend's messages give (again only after an ask that got no
// answer, or whose answer the store could not take), and the profile reply writes the server's
// name into the store. When that changes a
// stored nickname, kFriendNameChangedNotification is posted with the friend's user id as its
// value, so that the conversation list and an open chat show it and the next message records it.
//
// While it watches the instant-messaging client it hears every message received; the
// conversation list also tells it the names the peers' latest messages give. Only users the
// friend store holds are asked about, and an answer that comes once another member (or nobody)
// is logged in changes nothing. One per process (dropped by ProcessState::resetAll()); main thread.
class TSRFriendNameCheck final : public platform::im::ImChatManagerDelegate,
                                 public std::enable_shared_from_this<TSRFriendNameCheck> {
public:
    static constexpr const char* kFriendNameChangedNotification = "TSRFriendNameChangedNotification";
    // The service's own account: its name is the client's, not a friend's.
    static constexpr const char* kSystemAccount = "admin";

    static std::shared_ptr<TSRFriendNameCheck> shared();

    TSRFriendNameCheck() = default;
    TSRFriendNameCheck(const TSRFriendNameCheck&) = delete;
    TSRFriendNameCheck& operator=(const TSRFriendNameCheck&) = delete;
    ~TSRFriendNameCheck() override;

    // Hears the messages `chatManager` receives from now on (once, however often it is called).
    void watch(platform::im::ImChatManager& chatManager);

    // A message of `userId` calls its sender `claimedName`.
    void noticeName(const std::string& userId, const std::string& claimedName);
    // The name a one-to-one message received from a peer gives its sender ("userNickName" of its
    // extension), if any.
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
    // `serverName`: the nickname a profile it gave names.
    void answered(const std::string& key, bool gotAnswer, const std::optional<std::string>& serverName);

    // Asked about (or being asked about): the logged-in user, the friend and the name claimed.
    std::set<std::string> asked_;
    std::map<std::string, std::shared_ptr<Ask>> asks_;
    std::weak_ptr<platform::im::ImChatManager> watched_;
};
