#pragma once

#include <optional>
#include <string>

// A friend as a picker row knows it: id, name, icon address and VIP state, all text. A plain
// value holder.
class TSRFriendInfo {
public:
    TSRFriendInfo() = default;
    // initWithID:andName:andIcon:andVip:
    TSRFriendInfo(std::string userId, std::string userName, std::string userIcon, std::string userVip)
        : userId(std::move(userId)), userName(std::move(userName)), userIcon(std::move(userIcon)),
          userVip(std::move(userVip)) {}

    std::optional<std::string> userId;
    std::optional<std::string> userName;
    std::optional<std::string> userIcon;
    std::optional<std::string> userVip;
};
