#pragma once

#include "platform/foundation/Result.h"
#include "platform/services/ImCallManagerDelegate.h"
#include "platform/services/ImCallSession.h"
#include "platform/services/ImDelegateList.h"
#include "platform/services/ImService.h"

#include <map>
#include <memory>
#include <string>

namespace platform::im {

class ImClient;

// One-to-one voice calls of the logged-in account. Part of ImClient (client.callManager()).
// Status changes of a session, incoming calls (status 5) included, reach the delegates on the
// main run loop. One call at a time. Main thread only.
class ImCallManager final : public std::enable_shared_from_this<ImCallManager> {
public:
    explicit ImCallManager(ImClient& client) : client_(client) {}
    ImCallManager(const ImCallManager&) = delete;
    ImCallManager& operator=(const ImCallManager&) = delete;

    void addDelegate(WeakRef<ImCallManagerDelegate> delegate) { delegates_.add(std::move(delegate)); }
    void removeDelegate(const ImCallManagerDelegate* delegate) { delegates_.remove(delegate); }

    // Calls `chatter`; the session comes back at once (connecting). When nobody answers within
    // `timeoutSeconds` the session ends with reason NoResponse. An error (and no session) when
    // logged out (1002), disconnected (1007), already in a call (1052) or for an invalid name.
    [[nodiscard]] Result<std::shared_ptr<ImCallSession>> asyncMakeVoiceCall(const std::string& chatter,
                                                                           int timeoutSeconds);
    // Accepts an incoming session; both sides then hear status Accepted.
    void asyncAnswerCall(const std::string& sessionId);
    // Ends a session with this side's reason; both sides then hear status Over.
    void asyncEndCall(const std::string& sessionId, ImCallReason reason);
    std::shared_ptr<ImCallSession> sessionWithId(const std::string& sessionId) const;

    // From the chat manager.
    void handleSignal(const ImCallSignal& signal);
    // The account logged off or lost its session: every call here is over.
    void endAllLocally(ImCallReason reason);

private:
    void report(const std::shared_ptr<ImCallSession>& session, ImCallReason reason, const std::optional<Error>& error);

    ImClient& client_;
    ImDelegateList<ImCallManagerDelegate> delegates_;
    std::map<std::string, std::shared_ptr<ImCallSession>> sessions_;
};

}  // namespace platform::im
