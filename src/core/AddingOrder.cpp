#include "core/AddingOrder.h"

#include <utility>

namespace AddingOrder {

std::shared_ptr<UnsettledOrder> place(Placing placing) {
    // Read before the order goes out; the check reads again after.
    auto before = std::make_shared<std::optional<long long>>();
    const Count count = std::move(placing.count);
    placing.course.check = [count, before](UnsettledOrder::Judged judged) {
        count([before, judged = std::move(judged)](std::optional<long long> after) {
            judged(after && *before ? judge(**before, *after) : UnsettledOrder::Verdict::NoAnswer);
        });
    };
    auto order = UnsettledOrders::begin(std::move(placing.course), std::move(placing.watcher));
    if (!order) return nullptr;
    std::weak_ptr<UnsettledOrder> weak = order;
    count([weak, before, send = std::move(placing.send)](std::optional<long long> figure) {
        auto order = weak.lock();
        if (!order) return;
        if (!figure) {
            // Nothing went out: the server cannot have carried the order out.
            order->failed(false);
            return;
        }
        *before = *figure;
        send(order);
    });
    return order;
}

UnsettledOrder::Verdict judge(long long before, long long after) {
    return after > before ? UnsettledOrder::Verdict::CarriedOut : UnsettledOrder::Verdict::NotCarriedOut;
}

}  // namespace AddingOrder
