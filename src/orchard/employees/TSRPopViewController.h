#pragma once

#include "orchard/service/TSREmployeeElement.h"
#include "orchard/service/TSRSquareHttpRequest.h"
#include "orchard/service/TSRSquareHttpRequestDelegate.h"

#include "platform/foundation/WeakRef.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

// The hire popup of the price market: a candidate's worth, avatar and name with "购买" and
// "取消". Every press of "购买" sends one hire order with a request object of its own; each answer shows one alert from the hire result table, and the popup
// stays open until "取消" or a tap on its backdrop. The popup keeps the request objects of its
// orders while it lives, so that no answer is lost. Main thread.
class TSRPopViewController : public platform::ui::ViewController, public TSRSquareHttpRequestDelegate {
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

    // Hire orders sent, for the tests.
    std::size_t ordersSent() const { return orders_.size(); }

private:
    std::shared_ptr<TSREmployeeElement> employeeElement_;
    platform::WeakRef<platform::ui::ViewController> presenter_;
    std::vector<std::shared_ptr<TSRSquareHttpRequest>> orders_;
};
