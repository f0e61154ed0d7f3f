#pragma once

#include "core/UnsettledOrder.h"

#include "platform/foundation/WeakRef.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

// An order whose lost answer is judged by the figures it changes: they are read on the server
// before the order goes out, and read again on OutcomeCheck's schedule once its answer is lost,
// and `judge` tells from the two readings whether the server carried the order out. It is begun
// in the scope of what is read (one unsettled order a scope and member, UnsettledOrders::begin),
// so that no other order of the member's moves those figures meanwhile. A fruit order
// (FruitOrder) is one, whose readings are the fruit basket. Main thread.
namespace CheckedOrder {

// One reading: the body of the reply that carries the figures.
using Reading = nlohmann::json;
// Reads the figures of `memberId`; `done` runs once, on the main loop, with nullopt when they
// cannot be had.
using Read = std::function<void(const std::string& memberId, std::function<void(std::optional<Reading>)> done)>;
// What the reading after the order tells of it, given the reading before: CarriedOut,
// NotCarriedOut, or NoAnswer when it cannot tell (the check asks again).
using Judge = std::function<UnsettledOrder::Verdict(const Reading& before, const Reading& after)>;

struct Placing {
    std::string kind;    // for the log ("orchard.water")
    std::string scope;   // what the readings are of ("fruit", "orchard")
    platform::WeakRef<UnsettledOrderWatcher> watcher;
    std::function<void(const UnsettledOrder&)> tellElsewhere;
    std::function<void(const UnsettledOrder&)> settled;
    Read read;
    Judge judge;
    // Posts the order on a request object that carries it (TSRBaseHttpRequest::carry); called
    // once the reading before it is had. When it cannot be had, the order fails without going
    // out.
    std::function<void(const std::shared_ptr<UnsettledOrder>&)> send;
};

// The order of the member logged in, begun; null while another order of its scope of theirs is
// unsettled (nothing goes out: the screen says UnsettledOrders::kBeingChecked).
std::shared_ptr<UnsettledOrder> place(Placing placing);

}  // namespace CheckedOrder
