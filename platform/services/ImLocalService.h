#pragma once

#include "platform/foundation/KeptFile.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/ImService.h"

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::im {

// The IM service running inside this process: accounts, sessions (one device per account; a
// new login pushes the old one out, and so does a second connection of one session: a login
// with the session's token from another listener while the first connection lives), routing
// between logged-in clients, every message held for its account until the device acknowledges
// it (handed over at once when the device is connected, and again at each login of the
// session until acknowledged), stored attachment files and voice calls. Passwords and session
// tokens are kept only as salted, slow hashes (digest::secretHash): checked at login, while a
// connected session is found by its token in memory.
// Every message it takes carries the time it took it on its own clock (this machine's wall clock,
// or as far off it as setClockOffset says), never the sender's: the order of a conversation is the
// order the service took its messages, and a stamp is never earlier than the one before, also when
// this machine's clock is set back. One exception keeps one sender's messages in the order its
// device sent them: a message that reaches the service within kSendersOrderWindow after one that
// its device placed after it (their requests overtook each other on their way, as those a stopped
// service finds waiting when it goes on) is given a time just before that one, where both places
// read on the service's clock (a device that places its messages by the service's time).
// Tests and the sandbox create one, set up accounts and groups, and hand it to ImClient.
// Failures can be injected, and every operation is written to log(). Holds nothing on disk
// but the attachment files under its folder, unless told to keep its state (keepStateIn).
// Main thread only.
class ImLocalService final : public ImService, public std::enable_shared_from_this<ImLocalService> {
public:
    // Attachment files are kept in `folder`/files.
    static std::shared_ptr<ImLocalService> create(std::filesystem::path folder);

    ImLocalService(const ImLocalService&) = delete;
    ImLocalService& operator=(const ImLocalService&) = delete;

    // Accounts and groups. Names are plain tokens ([A-Za-z0-9_-], at most 64). Makes the
    // account or gives it a new password (empty: none, so that no password logs it in).
    [[nodiscard]] Result<void> createAccount(const std::string& username, const std::string& password);
    // The logged-in device of the account hears that it was removed.
    void removeAccount(const std::string& username);
    bool hasAccount(const std::string& username) const { return accounts_.count(username) != 0; }
    [[nodiscard]] Result<void> createGroup(const ImGroup& group, const std::vector<std::string>& members);
    // The member's device hears it left (reason 1: removed by the owner).
    void removeFromGroup(const std::string& groupId, const std::string& member, int reason);
    void setIgnoredGroups(const std::string& username, std::vector<std::string> groupIds);
    void setPushOptions(const std::string& username, ImPushOptions options);
    void sendBuddyRequest(const std::string& from, const std::string& to, const std::string& message);
    // A one-to-one message the service sends on behalf of one of its own accounts (a system or
    // demo sender), delivered at once or held for the next login like a submitted one. It keeps
    // the time it carries (a history staged as sent earlier); without one (0) it takes the
    // service's, as a submitted message does.
    [[nodiscard]] Result<void> sendAs(const std::string& from, ImEnvelope envelope);
    // A file the service keeps as the account's upload would (for what sendAs sends): the remote
    // path a body names it by.
    [[nodiscard]] Result<std::string> storeAs(const std::string& from, const std::filesystem::path& file);

    // Keeps the accounts, the sessions, the messages not yet acknowledged and the record of those
    // routed (messagesFor) in `file` (JSON, written whole at each change, hashes in place of
    // passwords and tokens) and reads what an earlier service kept there: a service started again
    // on the same file lets devices resume their sessions with their tokens, still holds what it
    // accepted for them and still knows what it took from them (findSent). Sessions come back
    // disconnected; accounts made before this call keep their passwords. A file of an earlier
    // version, with passwords and tokens in the clear, is read and written hashed. A file not read
    // whole (not JSON, a value of the wrong shape, or no "accounts" at all) is set aside,
    // numbered, with a log line (a KeptFile), and every account that could be read is kept.
    void keepStateIn(std::filesystem::path file);

    // Passwords good until their account logs off: a log-off the service takes ends the password
    // the session logged in with, so that nothing logs in with it again (a copy kept elsewhere
    // included); a password createAccount gave since, for the next login, stays good. For a
    // server that issues a password at each login.
    void setLogoffEndsPassword(bool ends) { logoffEndsPassword_ = ends; }

    // The service's clock runs `offset` off this machine's wall clock (a service whose clock
    // a device's is behind or ahead of). A login answers the time on it.
    void setClockOffset(Duration offset) { clockOffset_ = offset; }

    // Connections. Unreachable: live connections drop and logins fail with 1003.
    void setReachable(bool reachable);
    // Stopped as a process is stopped (kill -STOP), then let go on. While frozen every call waits
    // unanswered (a message sent for an account by sendAs too), and its caller hears, kAnswerTimeout
    // after its call, the time-out of a request whose answer never came (1004), as a client of a
    // service in another process does; the live connections drop kConnectionsLostAfter into the
    // freeze, as such a client's polls find no answer. Let go on, the service acts on every call
    // that waited, the latest first (a stopped service meets what waited for it all at once, in no
    // order of its own: the latest first shows the worst of them), and answers those whose callers
    // still wait.
    void setFrozen(bool frozen);
    bool frozen() const { return frozen_; }
    static constexpr Duration kConnectionsLostAfter = std::chrono::seconds(45);
    void dropConnection(const std::string& username);
    bool isOnline(const std::string& username) const;

    // Injected failures, each used once, in order.
    void failNextLogin(int code, std::string description = {});
    void failNextSends(int count, int code = 1011);
    void failNextCall(int code);
    // The next log-off is refused with that code; the session stays.
    void failNextLogoff(int code, std::string description = {});
    // The next send ("submit") or log-off ("logoff") is acted on and its answer is lost on its
    // way: the caller hears, kAnswerTimeout later on the clock, the time-out a remote client
    // reports for a request that went out and got no answer (1004).
    void loseNextAnswer(const std::string& operation) { ++lostAnswers_[operation]; }
    static constexpr Duration kAnswerTimeout = std::chrono::seconds(60);
    // The next `count` asks which sent messages the service took (findSent) fail with that code
    // (by default as an answer that never came).
    void failNextFindSent(int count, int code = 1004);
    // Every download fails / waits until releaseHeldDownloads().
    void setFailDownloads(bool fail) { failDownloads_ = fail; }
    void setHoldDownloads(bool hold) { holdDownloads_ = hold; }
    void releaseHeldDownloads();
    // Every upload waits until releaseHeldUploads() (a transfer still under way).
    void setHoldUploads(bool hold) { holdUploads_ = hold; }
    void releaseHeldUploads();

    // Inspection. The log keeps the latest operations (at least 10,000).
    const std::vector<std::string>& log() const { return log_; }
    void clearLog() { log_.clear(); }
    // Messages accepted for the account and not yet acknowledged by its device.
    std::size_t heldMessageCount(const std::string& username) const;
    // Every message the service routed to the account (one-to-one, or to a group it is in),
    // whether delivered at once or held for its next login, oldest first, each once (a message
    // sent again with the id of one taken is not routed again). The latest kRoutedKept are kept.
    std::vector<ImEnvelope> messagesFor(const std::string& username) const;
    static constexpr std::size_t kRoutedKept = 1000;
    // How long after taking a message the service still puts one of the same sender and
    // conversation that its device placed earlier before it (see the class comment).
    static constexpr Duration kSendersOrderWindow = std::chrono::seconds(10);
    // How long before the service's time a device's place may be for the order it says to count (a
    // stopped service meets sends that waited minutes); one further off, or ahead of the service's
    // time, was read on a clock of its own, and the service's time alone orders it.
    static constexpr Duration kSendersPlaceTrusted = std::chrono::minutes(10);
    std::optional<ImPushOptions> pushOptions(const std::string& username) const;
    std::string deviceToken(const std::string& username) const;
    // Where uploaded files are said to be: "imfile://<name>", or `<base><name>` once a base
    // address is set (for a server that also serves the stored files over HTTP there). Both
    // forms are taken back. Set it before the first upload.
    void setFileBaseUrl(std::string base) { fileBaseUrl_ = std::move(base); }
    // The stored file behind a remote path (empty when the path is not one of ours).
    std::filesystem::path storedFile(const std::string& remotePath) const;
    // The stored file of that name (the last part of its remote path), empty when the name is
    // not one this service gives. Any thread: it reads only what is fixed at creation.
    std::filesystem::path storedFileNamed(const std::string& name) const;
    std::size_t activeCallCount() const { return calls_.size(); }

    // ImService.
    void login(const std::string& username, const std::string& secret, bool secretIsToken,
               const ImLoginOrigin& origin, std::weak_ptr<ImServiceListener> listener,
               Reply<ImLoginGrant> done) override;
    void logoff(const std::string& token, bool unbindDeviceToken, Reply<void> done) override;
    void submit(const std::string& token, ImEnvelope envelope, Reply<std::int64_t> done) override;
    void acknowledge(const std::string& token, std::vector<std::string> messageIds) override;
    void redeliver(const std::string& token, Reply<void> done) override;
    // Knows the messages it still holds and the latest kRoutedKept routed to each account (kept
    // across a restart with its state, keepStateIn).
    void findSent(const std::string& token, std::vector<std::string> messageIds,
                  Reply<std::vector<ImTaken>> done) override;
    void upload(const std::string& token, const std::filesystem::path& file, Reply<std::string> done) override;
    void download(const std::string& token, const std::string& remotePath, const std::filesystem::path& destination,
                  Reply<void> done) override;
    void updatePushOptions(const std::string& token, ImPushOptions options, Reply<void> done) override;
    void bindDeviceToken(const std::string& token, const std::string& deviceToken, Reply<void> done) override;
    void startCall(const std::string& token, const std::string& sessionId, const std::string& peer,
                   Duration timeout) override;
    void answerCall(const std::string& token, const std::string& sessionId) override;
    void endCall(const std::string& token, const std::string& sessionId, int reason) override;

private:
    struct Account {
        std::string passwordHash;   // digest::secretHash form; empty: no password logs in
        std::string sessionHash;    // of the session's token, for its resumption after a restart
        bool sessionUsesPassword = false;   // the session logged in with the password in force
        ImPushOptions push;
        std::vector<std::string> ignoredGroups;
        std::string liveToken;      // the session known in memory (sessions_)
        ImLoginOrigin holder;       // the login that holds it (in memory only)
        std::vector<ImEnvelope> held;   // accepted, not yet acknowledged
        std::deque<ImEnvelope> routed;
        std::string deviceToken;
    };
    struct Session {
        std::string account;
        std::weak_ptr<ImServiceListener> listener;
        bool connected = false;
    };
    struct Group {
        ImGroup info;
        std::vector<std::string> members;
    };
    struct Call {
        std::string caller;
        std::string callee;
        bool answered = false;
        TimerId timeout = 0;
    };

    explicit ImLocalService(std::filesystem::path folder);
    Session* liveSession(const std::string& token);
    std::shared_ptr<ImServiceListener> listenerOf(const std::string& account);
    void deliver(const std::string& account, ImEnvelope envelope);
    // The time given to the message of that id from that sender when it was routed before (its
    // record is kept), or nothing when it was not.
    std::optional<std::int64_t> routedBefore(const ImEnvelope& envelope) const;
    // The service's time for a message it takes now: its clock's, or just after the last it gave
    // when its clock reads earlier (set back), so that the order of the stamps is the order taken.
    std::int64_t stamp();
    // The time for a message of `from` to the conversation `to` that its device placed at
    // `placed` (the time it carries as sent): stamp(), or just before the messages of that sender
    // and conversation taken within kSendersOrderWindow that the device placed after it.
    std::int64_t stampInSendersOrder(const std::string& from, const std::string& to, std::int64_t placed);
    // The service's clock now, in milliseconds since 1970, never before the last stamp it gave.
    std::int64_t clockMs() const;
    void deliverHeld(const std::string& account);
    // The session of `token` for `account`: the one in memory, or the one kept (by its hash)
    // from before a restart, brought back; null when the token is not the account's.
    Session* sessionFor(const std::string& account, const std::string& token);
    void endSession(const std::string& token, std::optional<ImSessionEnd> why);
    void signal(const std::string& account, ImCallSignal s);
    void finishCall(const std::string& sessionId, int reason, const std::optional<Error>& error);
    void finishCallsOf(const std::string& account);
    bool inCall(const std::string& account) const;
    std::vector<ImGroup> groupsOf(const std::string& account) const;
    template <typename F>
    void post(F&& f);
    void note(std::string line);
    // The upload itself, for a session; and the file kept under a name of the service's, with
    // its remote path.
    void store(const std::string& token, const std::filesystem::path& file, Reply<std::string> done);
    Result<std::string> keepFile(const std::string& account, const std::filesystem::path& file);
    // Takes what it can of the kept state's document, naming each value it could not take.
    void readState(const Json& kept, std::vector<std::string>& damage);
    // Writes the kept state (see keepStateIn), when there is a file to keep it in.
    void saveState();

    std::filesystem::path folder_;
    std::optional<KeptFile> stateFile_;
    std::string unkeptBecause_;   // why the last save could not write the state; empty when it could
    std::string fileBaseUrl_;
    std::map<std::string, Account> accounts_;
    std::unordered_map<std::string, Session> sessions_;
    std::map<std::string, Group> groups_;
    std::map<std::string, Call> calls_;
    bool reachable_ = true;
    bool logoffEndsPassword_ = false;
    std::deque<Error> loginFailures_;
    int sendFailures_ = 0;
    int sendFailureCode_ = 1011;
    std::optional<int> callFailure_;
    std::deque<Error> logoffFailures_;
    std::map<std::string, int> lostAnswers_;   // by operation
    // `done`, or, when the operation's answer is to be lost (loseNextAnswer), a reply that
    // answers the time-out instead.
    template <typename T>
    Reply<T> answerOrLose(const std::string& operation, Reply<T> done);
    // While frozen: keeps `act` to run once the service goes on (with a reply that reaches the
    // caller only if its time-out has not been heard yet), makes `done` hear the time-out, and
    // answers true; otherwise false, and nothing happens.
    template <typename T>
    bool waitWhileFrozen(Reply<T>& done, std::function<void(Reply<T>)> act);
    // The same for a call without an answer.
    bool waitWhileFrozen(std::function<void()> act);
    bool frozen_ = false;
    std::vector<std::function<void()>> frozenCalls_;
    TimerId frozenDrop_ = 0;
    std::int64_t lastStamp_ = 0;
    // The messages taken lately, by sender and conversation: where the device placed each, and the
    // time it was given (stampInSendersOrder).
    struct RecentTake {
        std::int64_t placed = 0;
        std::int64_t stamp = 0;
    };
    std::map<std::pair<std::string, std::string>, std::vector<RecentTake>> recentTakes_;
    Duration clockOffset_{};
    int findSentFailures_ = 0;
    int findSentFailureCode_ = 1004;
    bool failDownloads_ = false;
    bool holdDownloads_ = false;
    std::vector<std::function<void()>> heldDownloads_;
    bool holdUploads_ = false;
    std::vector<std::function<void()>> heldUploads_;
    std::vector<std::string> log_;
};

}  // namespace platform::im
