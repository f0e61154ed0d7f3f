#include "orchard/service/FruitOrder.h"

#include "orchard/service/CheckedOrder.h"
#include "orchard/service/SquareReading.h"
#include "orchard/service/UsableFruit.h"

#include "core/TSRSystemInfoTool.h"

#include <utility>

namespace FruitOrder {

std::shared_ptr<UnsettledOrder> place(Placing placing) {
    const std::string member = TSRSystemInfoTool::getUserId();
    CheckedOrder::Placing checked;
    checked.kind = std::move(placing.kind);
    checked.scope = kScope;
    checked.watcher = std::move(placing.watcher);
    checked.tellElsewhere = std::move(placing.tellElsewhere);
    checked.settled = [member, settled = std::move(placing.settled)](const UnsettledOrder& order) {
        const auto state = order.state();
        if (state == UnsettledOrder::State::Answered || state == UnsettledOrder::State::CarriedOut) {
            UsableFruit::read(member, [](std::optional<long long>) {});
        }
        if (settled) settled(order);
    };
    // A basket that gives no usable fruit as a number is no reading.
    checked.read = [](const std::string& memberId, std::function<void(std::optional<CheckedOrder::Reading>)> done) {
        SquareReading::fruitBasket(memberId, [done = std::move(done)](std::optional<nlohmann::json> body) {
            done(body && UsableFruit::countIn(*body) ? std::move(body) : std::nullopt);
        });
    };
    checked.judge = placing.judge ? std::move(placing.judge)
                                  : [price = placing.price](const nlohmann::json& before, const nlohmann::json& after) {
                                        return judge(*UsableFruit::countIn(before), price, *UsableFruit::countIn(after));
                                    };
    checked.send = std::move(placing.send);
    return CheckedOrder::place(std::move(checked));
}

std::shared_ptr<UnsettledOrder> unsettled() { return UnsettledOrders::find(TSRSystemInfoTool::getUserId(), kScope); }

UnsettledOrder::Verdict judge(long long before, long long price, long long after) {
    // An order that takes no fruit shows in no basket: rather than a success nobody saw, the
    // person may order again.
    if (price <= 0) return UnsettledOrder::Verdict::NotCarriedOut;
    return before - after >= price ? UnsettledOrder::Verdict::CarriedOut : UnsettledOrder::Verdict::NotCarriedOut;
}

}  // namespace FruitOrder
