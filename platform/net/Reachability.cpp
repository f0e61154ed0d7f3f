/*
 * Tells whether a host can be reached by resolving its name and trying a TCP connection to its
 * addresses in turn until one answers. parseHost splits the given text into host and port,
 * currentStatus spends one time budget across the addresses, and answers makes a single timed
 * attempt. No result is kept, so each status query probes the network again.
 */
#include "platform/net/Reachability.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform::net {

namespace {

struct HostPort {
    std::string host;
    std::string port = "80";
};

// "www.example.com", "www.example.com:8080", "http://www.example.com/x", "[::1]:80".
HostPort parseHost(std::string_view s) {
    HostPort out;
    if (auto scheme = s.find("://"); scheme != std::string_view::npos) {
        if (s.substr(0, scheme) == "https") out.port = "443";
        s.remove_prefix(scheme + 3);
        s = s.substr(0, s.find_first_of("/?#"));
        if (auto at = s.rfind('@'); at != std::string_view::npos) s.remove_prefix(at + 1);
    }
    if (!s.empty() && s.front() == '[') {
        auto close = s.find(']');
        // An unclosed bracket yields an empty host, which currentStatus reports as NotReachable.
        if (close == std::string_view::npos) return {};
        out.host = std::string(s.substr(1, close - 1));
        if (close + 1 < s.size() && s[close + 1] == ':') out.port = std::string(s.substr(close + 2));
        return out;
    }
    auto colon = s.find(':');
    // Exactly one colon separates host from port. With two or more, as in "fe80::1", the text is
    // taken as a bare IPv6 address and the default port stays.
    if (colon != std::string_view::npos && s.find(':', colon + 1) == std::string_view::npos) {
        out.host = std::string(s.substr(0, colon));
        out.port = std::string(s.substr(colon + 1));
    } else {
        out.host = std::string(s);
    }
    return out;
}

// True when the address answered (accepted or refused) within `wait`.
bool answers(const addrinfo& a, std::chrono::milliseconds wait) {
    int fd = ::socket(a.ai_family, a.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a.ai_protocol);
    if (fd < 0) return false;
    bool answered = false;
    if (::connect(fd, a.ai_addr, a.ai_addrlen) == 0 || errno == ECONNREFUSED) {
        answered = true;
    } else if (errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        int ready;
        do {
            ready = ::poll(&p, 1, static_cast<int>(wait.count()));
        } while (ready < 0 && errno == EINTR);
        // The socket turns writable when the attempt ends, well or badly, so SO_ERROR has to tell
        // an answer from, say, a missing route.
        if (ready > 0) {
            int error = 0;
            socklen_t length = sizeof error;
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0) {
                answered = error == 0 || error == ECONNREFUSED;
            }
        }
    }
    ::close(fd);
    return answered;
}

}  // namespace

Reachability::Reachability(std::string host, Duration timeout) : host_(std::move(host)), timeout_(timeout) {}

NetworkStatus Reachability::currentStatus() const {
    HostPort target = parseHost(host_);
    if (target.host.empty() || target.port.empty()) return NetworkStatus::NotReachable;

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(target.host.c_str(), target.port.c_str(), &hints, &found) != 0 || !found) {
        return NetworkStatus::NotReachable;
    }
    // One deadline for all the host's addresses. This is real time: the probe waits on the
    // network, not on the run loop.
    const auto deadline = std::chrono::steady_clock::now() + timeout_;
    bool reachable = false;
    for (addrinfo* a = found; a && !reachable; a = a->ai_next) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // If 1200 of 1500 ms are spent, the next address gets 300. A negative value must not get
        // through, as poll would then wait without limit.
        if (left.count() <= 0) break;
        reachable = answers(*a, left);
    }
    ::freeaddrinfo(found);
    return reachable ? NetworkStatus::ReachableViaWiFi : NetworkStatus::NotReachable;
}

}  // namespace platform::net
