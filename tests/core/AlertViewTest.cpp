/*
 * Drives the XDAlertView dialog on a simulated screen, 320 by 568 by the figures the tests use,
 * and checks its resting place, its exit, its callbacks and its purchase and icon forms. The
 * fixture shows a host controller first, because the dialog puts its backdrop into that
 * controller's view. Tests then build a dialog, show it, advance the driver's clock past the
 * entrance, and only then tap or measure. The confirmation helper's callbacks append to one shared
 * list, so the order between them can be compared as well as the fact that they ran.
 */
#include "CoreTest.h"

#include "core/XDAlertView.h"

#include "platform/ui/Application.h"
#include "platform/ui/Layer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <cmath>

using platform::ui::Rect;

namespace {

class XDAlertViewTest : public CoreUiTest {
protected:
    XDAlertViewTest() {
        host_ = std::make_shared<platform::ui::ViewController>();
        show(host_);
    }

    // Passing nullopt as the left title gives the form with one button. The blocks capture the
    // fixture, so the dialog must not be used after the test ends. The clock moves 0.35 s to
    // finish the entrance; a frame read earlier would not be tested at rest.
    std::shared_ptr<XDAlertView> showConfirmation(std::optional<std::string> left = std::string("以后再说")) {
        auto alert = XDAlertView::initWithTitle("新版本", "更新内容", left, "立即更新");
        alert->setDismissBlock([this] { calls_.push_back("dismiss"); });
        alert->setLeftBlock([this] { calls_.push_back("left"); });
        alert->setRightBlock([this] { calls_.push_back("right"); });
        alert->show();
        driver_.advance(0.35);
        return alert;
    }

    // For a rotation matrix a is the cosine and b the sine, so atan2(b, a) gives the signed angle:
    // 0 for the identity, negative for anticlockwise on this screen.
    static double angleOf(const platform::ui::View& v) { return std::atan2(v.transform().b, v.transform().a); }
    // Frames made from the dialog's width (the screen's divided by 1.2) agree to rounding.
    static void expectFrame(const Rect& actual, const Rect& wanted) {
        EXPECT_NEAR(actual.x(), wanted.x(), 1e-9);
        EXPECT_NEAR(actual.y(), wanted.y(), 1e-9);
        EXPECT_NEAR(actual.width(), wanted.width(), 1e-9);
        EXPECT_NEAR(actual.height(), wanted.height(), 1e-9);
    }
    // Being attached to a superview is what counts here, not position: a dialog below the bottom
    // edge is still attached until it is taken out.
    bool onScreen(const XDAlertView& a) const { return a.superview() != nullptr; }

    std::shared_ptr<platform::ui::ViewController> host_;
    std::vector<std::string> calls_;
};

}  // namespace

TEST_F(XDAlertViewTest, RestsInTheMiddleOfTheHostOverADimmedBackdrop) {
    auto alert = showConfirmation();
    // 320 / 1.2 = 266.6667, which leaves 26.6667 on each side; the height of 200 leaves (568 -
    // 200) / 2 = 184 above and below.
    EXPECT_NEAR(XDAlertView::alertWidth(), 266.6667, 1e-3);
    const auto f = alert->frame();
    EXPECT_NEAR(f.x(), (320 - 266.6667) / 2, 1e-3);
    EXPECT_NEAR(f.y(), (568 - 200) / 2.0, 1e-9);
    EXPECT_NEAR(f.width(), 266.6667, 1e-3);
    EXPECT_EQ(f.height(), 200);
    EXPECT_EQ(alert->transform(), platform::ui::AffineTransform::identity());
    ASSERT_TRUE(alert->backImageView());
    EXPECT_EQ(alert->backImageView()->superview(), host_->view().get());
    EXPECT_DOUBLE_EQ(alert->backImageView()->alpha(), 0.6);
    EXPECT_TRUE(driver_.isShowing("更新内容"));
}

TEST_F(XDAlertViewTest, ButtonsTiltTheExitAndRunCallbacksInOrder) {
    auto alert = showConfirmation();
    ASSERT_TRUE(driver_.tap(alert->leftBtn().get()));
    // Both callbacks have run by the time the tap returns, with the clock not yet moved: the
    // general dismiss block first, then the button's own.
    EXPECT_EQ(calls_, (std::vector<std::string>{"dismiss", "left"}));
    EXPECT_FALSE(alert->backImageView());                 // the backdrop goes at once
    EXPECT_LT(angleOf(*alert), 0);                        // anticlockwise
    // The centre already reads as its final value when the exit starts. Half the height of 200
    // below the edge at 568 puts the dialog's upper side right at that edge.
    EXPECT_NEAR(alert->center().y, 568 + 100, 1e-6);   // just below the bottom edge
    driver_.advance(0.35);
    EXPECT_FALSE(onScreen(*alert));

    // Shown again and closed with the close button: the left button's tilt is kept.
    calls_.clear();
    alert->show();
    driver_.advance(0.35);
    ASSERT_TRUE(driver_.tapId("closeBtn"));
    EXPECT_EQ(calls_, std::vector<std::string>{"dismiss"});
    EXPECT_LT(angleOf(*alert), 0);
    driver_.advance(0.35);

    calls_.clear();
    alert->show();
    driver_.advance(0.35);
    ASSERT_TRUE(driver_.tap(alert->rightBtn().get()));
    EXPECT_EQ(calls_, (std::vector<std::string>{"dismiss", "right"}));
    EXPECT_GT(angleOf(*alert), 0);
    // 2 / (3π) is about 0.212 radians, or 12 degrees. The right button replaces the left tilt that
    // the dialog had kept through the close button's exit.
    EXPECT_NEAR(angleOf(*alert), 2 / (3 * M_PI), 1e-9);
}

