#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

// One row of the list of gardens ordered by ripeness: the owner and when the owner's fruit
// ripens (the server's time value). Main thread only.
struct TSRGardenMatureElement {
    std::optional<std::string> userId;
    std::optional<std::string> userAvatar;
    std::optional<std::string> userNickName;
    std::optional<std::string> userVIPState;
    std::optional<std::string> userRipeFruitTime;

    // From one entry of the list; the VIP state comes under "vipState".
    static std::shared_ptr<TSRGardenMatureElement> elementFromDictionary(const nlohmann::json& entry);
};
