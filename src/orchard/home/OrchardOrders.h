#pragma once

#include "orchard/service/TSRWishBottleElement.h"

#include "core/RecordedOrder.h"
#include "core/UnsettledOrder.h"

#include "platform/foundation/WeakRef.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

// The orders of the orchard and the gardens whose answer may be lost, each on a request object
// of its own (so that it settles whether or not its screen is still there) and checked with the
// server the one way its records allow (RecordedOrder):
// - picking the own ripe fruit and stealing a friend's are fruit orders (FruitOrder), judged by
//   the tree's own fruit: the own tree's ripe fruit all gone (a harvest: the fruit it lost is what
//   was harvested), the friend's tree's ripe fruit less (what it lost is what was stolen); never
//   by the basket, which other things move too;
// - watering and fertilising read the own orchard again: the coloured bottles or super
//   fertiliser packs held dropped by what was used, or the tree grew (a white bottle, the common
//   fertiliser); they share one scope, so that no other of them moves those figures meanwhile;
// - shaking a wish bottle off a tree can be learnt nowhere: the server keeps no list of the
//   bottles shaken, so a lost answer leaves its outcome not known (kShakeNotKnown);
// - helping a friend to water ("helpwater") is read nowhere either, but the server refuses the
//   member a second watering of that tree while the first cools down ("1"): the check sends it
//   again, and an answer "0" (this one watered) or "1" (the lost one did) both mean the tree was
//   watered once.
// What a check learns of a carried-out pick or steal is the order's body(), the answer the server
// would have had, so that the screen shows it with its own reply handler. Main thread.
namespace OrchardOrders {

// The scope of the orders whose checks read the own orchard, and of the shakes.
inline constexpr const char* kOwnOrchardScope = "orchard";
inline constexpr const char* kShakeScope = "wishes.shake";

// The kinds of the orders (UnsettledOrder::Course::kind).
inline constexpr const char* kPick = "orchard.pick";
inline constexpr const char* kSteal = "gardens.steal";
inline constexpr const char* kWater = "orchard.water";
inline constexpr const char* kFertilise = "orchard.fertilise";
inline constexpr const char* kShake = "wishes.shake";
inline constexpr const char* kHelpWater = "gardens.helpwater";

// What a shake whose answer was lost says: it cannot be learnt, and what the person can do.
inline constexpr const char* kShakeNotKnown =
    "网络不给力，未能确认是否摇下了愿望瓶。如果已经摇下，这个瓶子已离开树上，无法再找回；您可以再摇一次。";

// The bottle a shake brought down, once its answer came.
using Shaken = std::shared_ptr<std::shared_ptr<TSRWishBottleElement>>;

// Who hears what an order came to: its screen while that shows, else whatever shows.
struct Telling {
    platform::WeakRef<UnsettledOrderWatcher> watcher;
    std::function<void(const UnsettledOrder&)> tellElsewhere;
};

// The kinds of the orders: a pick (no details), a steal (details "target"), a watering (details
// "bottleType", "bottleQuantity") and a fertilising (details "manureType", "manureNumber"); and the
// course of a shake. A press asks RecordedOrder::mayGo (UnsettledOrders::mayGo) with them first.
RecordedOrder::Kind pickKind();
RecordedOrder::Kind stealKind();
RecordedOrder::Kind waterKind();
RecordedOrder::Kind fertiliseKind();
UnsettledOrder::Course shakeCourse();
// The course of a help to water the tree of `targetUserId` (one scope a tree), without its check.
UnsettledOrder::Course helpWaterCourse(const std::string& targetUserId);

// Each begins its order and answers it, or null while another of its scope is unsettled.
std::shared_ptr<UnsettledOrder> pick(Telling telling);
std::shared_ptr<UnsettledOrder> steal(const std::string& targetUserId, Telling telling);
std::shared_ptr<UnsettledOrder> water(const std::string& bottleType, const std::string& bottleQuantity, Telling telling);
std::shared_ptr<UnsettledOrder> fertilise(const std::string& manureType, const std::string& manureNumber,
                                          Telling telling);
std::shared_ptr<UnsettledOrder> shake(const std::string& targetUserId, Telling telling, Shaken shaken);
std::shared_ptr<UnsettledOrder> helpWater(const std::string& targetUserId, Telling telling);

// What an order of the orchard came to, told over whatever shows once its screen is covered or
// gone: an alert, which stays until the person has read it (its screen's own words).
void tellElsewhere(const std::string& words);
// What a shake came to, said over whatever shows once its screen is covered or gone: the bottle
// brought down waits in the wish bottles' list; `refusal` gives the screen's words for a code.
void tellShakeElsewhere(const UnsettledOrder& order, const Shaken& shaken,
                        std::string (*refusal)(const std::string& code));
// The words of an order that got no usable answer.
inline constexpr const char* kNetworkFailure = "网络异常";

// What a reading of the tree's ripe fruit ("totalMatureFruitNumber") after a lost answer tells of a
// pick of the own tree or a steal from a friend's, given the one before; the answer it would have
// had (what the tree lost) goes to `learnt`.
UnsettledOrder::Verdict judgeHarvest(const nlohmann::json& before, const nlohmann::json& after, nlohmann::json& learnt);
UnsettledOrder::Verdict judgeSteal(const nlohmann::json& before, const nlohmann::json& after, nlohmann::json& learnt);
// What a reading of the own orchard after a lost answer tells of a watering or a fertilising.
UnsettledOrder::Verdict judgeWatering(const std::string& bottleType, const std::string& bottleQuantity,
                                      const nlohmann::json& before, const nlohmann::json& after);
UnsettledOrder::Verdict judgeFertilising(const std::string& manureType, const std::string& manureNumber,
                                         const nlohmann::json& before, const nlohmann::json& after);

}  // namespace OrchardOrders
