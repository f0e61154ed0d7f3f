#pragma once

#include "platform/ui/Color.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// What the employee market says about its replies, apart from its screens, and its colour.
// Pure functions; any thread.
namespace EmployeeRules {

// The alert title of a hire reply by its result code (read as an integer): the same for every
// screen that hires; an unknown code is the server's fault.
std::string hireResultTitle(const nlohmann::json& body);

inline constexpr const char* kServerFault = "服务器处理异常";
// What the employee screens say when an order got no usable answer.
inline constexpr const char* kNetworkFault = "网络异常";
// What the own employees say when an order's answer never came though the server may have
// carried it out: its outcome is being checked, and ordering again may do it twice.
inline constexpr const char* kOutcomeBeingChecked = "网络不给力，正在为您确认这次操作的结果，请稍候，不要重复操作哦~";
// The boss area's note when nobody employs the user.
inline constexpr const char* kNoBoss = "您还未被任何人雇佣。";

// The integer a reply carries under `key` ("resultCode" and the changes); 0 when absent.
int replyInt(const nlohmann::json& body, const char* key);

// The user has a boss only when the boss record carries an id other than "0": an empty or
// missing id is no boss (nothing could be ordered of it).
bool hasBoss(const std::optional<std::string>& bossUserId);

// The alert text of a boss's order answer by code; empty for a code the order does not know.
std::string workReplyText(int code);
std::string giftReplyText(int code);
std::string guardReplyText(int code);
std::string fireReplyText(int code);
std::string freedomReplyText(int code);
// The alert title of a refused fawn (code other than 0); empty for an unknown code.
std::string fawnRefusalTitle(int code);

// A gift: its choice title, what it adds to the employee's worth and the text of its success.
struct Gift {
    const char* title;
    int worthAdded;
    const char* successText;
};
// Gift 1 to 4; nullptr for another number.
const Gift* gift(int number);
inline constexpr int kGiftCount = 4;
// The job and fawning choices' titles, 1 to 3.
const char* jobTitle(int job);
const char* fawnTitle(int way);

// The message of a successful fawn of `way` (1 to 3) with the fruit the user got from the boss
// (U), the employee's fruit change (E) and worth change (P): fruit only when U > 0 and P == 0,
// worth only when P > 0 and U == 0, both otherwise; the fruit figure is U for way 1, E for the
// others. Empty for another way.
std::string fawnMessage(int way, int userFruitChange, int employeeFruitChange, int worthChange);

// The orange of the market's buttons and captions.
inline platform::ui::Color marketOrange() { return platform::ui::Color::rgb(1.0, 0.4, 0.0); }

}  // namespace EmployeeRules
