#pragma once

#include "platform/foundation/KeptFile.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/ImChatManagerDelegate.h"
#include "platform/services/ImConversation.h"
#include "platform/services/ImDelegateList.h"
#include "platform/services/ImDeviceManager.h"
#include "platform/services/ImGroup.h"
#include "platform/services/ImMessage.h"
#include "platform/services/ImPushOptions.h"
#include "platform/services/ImService.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace platform::services {
class SecretStore;
}

namespace platform::im {

class ImAccount;
class ImClient;

using ImLoginCompletion = std::function<void(const nlohmann::json& loginInfo, const std::optional<Error>& error)>;
using ImMessageCompletion = std::function<void(const std::shared_ptr<ImMessage>& message, const std::optional<Error>& error)>;

// The account, its conversations and its messages. Part of ImClient (client.chatManager()).
//
// Every completion and delegate event runs on the main run loop on a later turn, never inside
// the call that caused it, and exactly once per call. Completions are held until they run;
// delegates are held weakly. Main thread only.
class ImChatManager final : public std::enable_shared_from_this<ImChatManager> {
public:
    explicit ImChatManager(ImClient& client);
    ImChatManager(const ImChatManager&) = delete;
    ImChatManager& operator=(const ImChatManager&) = delete;
    ~ImChatManager();

    void addDelegate(WeakRef<ImChatManagerDelegate> delegate);
    void removeDelegate(const ImChatManagerDelegate* delegate);

    // --- account ---
    // Logs in; the completion gets the login information ({"username": ...}) or an error whose
    // `status` is 1003 (no service), 1004 (time-out), 1005 (wrong name or password) or another
    // ImErrorCode. Delegates then hear didLoginWithInfo. An account opened by an automatic login
    // whose session's token could not be read (isSessionTokenUnread()) logs in with the password:
    // a new session of the open account.
    void asyncLoginWithUsername(const std::string& username, const std::string& password,
                                ImLoginCompletion completion);
    // Logs off (unbinding the device's push token from the account when asked) and switches the
    // automatic login off once the service has answered. Error 1002 when no account is logged in;
    // a log-off the service refuses with another code answers that error, and the account stays
    // logged in. A device that cannot reach the service (1003, 1004, 1007), or has no answer
    // within kSendWaitForConnection, logs off all the same
    // and owes the service the log-off: it is kept in the secret store (the session's token is a
    // secret) and sent before anything else reaches the service, at the next start, before a
    // login, and every 2 to 16 seconds meanwhile, until the service has taken it. A log-off that
    // can neither reach the service nor be kept (a full disk) answers 1003, and the account stays
    // logged in, its connection dropped and tried again. When that log-off went out (the service
    // took the connection and did not answer) and the service then says that the session has
    // ended (the answer comes late, or the reconnection is refused), it had taken the log-off: the
    // account is left then, and delegates hear didLogoffWithError without an error.
    //
    // A reconnection (or automatic login) the service refuses because it knows the session no
    // more (1005, 1002) otherwise ends the session: isSessionEnded() is true by the time delegates
    // hear didAutoReconnectFinishedWithError (didLoginWithInfo), and the account can only be
    // logged off.
    void asyncLogoffWithUnbindDeviceToken(bool unbindDeviceToken, ImLoginCompletion completion);
    bool isLoggedIn() const;
    // An account is open whose session the service has ended (pushed out, removed, or refused
    // as unknown at a reconnection or automatic login).
    bool isSessionEnded() const { return account_ && sessionEnded_; }
    bool isConnected() const { return connected_; }
    // An account is open, not connected, whose session's token this start could not read (the
    // secret store left as it is): the session resumes once it can be, or a login with the
    // password starts a new one.
    bool isSessionTokenUnread() const { return account_ && tokenUnread_ && !connected_ && !sessionEnded_; }
    // {"username": the own account name}, or null when logged out.
    nlohmann::json loginInfo() const;
    // Kept on this device: with it on, the next launch logs the last account in by itself.
    bool isAutoLoginEnabled() const { return autoLogin_; }
    void setIsAutoLoginEnabled(bool enabled);
    // Local data of older client versions: there is none to import, so this answers false.
    bool importDataToNewDatabase();
    // Re-reads the account's conversations and checks its store; an error when the store was
    // damaged (the damaged file is kept aside; a fresh store is in use).
    [[nodiscard]] Result<void> loadDataFromDatabase();
    // The sender name of the account's push notifications.
    void setApnsNickname(const std::string& nickname);
    const ImPushOptions& pushOptions() const { return pushOptions_; }
    void updatePushOptions(ImPushOptions options);
    const std::vector<std::string>& ignoredGroupIds() const { return ignoredGroupIds_; }
    const std::vector<ImGroup>& groupList() const { return groups_; }
    void playNewMessageSound();
    void playVibration();
    // Hooks for the window host (the recorded call happens either way).
    std::function<void()> onPlaySound;
    std::function<void()> onVibrate;

