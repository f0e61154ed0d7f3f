#pragma once

#include "platform/foundation/Clock.h"
#include "platform/foundation/Result.h"
#include "platform/services/ImGroup.h"
#include "platform/services/ImPushOptions.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::im {

// A message as it travels between a client and the service. `from` is set by the service from
// the sender's session, never taken from the client; so is `timestamp`, the time the service took
// the message on its own clock: what a sending client puts there is its own clock's reading, and
// a device's clock may be off by minutes or days.
struct ImEnvelope {
    std::string messageId;
    std::string from;
    std::string to;            // an account name, or the group id
    bool isGroup = false;
    std::int64_t timestamp = 0;   // milliseconds since 1970
    bool encrypted = false;
    std::string bodies;        // JSON text: the array of bodies in wire form
    std::string ext;           // JSON text of the extension object; empty for none
};

// A message the service took from the session's account: its id and the time the service gave it.
struct ImTaken {
    std::string messageId;
    std::int64_t timestamp = 0;   // milliseconds since 1970, on the service's clock
};

// What a successful login gives the client.
struct ImLoginGrant {
    std::string username;
    std::string token;         // stands in for the password at automatic login
    std::vector<ImGroup> groups;
    std::vector<std::string> ignoredGroupIds;
    ImPushOptions pushOptions;
    // The service's clock when it answered (milliseconds since 1970); 0 when it does not say.
    std::int64_t serviceTime = 0;
};

// Who asks for a login: the device (an id its data folder keeps) and when it asked, as a number
// that grows with each login the device asks for (its clock's milliseconds, never less than one
// more than the number before it). A request that waited on its way (a stopped service that goes
// on meets every request sent meanwhile, in no set order) is never taken for the device's newer
// login, nor for another device's. An empty device: not said (a test's own login). `start` names
// the run of the program that asks: a run that could not keep its number (a full disk) may ask
// with the number a run before it asked with, and the service takes the later run's request.
struct ImLoginOrigin {
    std::string device;
    std::uint64_t attempt = 0;
    std::string start;
};

// A call event for one side of a session.
struct ImCallSignal {
    std::string sessionId;
    std::string peer;          // the other side's account name
    bool isCaller = false;     // this side started the call
    int status = 0;            // ImCallStatus
    int reason = 0;            // ImCallReason
    std::optional<Error> error;
};

enum class ImSessionEnd { OtherDevice, Removed };

// What the service pushes to a connected client. Called on the main run loop. A listener is
// one connection of a device: a login with a session's token from another listener while the
// session's connection is alive takes the session over (the first hears OtherDevice).
class ImServiceListener {
public:
    virtual ~ImServiceListener() = default;
    virtual void serviceDidDeliver(std::vector<ImEnvelope> messages, bool offline) = 0;
    virtual void serviceDidEndSession(ImSessionEnd why) = 0;
    virtual void serviceDidDropConnection() = 0;
    virtual void serviceCallSignal(const ImCallSignal& signal) = 0;
    virtual void serviceBuddyRequest(const std::string& from, const std::string& message) = 0;
    virtual void serviceGroupLeft(const ImGroup& group, int reason) = 0;
};

// The IM service as a client sees it: the seam between ImClient and whatever serves it (the
// in-process ImLocalService, or ImRemoteService speaking to a hosted one). Every call
// answers through its callback on the main run loop, never inside the call. A session is
// named by the token that login returned.
class ImService {
public:
    virtual ~ImService() = default;

    template <typename T>
    using Reply = std::function<void(Result<T>)>;

    // `secret` is the password, or the token of an earlier login when `secretIsToken`: a token
    // resumes its session (after a dropped connection or a restart of the device). The listener
    // is held weakly and receives what the service pushes while the session lasts; messages
    // held for the account follow the reply. A login of the device that holds the account's
    // session, asked before the login that holds it (`origin`: a lower number, or the same number
    // in the same run), is refused (1005): it is that device's own earlier request, and takes
    // nothing over.
    virtual void login(const std::string& username, const std::string& secret, bool secretIsToken,
                       const ImLoginOrigin& origin, std::weak_ptr<ImServiceListener> listener,
                       Reply<ImLoginGrant> done) = 0;
    virtual void logoff(const std::string& token, bool unbindDeviceToken, Reply<void> done) = 0;

    // Answers the time the service gave the message it took (milliseconds since 1970, on its own
    // clock): the time the message carries for every side from then on.
    virtual void submit(const std::string& token, ImEnvelope envelope, Reply<std::int64_t> done) = 0;
    // The device has stored these delivered messages. The service hands a message over again
    // (at the session's next login) until it is acknowledged; an acknowledgement that does not
    // arrive costs only that, so there is no answer.
    virtual void acknowledge(const std::string& token, std::vector<std::string> messageIds) = 0;
    // Hands what the service holds for the session's account to its connection again, as a
    // login does, for a device that could not store it when it came (a full disk) and has room
    // again. The answer comes first; the messages follow as an offline delivery.
    virtual void redeliver(const std::string& token, Reply<void> done) = 0;
    // Which of these messages, sent from the session's account, the service accepted: for a
    // device that lost their outcome (its process ended while they were on their way, or the
    // outcome could not be written). Answers those it knows, with the times it gave them; one it
    // does not was never accepted, or so long ago that the service keeps no record of it.
    virtual void findSent(const std::string& token, std::vector<std::string> messageIds,
                          Reply<std::vector<ImTaken>> done) = 0;
    // Stores a copy of a local file; answers the remote path to put in the body.
    virtual void upload(const std::string& token, const std::filesystem::path& file, Reply<std::string> done) = 0;
    // Writes the stored file of `remotePath` to `destination`.
    virtual void download(const std::string& token, const std::string& remotePath,
                          const std::filesystem::path& destination, Reply<void> done) = 0;

    virtual void updatePushOptions(const std::string& token, ImPushOptions options, Reply<void> done) = 0;
    virtual void bindDeviceToken(const std::string& token, const std::string& deviceToken, Reply<void> done) = 0;

    // Calls. The outcome of each arrives as ImCallSignals to both sides.
    virtual void startCall(const std::string& token, const std::string& sessionId, const std::string& peer,
                           Duration timeout) = 0;
    virtual void answerCall(const std::string& token, const std::string& sessionId) = 0;
    virtual void endCall(const std::string& token, const std::string& sessionId, int reason) = 0;
};

}  // namespace platform::im
