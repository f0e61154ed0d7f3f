#pragma once

#include "core/UnsettledOrder.h"

#include "platform/foundation/WeakRef.h"

#include <functional>
#include <memory>
#include <optional>

// An order that adds one thing the server lists (a status to the member's timeline, a comment to
// a status): `count` reads a figure of what the server holds that grows with each such thing the
// member adds (how many comments of that text the member has there, the number of the member's
// newest status of that text). The figure is read before the order goes out; when the order's
// answer is lost, it is read again until the server answers: the order was carried out when the
// figure grew. When the first reading fails, the order fails without going out. Main thread.
namespace AddingOrder {

// Asks the server for the figure and hands `done`, once, on the main loop, the figure, or
// nullopt when the ask failed or the server refused it.
using Count = std::function<void(std::function<void(std::optional<long long> figure)> done)>;

struct Placing {
    // All but its check, which `count` makes.
    UnsettledOrder::Course course;
    platform::WeakRef<UnsettledOrderWatcher> watcher;
    Count count;
    // Posts the order on a request object that carries it (TSRBaseHttpRequest::carry); called
    // once the figure before it is known.
    std::function<void(const std::shared_ptr<UnsettledOrder>&)> send;
};

// The order, begun; null while another of its scope for its member is unsettled (nothing goes
// out: the screen says UnsettledOrders::kBeingChecked).
std::shared_ptr<UnsettledOrder> place(Placing placing);

// What a reading of the figure tells of the order once it was `before`.
UnsettledOrder::Verdict judge(long long before, long long after);

}  // namespace AddingOrder
