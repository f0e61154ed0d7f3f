/*
 * Exercises the views that appear over a screen: the progress HUD, message bars, popups and the
 * edit menu. Each test starts from the plain screen that SetUp shows, puts an overlay on it, and
 * then taps through the driver or advances the clock to see what is covered, what lets touches
 * through and when the overlay goes. The message bars and the menu are reached through shared(),
 * so their state belongs to the process and not to one screen.
 */
#include "platform/testing/UiTest.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <string>
#include <vector>

using namespace platform::ui;
using platform::testing::UiTest;

namespace {

class OverlayTest : public UiTest {
protected:
    void SetUp() override {
        screen_ = std::make_shared<ViewController>();
        show(screen_);
    }
    std::shared_ptr<ViewController> screen_;
};

TEST_F(OverlayTest, HudShowsItsTextsAndHidesAfterADelayOnTheClock) {
    auto hud = ProgressHud::showHudAddedTo(screen_->view().get(), true);
    hud->setLabelText("正在登录...");
    EXPECT_EQ(driver_.hudTexts(), (std::vector<std::string>{"正在登录..."}));
    EXPECT_EQ(ProgressHud::hudForView(screen_->view().get()), hud.get());
    bool done = false;
    hud->setCompletion([&] { done = true; });
    // The delay and the fade run one after the other: at 1.5 seconds the fade only begins, and the
    // completion runs once kFadeDuration has passed as well.
    hud->hide(true, 1.5);
    advance(1.5);
    EXPECT_FALSE(done);   // fading out
    advance(ProgressHud::kFadeDuration);
    EXPECT_TRUE(done);
    EXPECT_TRUE(driver_.hudTexts().empty());
    EXPECT_EQ(hud->superview(), nullptr);
}

TEST_F(OverlayTest, HudCoversItsViewUnlessItTakesNoTouches) {
    auto button = std::make_shared<Button>(Rect{100, 300, 100, 40});
    int taps = 0;
    button->addAction([&](Control&) { ++taps; }, ControlEvent::TouchUpInside);
    screen_->view()->addSubview(button);
    auto hud = ProgressHud::showHudAddedTo(screen_->view().get(), false);
    // Showing only text does not let touches through; the tap count stays 0 until user interaction
    // is switched off below.
    hud->setMode(ProgressHudMode::Text);
    driver_.tap(button.get());
    EXPECT_EQ(taps, 0);
    hud->setUserInteractionEnabled(false);
    driver_.tap(button.get());
    EXPECT_EQ(taps, 1);
    // The result tells whether there was a HUD to hide, so the second call answers false.
    EXPECT_TRUE(ProgressHud::hideHudForView(screen_->view().get(), false));
    EXPECT_FALSE(ProgressHud::hideHudForView(screen_->view().get(), false));
}

TEST_F(OverlayTest, MessageBarsShowOneAtATimeForTheirDurationAndLetTouchesThrough) {
    // A button where a navigation bar's back button would lie, under the bar.
    auto back = std::make_shared<Button>(Rect{10, 30, 40, 30});
    int backTaps = 0;
    back->addAction([&](Control&) { ++backTaps; }, ControlEvent::TouchUpInside);
    screen_->view()->addSubview(back);
    auto& bars = MessageBarManager::shared();
    bars.showMessage("提示", "密码不可为空", MessageBarStyle::Error);
    // The second message waits while the first is up, which is why the texts still show the first
    // and waitingCount() is 1.
    bars.showMessage("恭喜", "成功", MessageBarStyle::Success, 1.0);
    EXPECT_EQ(driver_.messageBarTexts(), (std::vector<std::string>{"提示", "密码不可为空"}));
    EXPECT_EQ(bars.waitingCount(), 1u);
    ASSERT_TRUE(driver_.tap(back.get()));
    EXPECT_EQ(backTaps, 1);
    // One bar takes its duration plus a slide in and a slide out. After exactly that time the
    // first has gone and the waiting one has taken its place.
    advance(MessageBarManager::kDefaultDuration + 2 * MessageBarManager::kSlideDuration);
    EXPECT_EQ(driver_.messageBarTexts(), (std::vector<std::string>{"恭喜", "成功"}));
    advance(1.0 + 2 * MessageBarManager::kSlideDuration);
    EXPECT_TRUE(driver_.messageBarTexts().empty());
    // shownMessages() still lists bars that have left the screen, in the order they were shown.
    ASSERT_EQ(bars.shownMessages().size(), 2u);
    EXPECT_EQ(bars.shownMessages()[0].style, MessageBarStyle::Error);
}

TEST_F(OverlayTest, PopupBackdropTapDismissesAndTheScreenIsUsableAtOnce) {
    auto popup = std::make_shared<ViewController>();
    popup->view()->setFrame({0, 0, 260, 200});
    auto cancel = std::make_shared<Button>(Rect{0, 150, 260, 50});
    cancel->setTitle("取消");
    popup->view()->addSubview(cancel);
    auto screenButton = std::make_shared<Button>(Rect{0, 20, 100, 40});
    int screenTaps = 0;
    screenButton->addAction([&](Control&) { ++screenTaps; }, ControlEvent::TouchUpInside);
    screen_->view()->addSubview(screenButton);
    // The action captures a plain pointer, so the popup's button does not own the screen; screen_
    // keeps it alive for the whole test.
    auto* presenter = screen_.get();
    cancel->addAction([presenter](Control&) { PopupPresenter::dismiss(*presenter, PopupPresenter::kFade); },
                      ControlEvent::TouchUpInside);

    PopupPresenter::present(*screen_, popup, PopupPresenter::kFade);
    // Centred on the 320 x 568 screen: (320 - 260) / 2 = 30 and (568 - 200) / 2 = 184.
    EXPECT_EQ(popup->view()->frame(), (Rect{30, 184, 260, 200}));
    // The backdrop covers the screen (a tap there would close the popup).
    EXPECT_NE(window_->hitTest(driver_.centerOf(screenButton.get()), nullptr), screenButton.get());
    ASSERT_TRUE(driver_.tap("取消"));
    // No time is advanced between the two taps, so this one arrives during the fade. The screen
    // must already take touches although the popup's view is removed only after kDuration.
    EXPECT_TRUE(driver_.tap(screenButton.get()));
    EXPECT_EQ(screenTaps, 1);
    advance(PopupPresenter::kDuration);
    EXPECT_EQ(popup->view()->superview(), nullptr);

    // The same controller is presented a second time, so a dismissal has to leave it fit for
    // reuse.
    PopupPresenter::present(*screen_, popup, PopupPresenter::kFade);
    // The popup covers x 30 to 290 and y 184 to 384, so this point lies outside it.
    driver_.tapAt({5, 560});   // the backdrop
    EXPECT_EQ(PopupPresenter::popupOf(*screen_), nullptr);
}

TEST_F(OverlayTest, MenuItemsRunTheirActionAndHideTheMenu) {
    std::vector<std::string> done;
    auto& menu = MenuController::shared();
    menu.setMenuItems({{"复制", [&] { done.push_back("copy"); }}, {"删除", [&] { done.push_back("delete"); }}});
    menu.setTargetRect({100, 200, 50, 30}, screen_->view().get());
    menu.setMenuVisible(true);
    ASSERT_TRUE(menu.isMenuVisible());
    ASSERT_TRUE(driver_.tap("删除"));
    EXPECT_EQ(done, (std::vector<std::string>{"delete"}));
    EXPECT_FALSE(menu.isMenuVisible());
}

// The menu goes away by itself as the phone's does: a touch outside it, its screen leaving the
// window, a screen presented over it or an alert shown each put it away.
TEST_F(OverlayTest, TheMenuGoesAwayOnATouchOutsideWhenItsScreenGoesAndUnderAnythingShownOverIt) {
    // Each row gives one way to put the menu away; `act` receives the view that holds the menu's
    // target.
    struct Case {
        const char* name;
        std::function<void(View& content)> act;
    };
    const Case cases[] = {
        {"a tap outside", [&](View&) { driver_.tapAt({20, 500}); }},
        {"its screen leaves", [](View& content) { content.removeFromSuperview(); }},
        {"a screen presented", [&](View&) { screen_->presentViewController(std::make_shared<ViewController>(), false); }},
        {"an alert", [](View&) { AlertView::create("提示", "", nullptr, std::string("确定"))->show(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto content = std::make_shared<View>(Rect{0, 100, 320, 300});
        screen_->view()->addSubview(content);
        auto& menu = MenuController::shared();
        menu.setMenuItems({{"复制", [] {}}, {"删除", [] {}}});
        // The rectangle is in the content's coordinates. With the content at y 100 the target lies
        // at y 200 to 230 in the window, and the outside tap at (20, 500) falls below the content
        // too.
        menu.setTargetRect({100, 100, 50, 30}, content.get());
        menu.setMenuVisible(true);
        // Without this check a menu that never appeared would pass the expectations after the
        // action.
        ASSERT_TRUE(menu.isMenuVisible());
        c.act(*content);
        driver_.settle();
        EXPECT_FALSE(menu.isMenuVisible());
        EXPECT_FALSE(driver_.isShowing("复制"));
        // The rows share one screen and one menu, so whatever a row put up is taken down before
        // the next begins. The content is removed here too, although the second row has already
        // taken its own out.
        if (screen_->presentedViewController()) screen_->dismissViewController(false);
        if (driver_.alert()) driver_.tapAlertButton("确定");
        content->removeFromSuperview();
        driver_.settle();
    }
}

}  // namespace
