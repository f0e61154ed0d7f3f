/*
 * Checks the ten-year membership page: its layout at two screen widths, and the way in from the me
 * tab, on to the agents and back. The layout test derives positions from the poster's height,
 * which grows with the width. The navigation test follows the shared navigation bar, whose
 * translucency the page turns off and the me tab restores.
 */
#include "MeTest.h"

#include "me/TSRMeActivityViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"

using platform::ui::Color;
using platform::ui::IndexPath;
using platform::ui::Rect;

TEST_F(MeUiTest, TheTenYearPageScalesItsPosterWithTheScreen) {
    struct Case {
        int pixelWidth, pixelHeight;
        double width, poster;
    };
    // The poster keeps the ratio 670 / 320: at 375 points wide it is 375 * 2.09375 = 785.15625
    // tall.
    for (const auto& c : {Case{640, 1136, 320, 670}, Case{750, 1334, 375, 785.15625}}) {
        SCOPED_TRACE(c.width);
        // The pixel mode comes first, because the window then takes its size from the screen's new
        // bounds.
        platform::ui::Screen::main().setPixelMode(c.pixelWidth, c.pixelHeight);
        // The window covers the screen, as the application makes it at launch.
        window_->setFrame(platform::ui::Screen::main().bounds());
        auto page = showPushed(std::make_shared<TSRMeActivityViewController>());
        EXPECT_EQ(page->title(), "十年VIP活动");
        EXPECT_EQ(page->view()->backgroundColor(), Color::rgb255(245, 215, 207));
        auto* scroll = dynamic_cast<platform::ui::ScrollView*>(driver_.findById("activityScrollView"));
        ASSERT_TRUE(scroll);
        // Of the 174 points below the poster, 30 are a gap and 40 the button, which leaves 104
        // under it.
        EXPECT_EQ(scroll->contentSize(), (platform::ui::Size{c.width, c.poster + 174}));
        ASSERT_TRUE(driver_.findById("poster"));
        EXPECT_EQ(driver_.findById("poster")->frame(), Rect(0, 0, c.width, c.poster));
        // The button lies past the poster, below the window's edge until the page is scrolled.
        EXPECT_FALSE(driver_.findById("jumpButton"));
        scroll->setContentOffset(scroll->maximumContentOffset());
        driver_.settle();
        ASSERT_TRUE(driver_.findById("jumpButton"));
        EXPECT_EQ(driver_.findById("jumpButton")->frame(), Rect(5, c.poster + 30, c.width - 10, 40));
        EXPECT_EQ(TSRMeActivityViewController::posterHeight(c.width), c.poster);
    }
}

TEST_F(MeUiTest, TheTenYearPageLeadsToTheAgentsAndLeavesTheBarOpaqueUntilTheMeTabAppears) {
    auto me = showMeTab();
    auto* bar = nav_->navigationBar();
    EXPECT_TRUE(bar->isTranslucent());
    EXPECT_EQ(bar->barTintColor(), Color::rgb(1.0, 76.0 / 255, 0));
    ASSERT_TRUE(driver_.selectRow(me->tableView().get(), IndexPath{1, 0}));
    driver_.advance(0.5);
    // The navigation stack owns the page; this pointer is good until the last pop below.
    auto* page = dynamic_cast<TSRMeActivityViewController*>(top());
    ASSERT_TRUE(page);
    EXPECT_FALSE(bar->isTranslucent());

    auto* scroll = dynamic_cast<platform::ui::ScrollView*>(driver_.findById("activityScrollView"));
    ASSERT_TRUE(driver_.pull(scroll, platform::testing::UiDriver::Direction::Up));
    driver_.advance(1);
    ASSERT_TRUE(driver_.tap("联系服务中心"));
    driver_.advance(0.5);
    // The agents screen is a recorded plain one, so a single entry shows that one tap opened it
    // once.
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0].screen, "agents");
    // Back from the agents: the page as it was, the bar still opaque.
    nav_->popViewController(false);
    driver_.settle();
    // The same address means the page was kept under the agents screen, not built again.
    EXPECT_EQ(top(), page);
    EXPECT_FALSE(bar->isTranslucent());
    EXPECT_TRUE(driver_.isShowing("联系服务中心"));
    nav_->popViewController(false);
    driver_.settle();
    EXPECT_TRUE(bar->isTranslucent());
    ASSERT_TRUE(settleNetwork());   // the me tab's own requests, as it shows again
}
