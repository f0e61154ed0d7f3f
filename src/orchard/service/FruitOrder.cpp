#include "orchard/service/FruitOrder.h"

#include "orchard/service/UsableFruit.h"

#include "core/TSRSystemInfoTool.h"

#include <utility>

namespace FruitOrder {

std::shared_ptr<UnsettledOrder> place(Placing placing) {
    const std::string member = TSRSystemInfoTool::getUserId();
    // Read before the order goes out; the check reads again after.
    auto before = std::make_shared<std::optional<long long>>();
    const long long price = placing.price;
    UnsettledOrder::Course course;
    course.kind = std::move(placing.kind);
    course.scope = kScope;
    course.memberId = member;
    course.check = [member, before, price](UnsettledOrder::Judged judged) {
        UsableFruit::read(member, [before, price, judged = std::move(judged)](std::optional<long long> after) {
            judged(after && *before ? judge(**before, price, *after) : UnsettledOrder::Verdict::NoAnswer);
        });
    };
    course.tellElsewhere = std::move(placing.tellElsewhere);
    course.settled = [member, settled = std::move(placing.settled)](const UnsettledOrder& order) {
        const auto state = order.state();
        if (state == UnsettledOrder::State::Answered || state == UnsettledOrder::State::CarriedOut) {
            UsableFruit::read(member, [](std::optional<long long>) {});
        }
        if (settled) settled(order);
    };
    auto order = UnsettledOrders::begin(std::move(course), std::move(placing.watcher));
    if (!order) return nullptr;
    std::weak_ptr<UnsettledOrder> weak = order;
    UsableFruit::read(member, [weak, before, send = std::move(placing.send)](std::optional<long long> count) {
        auto order = weak.lock();
        if (!order) return;
        if (!count) {
            // Nothing went out: the server cannot have carried the order out.
            order->failed(false);
            return;
        }
        *before = *count;
        send(order);
    });
    return order;
}

std::shared_ptr<UnsettledOrder> unsettled() { return UnsettledOrders::find(TSRSystemInfoTool::getUserId(), kScope); }

UnsettledOrder::Verdict judge(long long before, long long price, long long after) {
    return before - after >= price ? UnsettledOrder::Verdict::CarriedOut : UnsettledOrder::Verdict::NotCarriedOut;
}

}  // namespace FruitOrder
