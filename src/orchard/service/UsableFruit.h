#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <nlohmann/json.hpp>

#include <cstdint>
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

// A request that may tell the count takes a ticket as it goes out, each later one a higher
// ticket: the server may answer two of them in another order than they were sent, and the
// reply of the one sent first then carries the older count.
using Ticket = std::uint64_t;
Ticket ticket();
// Tells every observer `count`, which the reply of the request that took `sent` carries, unless
// the reply of a request sent after it has told one already; returns the count that stands (that
// later one, then).
std::string tell(const std::string& count, Ticket sent);
// The reply of a request of `memberId`'s that took `sent`: while that member is logged in, the
// count it carries ("userUsableFruitNumber") is told; returns the count that stands, nullopt when
// the reply tells none (another member's, or none given).
std::optional<std::string> tellOwn(const std::string& memberId, const nlohmann::json& body, Ticket sent);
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
