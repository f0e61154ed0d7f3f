#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// What a friend's garden shows and decides, kept apart from its views so that it is checked
// without a screen: the title, the texts and buttons of every steal outcome, the bottle a
// visitor waters with and the texts of watering and shaking. Numbers from the server are
// decimal text read as the platform reads them. Pure functions; any thread.
namespace GardenRules {

// "<nickname>的果园", or "好友的果园" for an empty nickname.
std::string gardenTitle(const std::optional<std::string>& nickName);

struct StealOutcome {
    std::string message;
    bool share = false;      // the share button beside the confirm button (a win)
    bool fruitTaken = false; // the tree's ripe fruit is gone: the count is kept and the fruit hidden
};
// The outcome of a steal reply, any result code.
StealOutcome stealOutcome(const nlohmann::json& body);
// The outcome when the steal got no reply.
StealOutcome stealFailure();

struct WateringBottle {
    const char* image;
    const char* label;
};
// The white bottle a visitor waters with: the holy one in a VIP member's garden (any state
// but "0").
WateringBottle wateringBottle(const std::optional<std::string>& visitedVipState);
// The short message of a help-to-water reply.
std::string helpToWaterMessage(const std::string& resultCode);
// The short message of a shake reply that brought no bottle down.
std::string shakeMessage(const std::string& resultCode);

inline constexpr const char* kNetworkFailure = "网络异常";

}  // namespace GardenRules
