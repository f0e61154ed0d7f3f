#pragma once

#include "core/RecordedOrder.h"
#include "core/UnsettledOrder.h"

#include <string>

// The orders of the member's fruit (a goods exchange, a gift, mine tickets, a hire, a harvest, a
// recharge card, ...): each is a RecordedOrder of the one scope kScope, so that a press of one
// while another is out or checked sends nothing and names the one that waits; once one is told,
// the usable fruit is asked again (UsableFruit), so that every screen that shows it follows.
// Each is judged by its own record where the server keeps one. An order the server keeps no record
// of (a goods exchange, a fruit gift) is judged by the usable fruit alone, which other things move
// too (a gift received, an employee's tip, the member's other phone): it decides only when it
// shows nothing else moved it, unchanged (not carried out) or less by exactly the order's price
// (carried out); any other figure cannot tell, and the person is told where to look. Main thread.
namespace FruitOrder {

inline constexpr const char* kScope = "fruit";
// Where a person sees what a fruit order came to when the usable fruit cannot tell.
inline constexpr const char* kWhereToLook = "果篮中的可用特萨罗";

// A kind of fruit order of the scope, with the usable fruit asked again once it is told.
RecordedOrder::Kind kind(std::string kind, std::string name, std::string again,
                         std::string whereToLook = kWhereToLook);
// A kind judged by the usable fruit alone: the details carry "price", a whole number; a reading is
// {"usable": <the usable fruit>}.
RecordedOrder::Kind spending(std::string kind, std::string name, std::string again);

// What a reading of the usable fruit tells of an order of `price` placed when it was `before`:
// unchanged, not carried out; less by exactly the price, carried out; anything else, not known.
UnsettledOrder::Verdict judge(long long before, long long price, long long after);

}  // namespace FruitOrder
