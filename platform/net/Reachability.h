#pragma once

#include "platform/foundation/Clock.h"

#include <string>

namespace platform::net {

// The platform's network status values, numbered as the client reads them.
enum class NetworkStatus : int {
    NotReachable = 0,
    ReachableViaWWAN = 1,   // through the mobile network; a desktop never reports it
    ReachableViaWiFi = 2,   // through the local network
};

// Whether a host can be reached from this machine, as the platform's reachability check
// answers it. A desktop has no mobile network, so a reachable host always reports
// ReachableViaWiFi.
//
// The probe resolves the host and opens a TCP connection to it (port 80 unless the host is
// given as "host:port" or as a URL) with a short time-out. An answer of either kind, the
// connection accepted or refused, means the host is reachable; no address, no route or no
// answer within the time-out means it is not. The connection is closed at once and nothing is
// sent. currentStatus() blocks its caller for at most the time-out plus the name lookup; it
// may be called from any thread.
class Reachability {
public:
    explicit Reachability(std::string host, Duration timeout = seconds(1.5));

    NetworkStatus currentStatus() const;
    bool isReachable() const { return currentStatus() != NetworkStatus::NotReachable; }
    const std::string& host() const { return host_; }

private:
    std::string host_;
    Duration timeout_;
};

}  // namespace platform::net