    // --- conversations ---
    // The conversation with `chatter`, made when missing. Null when logged out or when
    // `chatter` is not a valid account name or group id.
    std::shared_ptr<ImConversation> conversationForChatter(const std::string& chatter, bool isGroup);
    std::vector<std::shared_ptr<ImConversation>> conversations() const;
    // Removes conversations from the list; with `deleteMessages` their stored messages and
    // files go too. (`append2Chat` has no further effect here.)
    bool removeConversationByChatter(const std::string& chatter, bool deleteMessages, bool append2Chat);
    bool removeConversationsByChatters(const std::vector<std::string>& chatters, bool deleteMessages,
                                       bool append2Chat);

    // --- messages ---
    // Stores the message in its conversation and returns it at once, delivering (1); the
    // outcome (2 delivered, 3 failed) is set on the message before the completion and
    // didSendMessage run. A message that cannot be stored (its attachments or its row: a full
    // disk; or no account is logged in) is not sent and belongs to no conversation: it comes
    // back failed (3) and without an account (message->account() is null), so that a screen
    // can leave it out, and the completion and didSendMessage follow with the error (1040, the
    // attachment's 1020, or 1002). A resend of a stored message reuses its row. While the
    // connection is down the message waits for it (a reconnection is tried at once) and fails
    // with 1007 when it is not back within kSendWaitForConnection; without a session (ended
    // elsewhere) it is stored and fails with 1002. A send the service refuses fails with its
    // code; one whose request went out and got no answer (1004: a time-out, the connection lost
    // after the request) may have been taken, and is asked about as below, the completion and
    // didSendMessage following the answer.
    //
    // A message of the account read back from the store as still being delivered, which
    // nothing in this process sends (ImAccount::unsure), has lost its outcome; once connected
    // the service is asked whether it took it, and the message becomes delivered or failed
    // (1011), heard as didSendMessage and didReceiveMessageId as a send's outcome is. An ask that
    // fails or is not answered within kSentOutcomeRetry is made again; when the service has not
    // answered one for kSentOutcomeWait of connected time, the messages fail (1011) so that they
    // can be resent (with their ids: the service takes a message once).
    static constexpr Duration kSendWaitForConnection = std::chrono::seconds(10);
    static constexpr Duration kSentOutcomeRetry = std::chrono::seconds(5);
    static constexpr Duration kSentOutcomeWait = std::chrono::seconds(30);
    // Received messages the store could not take (a full disk) are neither shown nor
    // acknowledged, so the service keeps them. It is asked for them again as soon as the store
    // takes a message again (there is room), else every kHeldMessagesRetry, and at each login.
    static constexpr Duration kHeldMessagesRetry = std::chrono::seconds(30);
    std::shared_ptr<ImMessage> asyncSendMessage(std::shared_ptr<ImMessage> message,
                                                ImMessageCompletion completion = {});
    std::shared_ptr<ImMessage> asyncResendMessage(std::shared_ptr<ImMessage> message,
                                                  ImMessageCompletion completion = {});
    // Stores a message without sending it (a local record such as a call's outcome).
    bool insertMessageToDB(const std::shared_ptr<ImMessage>& message, bool append2Chat);
    // Fetch the first body's thumbnail or attachment into the account's folder. The body's
    // state is 0 while it runs and 1 or 2 after; the completion (if any) runs once, then
    // didMessageAttachmentsStatusChanged.
    void asyncFetchMessageThumbnail(const std::shared_ptr<ImMessage>& message, ImMessageCompletion completion);
    void asyncFetchMessage(const std::shared_ptr<ImMessage>& message, ImMessageCompletion completion = {});

    // --- voice: the device manager's work, reached here as the chat calls it ---
    [[nodiscard]] Result<void> startRecordingAudio();
    void asyncStopRecordingAudio(ImVoiceCompletion completion);
    void asyncCancelRecordingAudio(std::function<void()> completion = {});
    void asyncPlayAudio(const std::shared_ptr<ImMessageBody>& voice, ImPlaybackCompletion completion);
    void stopPlayingAudio();
    bool isPlayingAudio() const;

    // --- for ImClient and ImCallManager ---
    void startAutoLogin();
    void deviceTokenChanged();
    const std::string& sessionToken() const { return token_; }
    const std::string& username() const;
    std::shared_ptr<ImAccount> account() const { return account_; }

private:
    class Listener;
    friend class Listener;

