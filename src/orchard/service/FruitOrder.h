#pragma once

#include "core/UnsettledOrder.h"

#include "platform/foundation/WeakRef.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

// An order that spends the member's usable fruit (a goods exchange, a gift, mine tickets, ...),
// or that is judged by it: the fruit basket is read first, then the order goes out; when its
// answer is lost, the basket is read again until the server answers: the order was carried out
// when the usable fruit dropped by at least the order's price, or as the order's own judge says
// (a harvest: it rose). One fruit order of a member is unsettled at a time (scope kScope), so
// that no other order of the member's muddles the reading (CheckedOrder). Main thread.
namespace FruitOrder {

inline constexpr const char* kScope = "fruit";

struct Placing {
    std::string kind;     // for the log ("mall.buy")
    long long price = 0;  // the usable fruit the order takes
    platform::WeakRef<UnsettledOrderWatcher> watcher;
    std::function<void(const UnsettledOrder&)> tellElsewhere;
    // Besides the usable fruit, which is asked again for every order that may have spent it.
    std::function<void(const UnsettledOrder&)> settled;
    // How the fruit basket read after a lost answer tells of the order, given the one read before
    // it went out (both give the usable fruit as a number); empty: by the price (judge below).
    std::function<UnsettledOrder::Verdict(const nlohmann::json& before, const nlohmann::json& after)> judge;
    // Posts the order on a request object that carries it (TSRBaseHttpRequest::carry); called
    // once the usable fruit before it is known. When it cannot be read, the order fails without
    // going out.
    std::function<void(const std::shared_ptr<UnsettledOrder>&)> send;
};

// The order of the member logged in, begun; null while another fruit order of theirs is
// unsettled (nothing goes out: the screen says UnsettledOrders::kBeingChecked).
std::shared_ptr<UnsettledOrder> place(Placing placing);
// The member's unsettled fruit order, if any.
std::shared_ptr<UnsettledOrder> unsettled();

// What a reading of the usable fruit tells of an order of `price` placed when it was `before`
// (never carried out for a price of nothing, which no reading can show).
UnsettledOrder::Verdict judge(long long before, long long price, long long after);

}  // namespace FruitOrder
