#pragma once

#include "orchard/service/TSREmployeeElement.h"
#include "orchard/service/TSRSquareHttpRequest.h"
#include "orchard/service/TSRSquareHttpRequestDelegate.h"

#include "core/UnsettledOrder.h"

#include "platform/foundation/WeakRef.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

// The hire popup of the price market: a candidate's worth, avatar and name with "购买" and
// "取消". A press of "购买" sends one hire order (HireOrder) with a request object of its own;
// its answer shows one alert from the hire result table, and the popup stays open until "取消"
// or a tap on its backdrop. While a hire's (or another fruit order's) outcome is being checked,
// a press only says so. Main thread.
class TSRPopViewController : public platform::ui::ViewController,
                             public TSRSquareHttpRequestDelegate,
                             public UnsettledOrderWatcher {
public:
    void setEmployeeElement(std::shared_ptr<TSREmployeeElement> element) { employeeElement_ = std::move(element); }
    const std::shared_ptr<TSREmployeeElement>& employeeElement() const { return employeeElement_; }

    // Shows the popup over `presenter` with the fade; "取消" dismisses it from there.
    static void presentFrom(platform::ui::ViewController& presenter, const std::shared_ptr<TSRPopViewController>& popup);

    void viewDidLoad() override;
    void buy();
    void cancelBtnClick();

    bool respondsTo(TSRSquareHttpRequestDelegate::Method method) const override;
    void hireWithResultBody(const nlohmann::json& body) override;
    void hireFailed() override;

    // The hire, which outlives the popup: what it comes to is said here while the popup shows.
    bool showsOrder(const UnsettledOrder& order) const override;
    void orderMovedOn(UnsettledOrder& order) override;

    // Hire orders sent, for the tests.
    std::size_t ordersSent() const { return ordersSent_; }

private:
    std::shared_ptr<TSREmployeeElement> employeeElement_;
    platform::WeakRef<platform::ui::ViewController> presenter_;
    std::size_t ordersSent_ = 0;
};
