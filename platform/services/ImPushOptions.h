#pragma once

#include <string>
#include <vector>

namespace platform::im {

// How the service words the push notifications of an account.
enum class ImPushDisplayStyle : int {
    SimpleBanner = 0,     // "you have a new message"
    MessageSummary = 1,   // the sender and a summary of the message
};

// The push options of the logged-in account, kept by the service.
struct ImPushOptions {
    ImPushDisplayStyle displayStyle = ImPushDisplayStyle::SimpleBanner;
    std::string nickname;   // the sender name the account's push notifications show
    bool operator==(const ImPushOptions&) const = default;
};

}  // namespace platform::im
