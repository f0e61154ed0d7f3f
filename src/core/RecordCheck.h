#pragma once

#include "core/UnsettledOrder.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>

// The check of an order whose outcome the record it changes tells on its own, read after the
// answer was lost: the order's status among a status's likes, a friend's note in their profile,
// a wish in the wish list, the day's sign-in. `read` asks the server for the record and hands
// `done` the reply's body, or nullopt when the ask failed, once, on the main loop; `shows` tells
// from that body whether the order was carried out (NoAnswer when the body cannot tell, and the
// check asks again). The result is an UnsettledOrder::Course::check. Main thread.
namespace RecordCheck {

using Read = std::function<void(std::function<void(std::optional<nlohmann::json> body)> done)>;
using Shows = std::function<UnsettledOrder::Verdict(const nlohmann::json& body)>;

std::function<void(UnsettledOrder::Judged)> of(Read read, Shows shows);

// The verdict of a record that holds the order's mark (a like, a wish) when `held` says so: when
// the order adds the mark, holding it means carried out; when it takes the mark away, the opposite.
UnsettledOrder::Verdict byMark(bool held, bool orderAddsMark);

}  // namespace RecordCheck
