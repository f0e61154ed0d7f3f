#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the orchard tab shows and decides, kept apart from its views so that it is checked
// without a screen: the tree's pictures by level, the ripening clock and the growth bar, the
// badges, the watering bottles' yields and annual-member caps, the rules of the count fields,
// the texts of every action's replies, the fruit basket's rows and the drawer's frames.
// Numbers from the server are decimal text read as the platform reads them (leading digits;
// 0 when there are none). Pure functions; any thread, except where the device time zone is
// read (maturityClockText: main thread).
namespace OrchardRules {

// The orange of the orchard's texts, bars and badges.
platform::ui::Color orange();
// The dark veil of the overlays and short-message labels (42/47/51 at 0.8).
platform::ui::Color darkVeil();

// --- the tree and its figures ---

struct TreeImages {
    const char* background;
    const char* badge;
};
// The tree picture and level badge of a growth type; a missing or empty type is type 0, and a
// type outside 0 to 8 gives nothing (the screen keeps what it shows).
std::optional<TreeImages> treeImagesForGrowthType(const std::optional<std::string>& treeGrowthType);
// The local clock time ("HH:mm:ss", device time zone) at which the next fruit ripens, from a
// Unix time in seconds; "00:00:00" when that is 0 or missing.
std::string maturityClockText(const std::optional<std::string>& latestMaturityTime);
// "growth/next level"; a missing figure shows as 0.
std::string growthText(const std::optional<std::string>& growth, const std::optional<std::string>& nextLevel);
// The growth bar's fill, 0 to 1. A next level that is missing or not positive (the last
// level) gives an empty bar rather than a ratio that means nothing.
double growthProgress(const std::optional<std::string>& growth, const std::optional<std::string>& nextLevel);

// The small VIP badge of a walk-strip row ("1" to "5"); nothing for "0" or anything else.
std::optional<std::string> walkVipBadge(const std::optional<std::string>& vipState);
// The VIP badge of the fruit basket's header.
std::optional<std::string> basketVipIcon(const std::optional<std::string>& vipState);
// Whether the own VIP state keeps the member out of the gardens by ripeness: only the exact
// text "0" does. A state not known yet (the own orchard not loaded in this run) lets the
// member through, as does any tier.
bool showsVipPrompt(const std::optional<std::string>& vipState);

// --- watering ---

// A count or yield as shown: a 64-bit product held within the 32-bit range, so that an
// absurdly long typed count cannot overflow.
std::int32_t clampedProduct(long long a, long long b);
// The yield of one bottle for an annual member, by bottle type ("1" red ... "7" violet;
// anything else the rainbow's 1250).
int annualMemberCap(const std::optional<std::string>& bottleType);
// "浇灌后可以结出%d颗人特萨罗": the count layer's yield text.
std::string wateringYieldText(std::int32_t yield);
struct WateringConfirmation {
    std::string message;
    bool warning = false;   // the bottle yields less than an annual member's: offer the upgrade
};
WateringConfirmation wateringConfirmation(const std::optional<std::string>& bottleType, int singleOutput,
                                          int count);

// --- the count fields ---

// Whether a typed edit may land: every character of the replacement an ASCII digit, and (when
// maxLength is given) the text after the edit no longer than that.
bool acceptsCountEdit(const std::string& current, std::size_t rangeLength, const std::string& replacement,
                      std::optional<std::size_t> maxLength);
inline constexpr long long kFewestFertiliserPacks = 1;
inline constexpr long long kMostFertiliserPacks = 1000;
// The super-fertiliser count: 1 to 1000 by the buttons, at most three typed digits, and a
// count that reads as 0 or less (an emptied field too) becomes "1".
std::optional<std::string> fertiliserCountAfterSubtract(const std::string& text);
std::optional<std::string> fertiliserCountAfterAdd(const std::string& text);
std::string fertiliserCountAfterEdit(const std::string& text);
// "施肥后可增长%d的成长值" for n packs of growth g each, and the price "%.1lf" at 5.0 a pack.
std::string fertiliserGrowthText(int packs, int growthPerPack);
std::string fertiliserPriceText(int packs);
inline constexpr double kSuperFertiliserPrice = 5.0;

// --- replies ---

struct PickOutcome {
    std::string message;
    bool harvested = false;   // share and confirm side by side; else the confirm button alone
};
PickOutcome pickOutcome(const nlohmann::json& body);
inline constexpr const char* kPickNetworkFailure = "网络异常,请检查网络是否正常！";
// The short result message of a fertilising reply (empty for "0", which shows the growth).
std::string fertiliseMessage(const std::string& resultCode);
// "成长值+%d": super fertiliser, packs times the growth of one pack; common fertiliser shows the
// record's growth text as it is.
std::string fertiliseGrowthText(const std::string& manureType, const std::string& manureNumber,
                                const std::optional<std::string>& spreadManureGrowth,
                                const std::optional<std::string>& commonManureGrowth);
std::string shakeFailureMessage(const std::string& resultCode);
std::string bookingMessage(const std::string& resultCode);
inline constexpr const char* kNetworkFailure = "网络异常";

// --- sharing ---

inline constexpr const char* kShareText = "指尖上的愿望，特萨罗等待您的加入！";
// The title of a shared harvest of `fruit` (as the server sent it): ten fruit are one yuan.
std::string pickShareTitle(const std::string& fruit);
std::string wateringShareTitle(const std::string& harvestedFruit);

// --- the fruit basket ---

struct BasketFigures {
    std::string loveValue, totalFruit, usableFruit, usedFruit, goldCoins;
    std::optional<std::string> isAgency, loveFound;
};
// The reply's figures, "0" for those it lacks (the agency flag and the company's love total
// stay absent).
BasketFigures basketFigures(const nlohmann::json& body);
struct BasketRow {
    std::string label;
    std::string value;
};
// The first section: four rows, or five with the gold coins second for an agent (any agency
// flag but "0", a missing one too).
std::vector<BasketRow> basketFigureRows(const BasketFigures& figures);
std::vector<std::string> basketActionRows();
// "%d个" of a figure.
std::string basketCountText(const std::string& value);

// --- the drawer ---

// A drawer button's folded frame: inside the book button, whose top is `y`.
platform::ui::Rect drawerFoldedFrame(double W, double H);
// How far drawer button `index` (0 basket, 1 employees, 2 market) drops when the drawer opens.
double drawerDrop(int index, double W);

// --- the orchard messages ---

// "MM/dd HH:mm" of a message's Unix time (device time zone).
std::string messageTimeText(const std::optional<std::string>& messagePubTime);
// The content line: the text of an orchard kind, empty for kind "21".
std::string messageContentText(const std::optional<std::string>& messageType,
                               const std::optional<std::string>& messageContent);

}  // namespace OrchardRules
