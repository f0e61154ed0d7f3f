/*
 * Makes an order checkable by comparing two readings of one figure, handing the reader and the
 * comparison to UnsettledOrders together.
 */
#include "core/AddingOrder.h"

#include <utility>

namespace AddingOrder {

std::shared_ptr<UnsettledOrder> place(Placing placing) {
    UnsettledOrders::Judging<long long> judging;
    judging.read = std::move(placing.count);
    judging.judge = [](long long before, long long after) { return judge(before, after); };
    return UnsettledOrders::beginJudged(std::move(placing.course), std::move(placing.watcher), std::move(judging),
                                        std::move(placing.send));
}

UnsettledOrder::Verdict judge(long long before, long long after) {
    // Just growth counts: 3 then 4 is CarriedOut, while 3 then 3, or 3 then 2, is NotCarriedOut.
    return after > before ? UnsettledOrder::Verdict::CarriedOut : UnsettledOrder::Verdict::NotCarriedOut;
}

}  // namespace AddingOrder
