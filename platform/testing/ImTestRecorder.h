/*
 * Lets a test check which callbacks a client made, and in what order, by comparing plain strings.
 * One class takes in three delegate protocols and has one event list for them, so a chat event can
 * be placed before or after a call event. The texts answer questions of order and number, while
 * the public vectors and the session pointer give access to the objects themselves.
 */
#pragma once

#include "platform/services/ImCallManagerDelegate.h"
#include "platform/services/ImChatManagerDelegate.h"
#include "platform/services/ImDeviceManagerDelegate.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::testing {

// A chat, call and device delegate that writes down what it hears, one line per event
// ("didReceiveMessage bob hello", "callSessionStatusChanged 5 reason 0"), and keeps the messages
// and sessions it was given. Register it with the managers of a client.
class ImTestRecorder final : public im::ImChatManagerDelegate,
                             public im::ImCallManagerDelegate,
                             public im::ImDeviceManagerDelegate {
public:
    // This is the live list, not a copy: it grows as events arrive, and an iterator or element
    // reference taken from it may dangle after the next one. Copy it to compare two moments.
    const std::vector<std::string>& events() const { return events_; }
    void clear();
    // Events starting with `prefix`.
    std::vector<std::string> eventsStartingWith(const std::string& prefix) const;
    // Matches by prefix, so asking for "didReceiveMessage" also counts a line that begins with
    // "didReceiveMessageId". A space at the end of the prefix keeps the two apart.
    std::size_t count(const std::string& prefix) const { return eventsStartingWith(prefix).size(); }

    // These lists share ownership, so a message stays usable in a test after the client has let go
    // of it. A later change to the same message object shows here too.
    std::vector<std::shared_ptr<im::ImMessage>> received;
    std::vector<std::shared_ptr<im::ImMessage>> offline;
    std::vector<std::shared_ptr<im::ImMessage>> commands;
    std::vector<std::shared_ptr<im::ImMessage>> sent;   // didSendMessage, in order
    // Null until a session has been stored, so test it before use.
    std::shared_ptr<im::ImCallSession> lastSession;

    // Chat.
    void didLoginWithInfo(const nlohmann::json& info, const std::optional<Error>& error) override;
    void willAutoLoginWithInfo(const nlohmann::json& info, const std::optional<Error>& error) override;
    void didAutoLoginWithInfo(const nlohmann::json& info, const std::optional<Error>& error) override;
    void didLogoffWithError(const std::optional<Error>& error) override;
    void didLoginFromOtherDevice() override;
    void didRemovedFromServer() override;
    void didBindDeviceWithError(const std::optional<Error>& error) override;
    void didConnectionStateChanged(im::ImConnectionState state) override;
    void willAutoReconnect() override;
    void didAutoReconnectFinishedWithError(const std::optional<Error>& error) override;
    void didUpdateConversationList(const std::vector<std::shared_ptr<im::ImConversation>>& list) override;
    void didUnreadMessagesCountChanged() override;
    void didSendMessage(const std::shared_ptr<im::ImMessage>& m, const std::optional<Error>& error) override;
    void didReceiveMessageId(const std::string& id, const std::string& chatter, const std::optional<Error>& error) override;
    void didReceiveMessage(const std::shared_ptr<im::ImMessage>& m) override;
    void didReceiveCmdMessage(const std::shared_ptr<im::ImMessage>& m) override;
    void willReceiveOfflineMessages() override;
    void didFinishedReceiveOfflineMessages(const std::vector<std::shared_ptr<im::ImMessage>>& list) override;
    void didFinishedReceiveOfflineCmdMessages(const std::vector<std::shared_ptr<im::ImMessage>>& list) override;
    void didMessageAttachmentsStatusChanged(const std::shared_ptr<im::ImMessage>& m, const std::optional<Error>& error) override;
    void didReceiveBuddyRequest(const std::string& username, const std::string& message) override;
    void didUpdateGroupList(const std::vector<im::ImGroup>& groups, const std::optional<Error>& error) override;
    void group(const im::ImGroup& group, int reason, const std::optional<Error>& error) override;
    // Device.
    void proximitySensorChanged(bool isCloseToUser) override;
    void didInterruptionRecordAudio() override;
    // Call.
    void callSessionStatusChanged(const std::shared_ptr<im::ImCallSession>& session, im::ImCallReason reason,
                                  const std::optional<Error>& error) override;

private:
    // Takes the line by value and moves it into the list, so a string built in the call is not
    // copied.
    void add(std::string line) { events_.push_back(std::move(line)); }
    std::vector<std::string> events_;
};

// "ok" or the error's numeric code.
std::string outcome(const std::optional<Error>& error);
// The text of a message's first body ("" when it is not text).
std::string textOf(const im::ImMessage& message);

}  // namespace platform::testing
