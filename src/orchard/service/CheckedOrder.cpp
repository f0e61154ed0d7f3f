/*
 * Turns a Placing into an order's course and its read and judge steps, then hands them to
 * UnsettledOrders::beginJudged(), whose result is returned as it is.
 */
#include "orchard/service/CheckedOrder.h"

#include "core/TSRSystemInfoTool.h"

#include <utility>

namespace CheckedOrder {

std::shared_ptr<UnsettledOrder> place(Placing placing) {
    // Taken once and captured by the read, so both readings are of the member who placed the
    // order, even if another logs in before the second.
    const std::string member = TSRSystemInfoTool::getUserId();
    UnsettledOrder::Course course;
    course.kind = std::move(placing.kind);
    course.scope = std::move(placing.scope);
    course.memberId = member;
    course.tellElsewhere = std::move(placing.tellElsewhere);
    course.settled = std::move(placing.settled);
    UnsettledOrders::Judging<Reading> judging;
    judging.read = [member, read = std::move(placing.read)](std::function<void(std::optional<Reading>)> done) {
        read(member, std::move(done));
    };
    judging.judge = std::move(placing.judge);
    return UnsettledOrders::beginJudged(std::move(course), std::move(placing.watcher), std::move(judging),
                                        std::move(placing.send));
}

}  // namespace CheckedOrder