    template <typename F>
    void notify(F&& f) { delegates_.forEach(std::forward<F>(f)); }
    void post(std::function<void()> task);
    // Runs `task` on a later turn, once however often this is called before then; `posted`
    // is the member flag that says it is on its way.
    void postOnce(bool ImChatManager::*posted, std::function<void(ImChatManager&)> task);
    // The IM service's time now: the time its last answer told (a login's, a send's it took), and
    // the steady time since, so that no step of the device's wall clock (set right, or set wrong)
    // moves it; the wall clock itself while none has told in this run. A device's clock may be
    // off the service's by minutes or days.
    std::int64_t nowMs() const;
    // The service told its time: `serviceMs` at this moment. An answer that reads early (it came
    // late, or a message sent again is answered with the time it was first taken) can only put a
    // message that waits too early, where its conversation's latest message still keeps it after
    // those before it; one that read late could put it after the replies to come.
    void heardServiceTime(std::int64_t serviceMs);
    // The time a message of this device that the service has not taken yet carries in the
    // conversation with `chatter`: the service's time now, and after the conversation's latest
    // message, so that it stands after every message the conversation held when it was made
    // (those sent from here just before it included), and before those the service takes later.
    // The service's time replaces it once the service takes the message.
    std::int64_t placeInConversation(const std::string& chatter);

    // Account and connection (ImChatManager.cpp).
    void loadState();
    void saveState();
    // The token a start could not read, read again: false while it still cannot be. Once read,
    // it is the session resumed (an empty one: none kept).
    bool readTokenAgain();
    void finishLogin(Result<ImLoginGrant> grant, const std::shared_ptr<Listener>& listener,
                     ImLoginCompletion completion);
    void finishAutoLogin(Result<ImLoginGrant> grant, const std::shared_ptr<Listener>& listener);
    [[nodiscard]] Result<void> openAccount(const std::string& username);
    void adoptGrant(const ImLoginGrant& grant, const std::shared_ptr<Listener>& listener);
    void afterConnect();
    void closeAccount();
    // Closes the account for good: automatic login off, the kept session token dropped.
    void leaveAccount();
    void finishLogoff(const nlohmann::json& info, const std::optional<Error>& error, const ImLoginCompletion& completion);
    // A log-off the service could not be told of: kept to be sent, and the account left; or,
    // when it cannot be kept, refused.
    // `sent`: the log-off went out and may have been taken (its answer never came).
    void oweLogoff(const std::string& token, bool unbind, bool sent, const nlohmann::json& info,
                   const ImLoginCompletion& completion);
    // Whether the log-off of session `token` went out, was refused here for want of a place to
    // keep it, and may have been taken by the service.
    bool logoffMaybeTaken(const std::string& token) const {
        return !token.empty() && logoffMaybeTaken_ == token;
    }
    // The service has ended the session whose log-off was refused here: the account is left, and
    // delegates hear didLogoffWithError without an error, as after a log-off that went through.
    void finishTakenLogoff();
    [[nodiscard]] Result<void> keepOwedLogoffs();
    // Reads the owed log-offs the secret store keeps when they are not read yet (the read at
    // start failed), ahead of those owed since; an error while they cannot be read.
    [[nodiscard]] Result<void> readOwedLogoffs();
    // Sends the owed log-offs, one after the other, then runs `then` (at once when none is owed);
    // one the service cannot be reached for is tried again later, and `then` runs all the same.
    void sendOwedLogoffs(std::function<void()> then = {});
    void runAfterOwedLogoffs();
    void scheduleOwedLogoffs();
    // Who asks for the login about to go out: this device, and a number after every one it asked
    // before (kept in "client.json" with the device's id).
    ImLoginOrigin nextLoginOrigin();
    // Logs in to the service once the owed log-offs have been sent.
    void loginToService(const std::string& username, const std::string& secret, bool secretIsToken,
                        const std::shared_ptr<Listener>& listener, std::function<void(Result<ImLoginGrant>)> done);
    void connectionLost();
    void scheduleReconnect();
    // Runs `task` once `*delay` has passed, `timer` holding the timer meanwhile; the delay doubles
    // for the next time, up to 16 seconds (2, 4, 8, 16, 16, ...).
    void scheduleBackingOff(TimerId ImChatManager::*timer, Duration ImChatManager::*delay,
                            std::function<void(ImChatManager&)> task);
    void reconnect();
    // A reconnection attempt now, unless one is under way or none can be made.
    void reconnectNow();
    void sessionEnded(ImSessionEnd why);
    void postUnreadChanged();
    void postConversationListChanged();

