/*
 * Turns delegate callbacks into lines of text that a test can compare, each made of a leading word
 * and the arguments worth checking, and hands them to add(). Callbacks that bring messages or a
 * call session also keep the objects themselves, for checks the text can't cover. outcome() and
 * textOf() give errors and message bodies their form in those lines. clear() empties the text and
 * the kept objects together, so a test can start afresh after its setup.
 */
#include "platform/testing/ImTestRecorder.h"

#include <fmt/format.h>

namespace platform::testing {

// No error gives "ok", an error its status as a decimal number: status 404 reads "404", and status
// 0 reads "0", still distinct from "ok".
std::string outcome(const std::optional<Error>& error) { return error ? std::to_string(error->status) : "ok"; }

// Looks at the first body only; a message with no body, or whose first body isn't text, gives an
// empty string.
std::string textOf(const im::ImMessage& message) {
    auto body = message.firstBody();
    return body && body->messageBodyType() == im::ImBodyType::Text ? body->text() : std::string();
}

void ImTestRecorder::clear() {
    events_.clear();
    received.clear();
    offline.clear();
    commands.clear();
    sent.clear();
    lastSession.reset();
}

std::vector<std::string> ImTestRecorder::eventsStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& e : events_)
        if (e.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
}

void ImTestRecorder::didLoginWithInfo(const nlohmann::json&, const std::optional<Error>& e) { add("didLoginWithInfo " + outcome(e)); }
void ImTestRecorder::willAutoLoginWithInfo(const nlohmann::json&, const std::optional<Error>& e) { add("willAutoLoginWithInfo " + outcome(e)); }
void ImTestRecorder::didAutoLoginWithInfo(const nlohmann::json&, const std::optional<Error>& e) { add("didAutoLoginWithInfo " + outcome(e)); }
void ImTestRecorder::didLogoffWithError(const std::optional<Error>& e) { add("didLogoffWithError " + outcome(e)); }
void ImTestRecorder::didLoginFromOtherDevice() { add("didLoginFromOtherDevice"); }
void ImTestRecorder::didRemovedFromServer() { add("didRemovedFromServer"); }
void ImTestRecorder::didBindDeviceWithError(const std::optional<Error>& e) { add("didBindDeviceWithError " + outcome(e)); }
void ImTestRecorder::didConnectionStateChanged(im::ImConnectionState s) {
    // The state is written as the enum's number, so renumbering the enum changes the text tests
    // compare with.
    add(fmt::format("didConnectionStateChanged {}", static_cast<int>(s)));
}
void ImTestRecorder::willAutoReconnect() { add("willAutoReconnect"); }
void ImTestRecorder::didAutoReconnectFinishedWithError(const std::optional<Error>& e) {
    add("didAutoReconnectFinishedWithError " + outcome(e));
}
void ImTestRecorder::didUpdateConversationList(const std::vector<std::shared_ptr<im::ImConversation>>& list) {
    add(fmt::format("didUpdateConversationList {}", list.size()));
}
void ImTestRecorder::didUnreadMessagesCountChanged() { add("didUnreadMessagesCountChanged"); }
// Failed sends are kept in `sent` too; only the end of the line tells them apart, "ok" against a
// status.
void ImTestRecorder::didSendMessage(const std::shared_ptr<im::ImMessage>& m, const std::optional<Error>& e) {
    sent.push_back(m);
    add(fmt::format("didSendMessage {} {}", m->conversationChatter(), outcome(e)));
}
// The message id is left out of the line, so two ids for the same chatter with the same outcome
// give identical lines.
void ImTestRecorder::didReceiveMessageId(const std::string&, const std::string& chatter, const std::optional<Error>& e) {
    add(fmt::format("didReceiveMessageId {} {}", chatter, outcome(e)));
}
// For a message without text the line ends in a space after the chatter, which an exact comparison
// must include.
void ImTestRecorder::didReceiveMessage(const std::shared_ptr<im::ImMessage>& m) {
    received.push_back(m);
    add(fmt::format("didReceiveMessage {} {}", m->conversationChatter(), textOf(*m)));
}
void ImTestRecorder::didReceiveCmdMessage(const std::shared_ptr<im::ImMessage>& m) {
    commands.push_back(m);
    add(fmt::format("didReceiveCmdMessage {} {}", m->conversationChatter(), m->firstBody()->action()));
}
void ImTestRecorder::willReceiveOfflineMessages() { add("willReceiveOfflineMessages"); }
// Offline messages go to `offline`, not `received`, and are appended, so several batches add up
// until clear(). The line holds only the size of this batch.
void ImTestRecorder::didFinishedReceiveOfflineMessages(const std::vector<std::shared_ptr<im::ImMessage>>& list) {
    offline.insert(offline.end(), list.begin(), list.end());
    add(fmt::format("didFinishedReceiveOfflineMessages {}", list.size()));
}
// Shares `commands` with didReceiveCmdMessage(), so that list mixes live and offline commands in
// order of arrival; the event lines show which way they came.
void ImTestRecorder::didFinishedReceiveOfflineCmdMessages(const std::vector<std::shared_ptr<im::ImMessage>>& list) {
    commands.insert(commands.end(), list.begin(), list.end());
    add(fmt::format("didFinishedReceiveOfflineCmdMessages {}", list.size()));
}
void ImTestRecorder::didMessageAttachmentsStatusChanged(const std::shared_ptr<im::ImMessage>& m,
                                                        const std::optional<Error>& e) {
    add(fmt::format("didMessageAttachmentsStatusChanged {} {}", m->conversationChatter(), outcome(e)));
}
void ImTestRecorder::didReceiveBuddyRequest(const std::string& username, const std::string& message) {
    add(fmt::format("didReceiveBuddyRequest {} {}", username, message));
}
void ImTestRecorder::didUpdateGroupList(const std::vector<im::ImGroup>& groups, const std::optional<Error>& e) {
    add(fmt::format("didUpdateGroupList {} {}", groups.size(), outcome(e)));
}
// The line starts with "group", like the callback, and reads for example "group g1 left reason 0
// ok" for group id "g1", reason 0 and no error.
void ImTestRecorder::group(const im::ImGroup& g, int reason, const std::optional<Error>& e) {
    add(fmt::format("group {} left reason {} {}", g.groupId, reason, outcome(e)));
}
// Written as 1 or 0, because fmt would print a bool as "true" or "false".
void ImTestRecorder::proximitySensorChanged(bool near) { add(fmt::format("proximitySensorChanged {}", near ? 1 : 0)); }
void ImTestRecorder::didInterruptionRecordAudio() { add("didInterruptionRecordAudio"); }
void ImTestRecorder::callSessionStatusChanged(const std::shared_ptr<im::ImCallSession>& session, im::ImCallReason reason,
                                              const std::optional<Error>& e) {
    // The session is shared, so `lastSession` shows its state at the time a test looks, while the
    // line below keeps the status it had during this callback. Each change replaces the session
    // kept before, even one of another call.
    lastSession = session;
    add(fmt::format("callSessionStatusChanged {} reason {} {}", static_cast<int>(session->status()),
                    static_cast<int>(reason), outcome(e)));
}

}  // namespace platform::testing