TEST_F(XDAlertViewTest, WithoutALeftTitleOneRightButtonShows) {
    auto alert = showConfirmation(std::nullopt);
    EXPECT_FALSE(alert->leftBtn());
    const double w = XDAlertView::alertWidth();
    // A lone button is centred: with w = 266.67 its x is (266.67 - 160) / 2 = 53.33.
    EXPECT_EQ(alert->rightBtn()->frame(), Rect((w - 160) / 2, 150, 160, 40));
    // Buttons are left out by the cast, so this counts the plain views that start at y 160, one on
    // either side of the lone button.
    int rulesAt160 = 0;
    for (auto& v : alert->subviews()) {
        if (v->frame().y() == 160 && !dynamic_cast<platform::ui::Button*>(v.get())) ++rulesAt160;
    }
    EXPECT_EQ(rulesAt160, 2);
}

// With or without an icon the content label stands beside the icon's place: a dialog without one
// keeps that place empty.
TEST_F(XDAlertViewTest, TheIconDialogShowsNeitherTitleNorCloseButtonAndKeepsTheIconsPlace) {
    const double w = XDAlertView::alertWidth();
    // A path with no file behind it, no value and an empty string must all end the same way: an
    // icon view in place that holds no image.
    const std::optional<std::string> icons[] = {std::string("file:///no/such/avatar.png"), std::nullopt,
                                                std::string()};
    for (const auto& icon : icons) {
        SCOPED_TRACE(icon ? "icon \"" + *icon + "\"" : std::string("no icon"));
        auto alert = XDAlertView::initWithTitle("不显示", "您确定要解雇“胖虎”吗？", std::string("取消"), "确定", "解雇职员", icon);
        alert->show();
        driver_.advance(0.35);
        EXPECT_FALSE(driver_.isShowing("不显示"));
        EXPECT_TRUE(driver_.isShowing("解雇职员"));
        EXPECT_EQ(driver_.findById("closeBtn"), nullptr);
        ASSERT_TRUE(alert->iconView());
        EXPECT_EQ(alert->iconView()->superview(), alert.get());
        EXPECT_EQ(alert->iconView()->frame(), Rect(15, 58, 80, 80));
        EXPECT_FALSE(alert->iconView()->image());
        // The label starts 10 past the icon's right edge (15 + 80 + 10 = 105) and stops 20 short
        // of the dialog's: 105 + (w - 125) = w - 20.
        expectFrame(alert->alertContentLabel()->frame(), Rect(105, 63, w - 125, 60));
        // Each pass closes its dialog, since the searches above look over the whole screen and
        // would find one left from the pass before.
        ASSERT_TRUE(driver_.tap(alert->leftBtn().get()));
        driver_.advance(0.35);
    }
}

// The number pad comes up over the dialog's foot and the dialog stays where it rests; a touch on
// the dialog outside the field puts the pad away and its buttons are in reach again.
TEST_F(XDAlertViewTest, ThePurchaseDialogStaysWhereItRestsWhileTheQuantityIsEdited) {
    // Held by reference, so each check of visible below reads the current state and not a copy
    // taken before the taps.
    auto& keyboard = platform::ui::Application::shared().keyboard();
    auto alert = XDAlertView::initWithTitle("购买特萨罗", "", "0", "取消", "立即购买");
    alert->show();
    driver_.advance(0.35);
    const Rect rest((320 - XDAlertView::alertWidth()) / 2, (568 - 200) / 2.0, XDAlertView::alertWidth(), 200);
    expectFrame(alert->frame(), rest);
    ASSERT_TRUE(driver_.tap(alert->qualityTF().get()));
    driver_.advance(0.5);
    ASSERT_TRUE(keyboard.visible);
    expectFrame(alert->frame(), rest);
    ASSERT_TRUE(driver_.tap(alert->alertContentLabel().get()));
    driver_.advance(0.5);
    EXPECT_FALSE(keyboard.visible);
    expectFrame(alert->frame(), rest);
    ASSERT_TRUE(driver_.tap(alert->qualityTF().get()));
    driver_.advance(0.5);
    ASSERT_TRUE(keyboard.visible);
    // This time the clock is not advanced: the keyboard must be gone as soon as the tap returns,
    // so that the right button can be hit straight away.
    ASSERT_TRUE(driver_.tap(alert->moneyLabel().get()));
    EXPECT_FALSE(keyboard.visible);
    expectFrame(alert->frame(), rest);
    EXPECT_TRUE(driver_.tap(alert->rightBtn().get()));
}

