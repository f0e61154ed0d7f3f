#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>

// One read of the member's figures and records on the server for someone who is no screen (an
// order's check, a count told to every screen): the body of a reply that says "0", handed once to
// `done` on the main loop, whoever else has gone meanwhile; nullopt when the ask fails or is
// refused. The request class writes the reply into the shared records and tells the counts it
// carries first, as for any reply. Main thread.
namespace SquareReading {

using Done = std::function<void(std::optional<nlohmann::json> body)>;

// The member's fruit basket ("fruitplate"): the usable fruit, the love account, ...
void fruitBasket(const std::string& memberId, Done done);
// The member's own orchard ("getorchard" of the member by the member): the tree, the ripe fruit,
// the bottles and packs held.
void ownOrchard(const std::string& memberId, Done done);
// Another member's orchard as the member sees it ("getorchard"): the ripe fruit on their tree.
void orchardOf(const std::string& memberId, const std::string& targetUserId, Done done);
// The first page of the member's reimbursement applications, in every review state ("applylist").
void ownApplications(const std::string& memberId, Done done);
// The first page of the merchants the member uploaded, in every review state ("storelist").
void ownMerchants(const std::string& memberId, Done done);
// The member's employees and the market ("getemployee").
void employees(const std::string& memberId, Done done);
// The member's own wish list ("getwish" of the member by the member): every wish, by its id.
void wishList(const std::string& memberId, Done done);

}  // namespace SquareReading
