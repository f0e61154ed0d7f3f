#include "orchard/employees/HireOrder.h"

#include "orchard/employees/EmployeeRules.h"
#include "orchard/service/FruitOrder.h"
#include "orchard/service/TSRSquareHttpRequest.h"

#include "core/TSRSystemInfoTool.h"

#include "platform/ui/AlertView.h"

namespace {

void hireAlert(const std::string& title) { platform::ui::AlertView::create(title, "", nullptr, std::string("确定"))->show(); }

}  // namespace

namespace HireOrder {

bool place(const std::shared_ptr<TSREmployeeElement>& candidate, platform::WeakRef<UnsettledOrderWatcher> screen,
           const std::string& failureTitle) {
    if (auto unsettled = FruitOrder::unsettled()) {
        // Another kind of fruit order (a gift, an exchange) is told where it was given.
        if (unsettled->course().kind == kKind) unsettled->watch(std::move(screen));
        platform::ui::AlertView::create("提示", UnsettledOrders::kBeingChecked, nullptr, std::string("确定"))->show();
        return false;
    }
    FruitOrder::Placing placing;
    placing.kind = kKind;
    placing.price = TSRSquareHttpRequest::purchaseAmount(*candidate);
    placing.carriedOutWords = "雇用成功";
    placing.notCarriedOutWords = "服务器处理异常";
    placing.watcher = std::move(screen);
    placing.tellElsewhere = [failureTitle](const UnsettledOrder& order) { tell(order, failureTitle); };
    placing.send = [candidate, userId = TSRSystemInfoTool::getUserId(),
                    nickName = TSRSystemInfoTool::getUserNickName()](const std::shared_ptr<UnsettledOrder>& order) {
        // A request of its own: the hire is settled whether or not the screen is still there.
        auto request = std::make_shared<TSRSquareHttpRequest>();
        request->carry(order);
        request->hireWithUserId(userId, nickName, candidate);
    };
    FruitOrder::place(std::move(placing));
    return true;
}

void tell(const UnsettledOrder& order, const std::string& failureTitle) {
    using State = UnsettledOrder::State;
    switch (order.state()) {
    case State::Sending: return;
    case State::Checking:
        platform::ui::AlertView::create("提示", UnsettledOrders::kBeingChecked, nullptr, std::string("确定"))->show();
        return;
    case State::Answered: hireAlert(EmployeeRules::hireResultTitle(order.body())); return;
    case State::CarriedOut: hireAlert(EmployeeRules::hireResultTitle({{"resultCode", "0"}})); return;
    case State::Failed:
    case State::NotCarriedOut:
    case State::NotKnown: hireAlert(failureTitle); return;
    }
}

}  // namespace HireOrder
