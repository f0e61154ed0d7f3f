#include "orchard/service/CheckedOrder.h"

#include "core/TSRSystemInfoTool.h"

#include <utility>

namespace CheckedOrder {

std::shared_ptr<UnsettledOrder> place(Placing placing) {
    const std::string member = TSRSystemInfoTool::getUserId();
    // Read before the order goes out; the check reads again after.
    auto before = std::make_shared<std::optional<Reading>>();
    UnsettledOrder::Course course;
    course.kind = std::move(placing.kind);
    course.scope = std::move(placing.scope);
    course.memberId = member;
    course.check = [member, before, read = placing.read, judge = std::move(placing.judge)](UnsettledOrder::Judged judged) {
        read(member, [before, judge, judged = std::move(judged)](std::optional<Reading> after) {
            judged(after && *before ? judge(**before, *after) : UnsettledOrder::Verdict::NoAnswer);
        });
    };
    course.tellElsewhere = std::move(placing.tellElsewhere);
    course.settled = std::move(placing.settled);
    auto order = UnsettledOrders::begin(std::move(course), std::move(placing.watcher));
    if (!order) return nullptr;
    std::weak_ptr<UnsettledOrder> weak = order;
    placing.read(member, [weak, before, send = std::move(placing.send)](std::optional<Reading> reading) {
        auto order = weak.lock();
        if (!order) return;
        if (!reading) {
            // Nothing went out: the server cannot have carried the order out.
            order->failed(false);
            return;
        }
        *before = std::move(reading);
        send(order);
    });
    return order;
}

}  // namespace CheckedOrder