    // Messages (ImChatManagerMessages.cpp).
    struct Outgoing;
    std::shared_ptr<Outgoing> outgoing(std::shared_ptr<ImMessage> message, ImMessageCompletion completion);
    void transmit(const std::shared_ptr<Outgoing>& out);
    void waitForConnection(const std::shared_ptr<Outgoing>& out);
    void sendWaiting();
    void failWaiting(const Error& error);
    // Forgets the waiting sends without an outcome (the manager is going away).
    void dropWaiting();
    void uploadNext(const std::shared_ptr<Outgoing>& out, std::size_t slot);
    void submit(const std::shared_ptr<Outgoing>& out);
    // `takenAt`: the service's time for the message it took.
    void finishSend(const std::shared_ptr<Outgoing>& out, std::optional<Error> error,
                    std::optional<std::int64_t> takenAt = std::nullopt);
    // A send whose request went out and got no answer (1004): unsure, its outcome asked for.
    void awaitOutcome(const std::shared_ptr<Outgoing>& out, const Error& error);
    // The account closes: the callers of sends still asked about hear `error`; their messages
    // stay stored as being delivered, asked about at the account's next login.
    void dropUnsureSends(const Error& error);
    void failSendLater(const std::shared_ptr<Outgoing>& out, Error error);
    [[nodiscard]] Result<void> keepAttachments(ImMessage& message);
    void fetch(const std::shared_ptr<ImMessage>& message, bool thumbnail, ImMessageCompletion completion);
    void receive(std::vector<ImEnvelope> envelopes, bool offline);
    // The store took new messages: what the service held back for want of room comes now.
    void storeTookMessages();
    void holdBack();
    void askForHeld();
    void postFindUnsure();
    void findUnsure();
    // The service's answer about unsure messages: those it took (by id, with the time it gave
    // them) are delivered, the others failed with `error`. Null `accepted`: it took none that it
    // could say.
    void settleUnsure(const std::shared_ptr<ImAccount>& account, const std::vector<std::string>& ids,
                      const std::unordered_map<std::string, std::int64_t>* accepted, const Error& error);
    // Connected time without an answer about unsure messages: it stops while disconnected, and
    // starts afresh with each answer.
    void pauseUnsureWait();
    void stopUnsureWait();

    ImClient& client_;
    // "client.json": whether to log in automatically, and as whom (the token is a secret).
    KeptFile clientFile_;
    ImDelegateList<ImChatManagerDelegate> delegates_;
    std::shared_ptr<ImAccount> account_;
    std::shared_ptr<Listener> listener_;
    std::string token_;
    std::string logoffMaybeTaken_;   // see logoffMaybeTaken()
    bool connected_ = false;
    bool sessionEnded_ = false;
    bool loginInFlight_ = false;
    bool autoLogin_ = false;
    std::string savedUsername_;
    std::string savedToken_;
    std::string device_;                     // this data folder's id at the service, made at its first login
    std::uint64_t lastLoginAttempt_ = 0;     // see nextLoginOrigin()
    std::string start_;                      // this run's id at the service, made at its first login
    std::optional<std::string> keptToken_;   // what the secret store holds; nullopt: not known
    bool tokenUnread_ = false;               // the start could not read the token: read again before use
    std::shared_ptr<services::SecretStore> secrets_;
    std::vector<ImGroup> groups_;
    std::vector<std::string> ignoredGroupIds_;
    ImPushOptions pushOptions_;
    std::string pendingNickname_;
    TimerId reconnectTimer_ = 0;
    bool reconnecting_ = false;
    Duration reconnectDelay_{};
    std::vector<std::shared_ptr<Outgoing>> waiting_;   // sends waiting for the connection
    std::map<std::string, std::shared_ptr<Outgoing>> unsureSends_;   // unanswered sends, by message id
    bool unreadPosted_ = false;
    bool conversationsPosted_ = false;
    bool heldBack_ = false;            // the service holds messages the store could not take
    TimerId heldTimer_ = 0;
    bool findUnsurePosted_ = false;
    TimerId unsureRetryTimer_ = 0;     // the next ask about unsure messages
    TimerId unsureWaitTimer_ = 0;      // when they fail for want of an answer
    TimePoint unsureWaitEnds_{};
    Duration unsureWaitLeft_ = kSentOutcomeWait;
    struct OwedLogoff {
        std::string token;
        bool unbind = false;
    };
    std::vector<OwedLogoff> owedLogoffs_;
    bool owedLogoffsUnread_ = false;   // the secret store's list could not be read yet
    bool sendingOwedLogoff_ = false;
    std::vector<std::function<void()>> afterOwedLogoffs_;
    TimerId owedLogoffTimer_ = 0;
    Duration owedLogoffDelay_{};
    // The service's time as its last answer told it, and the steady clock's reading then.
    struct HeardTime {
        std::int64_t serviceMs = 0;
        TimePoint at{};
    };
    std::optional<HeardTime> heardService_;
};

}  // namespace platform::im
