/*
 * Opens the right-hand menu over a view controller that is also its delegate, taps through the UI
 * driver, and checks who is told and when the menu goes. Tests hold the menu only weakly, so an
 * expired pointer shows that nothing keeps it after closing. The driver has to settle after
 * opening and after closing before that state is read.
 */
#include "FriendsTest.h"

#include "friends/TSRSaroletRightMenuView.h"

#include "platform/testing/RecordingProbe.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"

using platform::ui::IndexPath;
using platform::ui::Rect;

namespace {

class MenuOwner : public platform::ui::ViewController,
                  public platform::testing::RecordingProbe<TSRSaroletRightMenuViewDelegate> {
public:
    bool menuShownWhenTold = false;
    void toShareTessaroVC() override { told(__func__); }
    void toSearchFriendVC() override { told(__func__); }

private:
    void told(const char* what) {
        // Sampled during the callback itself. The window is back to one subview once the menu has
        // gone, so more than one here means the menu was still up when the owner was told.
        record(what);
        menuShownWhenTold = platform::ui::Application::shared().keyWindow()->subviews().size() > 1;
    }
};

class SaroletRightMenuViewTest : public FriendsUiTest {
protected:
    SaroletRightMenuViewTest() {
        owner_ = std::make_shared<MenuOwner>();
        show(owner_);
        // Placed where an open menu covers it but the rows do not, so that a tap shows whether the
        // touch was swallowed or got through.
        button_ = std::make_shared<platform::ui::Button>(Rect(10, 300, 100, 40));
        button_->addAction([this](platform::ui::Control&) { ++taps_; }, platform::ui::ControlEvent::TouchUpInside);
        owner_->view()->addSubview(button_);
        driver_.settle();
    }

    // Returns a weak pointer so that the test does not keep the menu alive. The local strong one
    // ends with this function, and from then on the menu lives only as long as it is shown.
    std::weak_ptr<TSRSaroletRightMenuView> open(bool withDelegate = true) {
        auto menu = std::make_shared<TSRSaroletRightMenuView>(Rect());
        if (withDelegate) menu->setDelegate(owner_.get());
        menu->show();
        driver_.settle();
        return menu;
    }

    std::shared_ptr<MenuOwner> owner_;
    std::shared_ptr<platform::ui::Button> button_;
    int taps_ = 0;
};

TEST_F(SaroletRightMenuViewTest, ARowTellsTheDelegateOnceThenTheMenuGoes) {
    struct Case {
        const char* row;
        const char* call;
    } cases[] = {{"分享特萨罗", "toShareTessaroVC"}, {"添加好友", "toSearchFriendVC"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        owner_->calls.clear();
        auto menu = open();
        EXPECT_FALSE(menu.expired());
        ASSERT_TRUE(driver_.tap(driver_.find(c.row)));
        EXPECT_EQ(owner_->names(), std::vector<std::string>{c.call});
        EXPECT_TRUE(owner_->menuShownWhenTold);
        // The row is off the screen straight after the tap, but the menu object is expected to be
        // released only after the driver has settled.
        EXPECT_FALSE(driver_.isShowing(c.row));
        driver_.settle();
        EXPECT_TRUE(menu.expired());
        EXPECT_EQ(platform::ui::Application::shared().keyWindow()->subviews().size(), 1u);
    }
}

TEST_F(SaroletRightMenuViewTest, ATapOutsideTheRowsClosesTheMenuSilently) {
    auto menu = open();
    const auto table = menu.lock()->settingTableView()->frame();
    // Two rows of 32 make the height of 64, so the rows span y 64 to 128. The button at y 300 lies
    // below them, and the point (100, 80) used later is level with them but left of x 162.
    EXPECT_EQ(table, Rect(162, 64, 320, 64));
    // The button beneath is covered while the menu shows; the tap only closes the menu.
    EXPECT_FALSE(driver_.tap(button_.get()));
    EXPECT_EQ(taps_, 0);
    EXPECT_TRUE(owner_->calls.empty());
    driver_.settle();
    EXPECT_TRUE(menu.expired());
    // The same tap now lands, so it was the menu that stopped the first one.
    ASSERT_TRUE(driver_.tap(button_.get()));
    EXPECT_EQ(taps_, 1);

    // The strip left of the rows closes it as well.
    menu = open();
    ASSERT_TRUE(driver_.tapAt({100, 80}));
    driver_.settle();
    EXPECT_TRUE(menu.expired());
    EXPECT_TRUE(owner_->calls.empty());
}

TEST_F(SaroletRightMenuViewTest, WithoutADelegateARowOnlyClosesTheMenu) {
    auto menu = open(false);
    ASSERT_TRUE(driver_.tap(driver_.find("添加好友")));
    driver_.settle();
    EXPECT_TRUE(menu.expired());
    EXPECT_TRUE(owner_->calls.empty());
}

TEST_F(SaroletRightMenuViewTest, RowsAreOrangeWithWhiteTitles) {
    auto menu = open();
    // The lock ends with this statement; the reference holds good because the menu stays on screen
    // for the rest of the test.
    auto& table = *menu.lock()->settingTableView();
    ASSERT_EQ(table.numberOfRowsInSection(0), 2);
    auto* cell = table.cellForRowAtIndexPath(IndexPath::forRow(1, 0));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->backgroundColor(), platform::ui::Color::rgb(1.0, 0.6114, 0.349));
    EXPECT_EQ(cell->reuseIdentifier(), "cellSearchFriend");
    EXPECT_EQ(table.rectForRowAtIndexPath(IndexPath::forRow(1, 0)).height(), 32);
    EXPECT_EQ(driver_.rowTexts(&table), (std::vector<std::string>{"分享特萨罗", "添加好友"}));
}

}  // namespace
