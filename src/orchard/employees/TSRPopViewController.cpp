/*
 * Shows one employee in a small popup with avatar, name and price, and lets the user hire or
 * close. The presenter is recorded first, then the view is built once from employeeElement_, which
 * therefore has to be set before presenting. A buy press places a HireOrder with this popup as
 * watcher, and the outcome is shown in an alert whose title comes from the shared employee rules.
 * The link to the presenter is weak and serves both to dismiss the popup and to tell whether it is
 * still showing.
 */
#include "orchard/employees/TSRPopViewController.h"

#include "orchard/employees/EmployeeRules.h"
#include "orchard/employees/HireOrder.h"
#include "orchard/home/OrchardViews.h"

#include "core/RemoteImageShowing.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/services/AnalyticsClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/Screen.h"

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

namespace {


void showTitleAlert(const std::string& title) { platform::ui::AlertView::create(title, "", nullptr, "确定")->show(); }

}  // namespace

void TSRPopViewController::presentFrom(platform::ui::ViewController& presenter,
                                       const std::shared_ptr<TSRPopViewController>& popup) {
    // Set before presenting, because cancelBtnClick and showsOrder both go through it; without it
    // the cancel button would do nothing.
    popup->presenter_ = platform::WeakRef<platform::ui::ViewController>(&presenter);
    platform::ui::PopupPresenter::present(presenter, popup, platform::ui::PopupPresenter::kFade);
}

void TSRPopViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    auto& screen = platform::ui::Screen::main();
    const double W = screen.bounds().width(), H = screen.bounds().height();
    const auto mode = screen.currentModeSize();
    const bool small = mode && mode->width == 640 && mode->height == 960;
    auto& root = *view();
    // The rows below reach down to 176: the line at 50, the avatar from 76 to 156, the hire
    // caption from there to 176. A third of a height of 480 would be 160 and cut them off, hence
    // the fixed 200 in the small mode.
    root.setFrame({0, 0, W - 60, small ? 200.0 : H / 3});
    root.setBackgroundColor(Color::white());
    root.layer()->setCornerRadius(5);

    // Returns the added label so that later rows and values can be placed from its frame.
    auto label = [&](const Rect& frame, const std::string& text, double size, const Color& colour) {
        auto l = OrchardViews::label(frame, text, Font::boldSystemFont(size), colour);
        root.addSubview(l);
        return l;
    };
    auto title = label({10, 15, 100, 20}, "职员身价：", 18, Color::black());
    auto line = std::make_shared<platform::ui::View>(Rect(0, title->frame().maxY() + 15, root.frame().width(), 1));
    line->setBackgroundColor(Color::rgb255(232, 232, 232));
    root.addSubview(line);
    auto avatar = std::make_shared<platform::ui::ImageView>(Rect(10, line->frame().maxY() + 25, 80, 80));
    // Without an employee the popup is still built, with no avatar address here and empty text
    // below. No fallback picture is passed, unlike on the market's cards.
    RemoteImageShowing::showInImageView(*avatar, employeeElement_ ? employeeElement_->userAvatar : std::nullopt, nullptr);
    root.addSubview(avatar);
    const double left = avatar->frame().maxX() + 15, top = avatar->frame().y();
    auto name = label({left, top, 48, 16}, "名称：", 16, EmployeeRules::marketOrange());
    auto worth = label({left, name->frame().maxY() + 15, 48, 16}, "身价：", 16, EmployeeRules::marketOrange());
    label({name->frame().maxX() + 5, top, 200, 16}, employeeElement_ ? employeeElement_->userNickName.value_or("") : "", 16,
          EmployeeRules::marketOrange());
    // The unit is appended even when the price is missing, so the label then shows the unit alone.
    label({worth->frame().maxX() + 5, worth->frame().y(), 200, 16},
          (employeeElement_ ? employeeElement_->sellingPriceOfSlave.value_or("") : "") + "个特萨罗", 16, EmployeeRules::marketOrange());
    auto hire = label({left, avatar->frame().maxY(), 60, 20}, "雇佣：", 18, EmployeeRules::marketOrange());
    // Both buttons share the caption's line and scale with the screen. With W 375 each is about 47
    // wide: the first starts at 160, the second near 222 and ends near 269, inside the popup's
    // 315.
    auto button = [&](double x, const char* text, void (TSRPopViewController::*action)()) {
        auto b = std::make_shared<platform::ui::Button>(Rect(x, hire->frame().y() - 5, W / 8, 25));
        b->setTitle(std::string(text));
        b->titleLabel()->setFont(Font::boldSystemFont(18));
        b->setBackgroundColor(EmployeeRules::marketOrange());
        b->layer()->setCornerRadius(5);
        b->addTarget(this, action, platform::ui::ControlEvent::TouchUpInside);
        root.addSubview(b);
        return b;
    };
    auto buyButton = button(hire->frame().maxX() - 5, "购买", &TSRPopViewController::buy);
    button(buyButton->frame().maxX() + 15, "取消", &TSRPopViewController::cancelBtnClick);
}

void TSRPopViewController::buy() {
    // Recorded before the employee is tested, so a press that places no order is counted as well.
    platform::services::AnalyticsClient::shared().event("tsr_longtermEmployeeMarketInfo_hire");
    if (!employeeElement_) return;
    // ordersSent_ rises just when place reports success, so it can be lower than the number of
    // presses. The popup stays open either way.
    if (HireOrder::place(employeeElement_, this, EmployeeRules::kServerFault)) ++ordersSent_;
}

void TSRPopViewController::cancelBtnClick() {
    // The presenter may have been destroyed, and there is then nothing to dismiss from.
    if (auto* presenter = presenter_.get()) {
        platform::ui::PopupPresenter::dismiss(*presenter, platform::ui::PopupPresenter::kFade);
    }
}

// The two hire answers are the sole callbacks taken; this popup loads no lists of its own.
bool TSRPopViewController::respondsTo(TSRSquareHttpRequestDelegate::Method method) const {
    using Method = TSRSquareHttpRequestDelegate::Method;
    return method == Method::HireWithResultBody || method == Method::HireFailed;
}

void TSRPopViewController::hireWithResultBody(const nlohmann::json& body) {
    showTitleAlert(EmployeeRules::hireResultTitle(body));
}

void TSRPopViewController::hireFailed() {
    showTitleAlert(EmployeeRules::kServerFault);
}

// All three conditions are needed: the presenter still exists, it is on screen, and the popup it
// holds is this one and not a later one. The locked pointer is held through the checks that use
// it.
bool TSRPopViewController::showsOrder(const UnsettledOrder&) const {
    // Shown over its presenter while that shows and the popup has not been dismissed.
    auto presenter = presenter_.lock();
    return presenter && presenter->isVisible() && platform::ui::PopupPresenter::popupOf(*presenter) == this;
}

// Passes on the same fault text that was given when the order was placed, so a failure reads the
// same at either stage.
void TSRPopViewController::orderMovedOn(UnsettledOrder& order) { HireOrder::tell(order, EmployeeRules::kServerFault); }
