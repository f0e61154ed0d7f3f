#include "orchard/service/FruitOrder.h"

#include "orchard/service/UsableFruit.h"

#include "core/TSRSystemInfoTool.h"

#include <utility>

namespace FruitOrder {

std::shared_ptr<UnsettledOrder> place(Placing placing) {
    const std::string member = TSRSystemInfoTool::getUserId();
    const long long price = placing.price;
    UnsettledOrder::Course course;
    course.kind = std::move(placing.kind);
    course.scope = kScope;
    course.memberId = member;
    course.tellElsewhere = std::move(placing.tellElsewhere);
    course.settled = [member, settled = std::move(placing.settled)](const UnsettledOrder& order) {
        const auto state = order.state();
        if (state == UnsettledOrder::State::Answered || state == UnsettledOrder::State::CarriedOut) {
            UsableFruit::read(member, [](std::optional<long long>) {});
        }
        if (settled) settled(order);
    };
    UnsettledOrders::Judging<long long> judging;
    judging.read = [member, coins = placing.currency == Currency::GoldCoins](auto done) {
        if (coins) UsableFruit::readGoldCoins(member, std::move(done));
        else UsableFruit::read(member, std::move(done));
    };
    judging.judge = [price](long long before, long long after) { return judge(before, price, after); };
    return UnsettledOrders::beginJudged(std::move(course), std::move(placing.watcher), std::move(judging),
                                        std::move(placing.send));
}

std::shared_ptr<UnsettledOrder> unsettled() { return UnsettledOrders::find(TSRSystemInfoTool::getUserId(), kScope); }

UnsettledOrder::Verdict judge(long long before, long long price, long long after) {
    return before - after >= price ? UnsettledOrder::Verdict::CarriedOut : UnsettledOrder::Verdict::NotCarriedOut;
}

}  // namespace FruitOrder
