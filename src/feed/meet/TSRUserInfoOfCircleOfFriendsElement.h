#pragma once

#include <optional>
#include <string>

// What the feed store keeps about a user whose timeline was loaded: the love index. Main thread.
struct TSRUserInfoOfCircleOfFriendsElement {
    std::optional<std::string> loveValue;
    std::optional<std::string> backgroundImageUrl;
};
