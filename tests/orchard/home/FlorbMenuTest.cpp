/*
 * Drives the two round-button menus through simulated taps and a clock the tests advance, checking
 * where the items lie, when they show and what the owner hears. The fixture puts a bare root view
 * on screen, and a helper adds a menu of either kind to it, wired to a shared log. The log writes
 * down each delegate call together with the menu's open or folded state at that moment, so one
 * list of strings proves both the order of calls and that a report comes before the toggle.
 */
#include "orchard/home/FlorbMenu.h"

#include "tests/core/CoreTest.h"

#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using platform::ui::Image;
using platform::ui::Point;
using platform::ui::Size;

std::shared_ptr<const Image> picture(double side) { return Image::withColor(platform::ui::Color::red(), {side, side}); }

// What a menu's owner hears, in order.
struct MenuLog : FlorbMenuDelegate, FlorbMenuRightDelegate {
    std::vector<std::string> calls;
    RoundButtonMenu* menu = nullptr;
    // The state is read inside the callback, so "left 2 (open)" means the menu had not yet begun
    // to fold when its owner heard of the item.
    void florbDidSelected(int index) override { calls.push_back("left " + std::to_string(index) + state()); }
    void florbDidSelectedRight(int index) override { calls.push_back("right " + std::to_string(index) + state()); }
    void startTapped(FlorbMenu&) override { calls.push_back("start left" + state()); }
    void startTapped(FlorbMenuRight&) override { calls.push_back("start right" + state()); }
    // Without a menu to ask, the state reads as folded.
    std::string state() const { return menu && menu->isExpanded() ? " (open)" : " (folded)"; }
};

class FlorbMenuTest : public CoreUiTest {
protected:
    void SetUp() override {
        root_ = std::make_shared<platform::ui::View>(platform::ui::Rect(0, 0, 320, 568));
        showView(root_);
    }

    // Builds a menu of the given kind with one item per picture. The log's raw pointer must be set
    // before a tap, or state() would report "folded" for an open menu; a second call points the
    // same log at the new menu and keeps the calls heard so far.
    template <class Menu>
    std::shared_ptr<Menu> place(int items) {
        std::vector<std::shared_ptr<const Image>> images;
        for (int i = 0; i < items; ++i) images.push_back(picture(80));
        auto menu = std::make_shared<Menu>(Point{225, 423}, picture(88), images);
        log_->menu = menu.get();
        menu->setDelegate(log_);
        root_->addSubview(menu);
        driver_.settle();
        return menu;
    }

    std::shared_ptr<platform::ui::View> root_;
    std::shared_ptr<MenuLog> log_ = std::make_shared<MenuLog>();
};

TEST_F(FlorbMenuTest, ItemsOpenOnTheirArcAroundTheStartButton) {
    // Expected offsets of the item centres from the button's centre, in item order. The right
    // menu's lie on a circle of radius 80, 45 degrees apart; the left menu's distances grow from
    // about 61 to 99, so the two kinds can't share one table.
    const struct {
        double x, y;
    } left[] = {{-35.68, 49.92}, {-76.65, 4.54}, {-72.72, -55.80}, {-26.19, -95.76}},
      right[] = {{-79.99, 1.17}, {-57.39, -55.74}, {-1.17, -79.99}, {55.74, -57.39}};
    auto florb = place<FlorbMenu>(4);
    // The start point is the button's corner; the button is 0.45 of its picture.
    EXPECT_EQ(florb->frame(), platform::ui::Rect(225, 423, static_cast<float>(0.45 * 88), static_cast<float>(0.45 * 88)));
    // Also serves the right menu below: it is placed at the same point with the same picture size,
    // so its centre is the same.
    const Point c = florb->center();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(florb->positions()[i].x - c.x, left[i].x, 0.01);
        EXPECT_NEAR(florb->positions()[i].y - c.y, left[i].y, 0.01);
        EXPECT_EQ(florb->items()[i]->tag(), 1001 + i);
        EXPECT_NEAR(florb->items()[i]->bounds().width(), 0.45 * 80 + 10, 0.001);
    }
    florb->removeFromSuperview();
    auto rightMenu = place<FlorbMenuRight>(4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(rightMenu->positions()[i].x - c.x, right[i].x, 0.01);
        EXPECT_NEAR(rightMenu->positions()[i].y - c.y, right[i].y, 0.01);
    }
}

