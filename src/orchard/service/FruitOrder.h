#pragma once

#include "core/UnsettledOrder.h"

#include "platform/foundation/WeakRef.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// An order that spends the member's usable fruit (a goods exchange, a gift, mine tickets, ...),
// or an agency's gold coins (a VIP gift): what it spends is read first (the fruit basket tells
// both), then the order goes out; when its answer is lost, it is read again until the server
// answers: the order was carried out when it dropped by at least the order's price, or as the
// order's own judge says (a harvest: it rose). One fruit order of a member is unsettled at a time
// (scope kScope), so that no other order of the member's muddles the reading. An order not yet
// settled is kept in Library/orders/fruit.json (the person's file: platform::KeptFile) from just before it goes out
// until the person has been told what it came to, so that a client closed meanwhile checks it
// again at its next start (resumeKept) and tells its words. Main thread.
namespace FruitOrder {

inline constexpr const char* kScope = "fruit";

// How the fruit basket read after a lost answer tells of an order, given the one read before it
// went out (both give what the order spends as a number).
using Judge = std::function<UnsettledOrder::Verdict(const nlohmann::json& before, const nlohmann::json& after)>;

// What an order spends.
enum class Currency { UsableFruit, GoldCoins };

struct Placing {
    std::string kind;     // for the log ("mall.buy")
    long long price = 0;  // what the order takes of its currency
    Currency currency = Currency::UsableFruit;
    platform::WeakRef<UnsettledOrderWatcher> watcher;
    std::function<void(const UnsettledOrder&)> tellElsewhere;
    // Besides the usable fruit, which is asked again for every order that may have spent it.
    std::function<void(const UnsettledOrder&)> settled;
    // Empty: by the price (judge below); an order of another kind (a harvest, which adds to the
    // usable fruit) judges for itself, and is not kept.
    Judge judge;
    // Posts the order on a request object that carries it (TSRBaseHttpRequest::carry); called
    // once the usable fruit before it is known. When it cannot be read, the order fails without
    // going out.
    std::function<void(const std::shared_ptr<UnsettledOrder>&)> send;
    // What an order checked again after a restart says over whatever screen shows, as an alert:
    // the order's success words, and its failure words. Without them the order is not kept.
    std::string carriedOutWords;
    std::string notCarriedOutWords;
};

// The order of the member logged in, begun; null while another fruit order of theirs is
// unsettled (nothing goes out: the screen says UnsettledOrders::kBeingChecked).
std::shared_ptr<UnsettledOrder> place(Placing placing);
// The member's unsettled fruit order, if any.
std::shared_ptr<UnsettledOrder> unsettled();
// The orders an earlier run kept and did not settle are checked again (each while its member is
// logged in). Called once at the client's start.
void resumeKept();

// What a reading of the usable fruit tells of an order of `price` placed when it was `before`
// (never carried out for a price of nothing, which no reading can show).
UnsettledOrder::Verdict judge(long long before, long long price, long long after);

}  // namespace FruitOrder
