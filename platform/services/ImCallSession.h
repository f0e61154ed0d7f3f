#pragma once

#include <string>
#include <utility>

namespace platform::im {

// Status of a call session, numbered as the call screens read them.
enum class ImCallStatus : int {
    Over = 0,         // ended, by either side or by the service
    Ringing = 1,      // outgoing: the peer's device is ringing
    Connecting = 4,   // outgoing: being set up
    Incoming = 5,     // incoming: reached this device, waiting to be answered
    Accepted = 6,     // answered; the voice path is up
};

// Why a session changed status (or, given to endCall, why this side ends it).
enum class ImCallReason : int {
    None = 0,         // also: ended after a failure
    Offline = 1,      // the other side went offline
    NoResponse = 2,   // not answered before the time-out
    Hangup = 3,       // cancelled or hung up
    Reject = 4,       // refused
    Busy = 5,         // the peer is in another call
};

enum class ImCallType : int { Audio = 0 };

// One voice call between the logged-in account and a peer. The call manager owns the live
// sessions and changes their status as the service reports; holders see the change and hear
// of it through ImCallManagerDelegate. Main thread only.
class ImCallSession final {
public:
    ImCallSession(std::string sessionId, std::string peer, bool isCaller, ImCallStatus status)
        : sessionId_(std::move(sessionId)), peer_(std::move(peer)), isCaller_(isCaller), status_(status) {}
    ImCallSession(const ImCallSession&) = delete;
    ImCallSession& operator=(const ImCallSession&) = delete;

    const std::string& sessionId() const { return sessionId_; }
    // The peer's account name.
    const std::string& sessionChatter() const { return peer_; }
    ImCallStatus status() const { return status_; }
    ImCallType type() const { return ImCallType::Audio; }
    bool isCaller() const { return isCaller_; }

    void setStatus(ImCallStatus s) { status_ = s; }   // the call manager's

private:
    std::string sessionId_;
    std::string peer_;
    bool isCaller_;
    ImCallStatus status_;
};

}  // namespace platform::im