TEST_F(FlorbMenuTest, StartTapsReportBeforeToggling) {
    auto menu = place<FlorbMenuRight>(3);
    for (const auto& item : menu->items()) EXPECT_TRUE(item->isHidden());
    ASSERT_TRUE(driver_.tap(&menu->start()));
    EXPECT_TRUE(menu->isExpanded());
    // The items stand at their final places without the test advancing the clock after the tap.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(menu->items()[i]->isHidden());
        EXPECT_EQ(menu->items()[i]->center(), menu->positions()[i]);
    }
    ASSERT_TRUE(driver_.tap(&menu->start()));
    EXPECT_FALSE(menu->isExpanded());
    // The items are back at the start and go from sight when the fold has run its second.
    EXPECT_EQ(menu->items()[0]->center(), menu->center());
    EXPECT_FALSE(menu->items()[0]->isHidden());
    driver_.advance(1.0);
    EXPECT_TRUE(menu->items()[0]->isHidden());
    EXPECT_EQ(log_->calls, (std::vector<std::string>{"start right (folded)", "start right (open)"}));
}

TEST_F(FlorbMenuTest, AnItemReportsItsIndexThenFolds) {
    auto menu = place<FlorbMenu>(4);
    ASSERT_TRUE(driver_.tap(&menu->start()));
    ASSERT_TRUE(driver_.tap(menu->items()[2].get()));
    EXPECT_EQ(log_->calls, (std::vector<std::string>{"start left (folded)", "left 2 (open)"}));
    EXPECT_FALSE(menu->isExpanded());
    // Without a delegate the menu folds all the same.
    menu->setDelegate(nullptr);
    ASSERT_TRUE(driver_.tap(&menu->start()));
    ASSERT_TRUE(driver_.tap(menu->items()[0].get()));
    EXPECT_FALSE(menu->isExpanded());
}

TEST_F(FlorbMenuTest, AMenuOpenedAgainBeforeItsFoldHasEndedKeepsItsItemsShowing) {
    auto menu = place<FlorbMenu>(2);
    ASSERT_TRUE(driver_.tap(&menu->start()));
    ASSERT_TRUE(driver_.tap(menu->items()[0].get()));
    // The fold takes one second. Opening again at 0.5 and advancing 1.0 more ends at 1.5, past the
    // moment the first fold would have hidden the items, so a hiding left over from it would show
    // up here.
    driver_.advance(0.5);
    ASSERT_TRUE(driver_.tap(&menu->start()));
    driver_.advance(1.0);
    EXPECT_TRUE(menu->isExpanded());
    EXPECT_TRUE(driver_.isVisible(menu->items()[1].get()));
}

TEST_F(FlorbMenuTest, FoldingAFoldedMenuKeepsItFoldedAndAnEmptyMenuOnlyToggles) {
    auto menu = place<FlorbMenu>(2);
    // Folding from the folded state must not flip the menu open, nor move the items off the
    // button's centre.
    menu->shrinkSubmenu();
    driver_.advance(1.0);
    EXPECT_FALSE(menu->isExpanded());
    for (const auto& item : menu->items()) {
        EXPECT_TRUE(item->isHidden());
        EXPECT_EQ(item->center(), menu->center());
    }
    menu->removeFromSuperview();
    auto empty = place<FlorbMenuRight>(0);
    ASSERT_TRUE(driver_.tap(&empty->start()));
    EXPECT_TRUE(empty->isExpanded());
    ASSERT_TRUE(driver_.tap(&empty->start()));
    EXPECT_FALSE(empty->isExpanded());
}

TEST_F(FlorbMenuTest, TheItemsLieUnderTheMenuAndLeaveWithIt) {
    auto menu = place<FlorbMenu>(4);
    const auto subviews = root_->subviews();
    // Four items and the menu itself: the items are siblings of the menu in the root view, not its
    // children. The menu comes last in the list and so lies on top.
    ASSERT_EQ(subviews.size(), 5u);
    EXPECT_EQ(subviews.back().get(), menu.get());
    menu->removeFromSuperview();
    EXPECT_TRUE(root_->subviews().empty());
}

}  // namespace