TEST_F(XDAlertViewTest, PurchaseQuantityIsLimitedAndPricedAtATenthPerFruit) {
    auto alert = XDAlertView::initWithTitle("购买特萨罗", "", "0", "取消", "立即购买");
    alert->show();
    driver_.advance(0.35);
    auto* field = alert->qualityTF().get();
    auto* money = alert->moneyLabel().get();

    // Typed text, the text the field keeps, and the amount shown. "15" costs 1.5 and "05" loses
    // its leading zero, but a lone "0" stays and is priced "0", not "0.0".
    struct Case {
        const char* typed;
        const char* text;
        const char* amount;
    };
    const Case cases[] = {
        {"15", "15", "1.5"}, {"10", "10", "1.0"}, {"3", "3", "0.3"}, {"05", "5", "0.5"}, {"04", "4", "0.4"},
        {"0", "0", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Clearing by code leaves the amount of the previous case in the label, so a match below
        // can only come from the typing.
        field->setText("");
        ASSERT_TRUE(driver_.typeText(field, c.typed));
        EXPECT_EQ(field->text(), c.text);
        EXPECT_EQ(money->text(), c.amount);
    }
    field->setText("12");
    // The call names no field; it relies on the focus that typeText left on this one.
    driver_.deleteBackward(2);
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(money->text(), "0");

    // A seventh digit at the end changes nothing; in front it keeps the first six characters.
    field->setText("123456");
    // The amount is set by hand because setText does not price: 123456 / 10 = 12345.6.
    money->setText("12345.6");
    ASSERT_TRUE(driver_.typeText(field, "7"));
    EXPECT_EQ(field->text(), "123456");
    // An empty range at 0 puts the caret in front. "9" then makes "9123456", cut to "912345" and
    // priced at 91234.5.
    field->setSelectedRange({0, 0});
    platform::ui::Application::shared().insertText("9");
    EXPECT_EQ(field->text(), "912345");
    EXPECT_EQ(money->text(), "91234.5");

    // Text set by code is neither limited nor priced.
    field->setText("12345678");
    EXPECT_EQ(money->text(), "91234.5");
}

// Its backdrop takes the screen beneath out of reach: the keyboard a field there had goes, and
// with it what covered the dialog's buttons.
TEST_F(XDAlertViewTest, ShowingPutsAwayTheKeyboardOfAFieldBeneath) {
    auto field = std::make_shared<platform::ui::TextField>(Rect(10, 105, 300, 30));
    host_->view()->addSubview(field);
    // The field must really hold the keyboard before the dialog is shown, or the checks at the end
    // would pass without proving anything.
    ASSERT_TRUE(driver_.tap(field.get()));
    ASSERT_TRUE(platform::ui::Application::shared().keyboard().visible);
    auto alert = XDAlertView::initWithTitle("购买特萨罗", "", "0", "取消", "立即购买");
    alert->show();
    driver_.advance(0.35);
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(platform::ui::Application::shared().keyboard().visible);
    EXPECT_TRUE(driver_.tap(alert->rightBtn().get()));
}

TEST_F(XDAlertViewTest, TheStepperBelongsToTheCaller) {
    auto alert = XDAlertView::initWithTitle("购买特萨罗", "", "0", "取消", "立即购买");
    int quantity = 0;
    // The dialog is captured by reference, not as a shared pointer: the block is stored in the
    // dialog's own stepper, and an owning copy would keep the dialog alive through itself.
    alert->stepper()->setAddBlock([&] {
        ++quantity;
        alert->qualityTF()->setText(std::to_string(quantity));
    });
    alert->show();
    driver_.advance(0.35);
    ASSERT_TRUE(driver_.tap(alert->stepper()->addBtn().get()));
    ASSERT_TRUE(driver_.tap(alert->stepper()->subtractBtn().get()));   // no subtract block: nothing
    EXPECT_EQ(alert->qualityTF()->text(), "1");
    // The block changed the quantity through setText, which does not price, so the amount is still
    // the initial "0".
    EXPECT_EQ(alert->moneyLabel()->text(), "0");
    // The right callback can still read the dialog's fields after it started to leave.
    std::string read;
    alert->setRightBlock([&] { read = alert->qualityTF()->text() + "/" + alert->moneyLabel()->text(); });
    ASSERT_TRUE(driver_.tap(alert->rightBtn().get()));
    EXPECT_EQ(read, "1/0");
}
