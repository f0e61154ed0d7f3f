#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>

// The logged-in member's usable fruit as the server has just given it, told to the screens that
// keep a copy of it for a check of their own (the mall's list and goods pages), so that a change
// made elsewhere (an exchange, a fruit purchase booked) reaches them without a request of theirs.
// It is told by the replies that carry the member's count: an accepted exchange ("buy"), the
// fruit basket's figures ("fruitplate"), the own orchard ("getorchard") and an accepted hire
// ("employ"), through TSRSquareHttpRequest. Main thread.
namespace UsableFruit {

// The notification on the default centre; its value is the count as decimal text.
inline constexpr const char* kChangedNotification = "userUsableFruitNumberChanged";

// Tells every observer the count.
void tell(const std::string& count);
// `heard` runs with each count told from now on, until the token goes.
[[nodiscard]] platform::ObserverToken observe(std::function<void(const std::string& count)> heard);
// Asks the server for the logged-in member's fruit basket, whose reply tells the count while that
// member is still logged in; a request that fails tells nothing, and nothing is asked while nobody
// is logged in.
void refresh();
// Asks the server for the fruit basket of `memberId` and hands `done` its usable fruit, or
// nullopt when the ask fails or is refused; `done` runs once, on the main loop, whoever else has
// gone meanwhile. The reply tells the count as any does.
void read(const std::string& memberId, std::function<void(std::optional<long long> count)> done);
// The count a reply gives under `key` (the basket's "userUsableFruitNumber",
// the wallet's "useable"), when it gives it whole, as digits alone; nullopt otherwise (a sign, a
// separator, anything after the digits): no reading.
std::optional<long long> countIn(const nlohmann::json& body, const char* key = "userUsableFruitNumber");

}  // namespace UsableFruit
