#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>

// One read of a member's records on the server for someone who is no screen (an order's check):
// the body of the reply, handed once to `done` on the main loop, whoever else has gone meanwhile;
// nullopt when the ask fails (or, but for recharge, is refused). The request class writes the
// reply into the shared records first, as for any reply. Main thread.
namespace MeReading {

using Done = std::function<void(std::optional<nlohmann::json> body)>;

// The first page of the member's mine-ticket records ("exchangelist"), newest first.
void exchangeList(const std::string& memberId, Done done);
// The first page of the member's commission withdrawals ("depositlist"), newest first.
void depositList(const std::string& memberId, Done done);
// The profile of `targetUserId` as `memberId` sees it ("getinfo"): the own one holds the payout
// account, any one the VIP level and term.
void profile(const std::string& memberId, const std::string& targetUserId, Done done);
// A recharge card redeemed for the member ("recharge" of type "1"): the reply whatever its code.
void rechargeCard(const std::string& memberId, const std::string& cardId, Done done);

}  // namespace MeReading
