/*
 * Checks how a round button menu closes and where it places itself. Choosing an item marks the
 * menu as not showing straight away, while the item's action and the removal from the view tree
 * come after the closing duration, so the tests advance the clock between the two sets of checks.
 * A tap outside the items closes the menu without an action. The menu attaches to the window even
 * when asked to show in a smaller view, which lets it take taps meant for that view's neighbours.
 */
#include "platform/testing/UiTest.h"
#include "platform/ui/Button.h"
#include "platform/ui/RoundButtonMenu.h"

#include <string>
#include <vector>

using namespace platform::ui;
using platform::testing::UiTest;

namespace {

class RoundButtonMenuTest : public UiTest {};

TEST_F(RoundButtonMenuTest, AMenuItemActsOnlyOnceTheMenuHasClosed) {
    auto host = std::make_shared<View>(Rect(0, 0, 320, 568));
    showView(host);
    std::vector<std::string> acted;
    auto menu = std::make_shared<RoundButtonMenu>(std::vector<RoundButtonMenu::Item>{
        {"文字", nullptr, [&] { acted.push_back("文字"); }}, {"相册", nullptr, [&] { acted.push_back("相册"); }}});
    menu->showInView(*host);
    driver_.settle();
    ASSERT_TRUE(driver_.tap("相册"));
    EXPECT_FALSE(menu->isShowing());
    EXPECT_TRUE(acted.empty());
    // Exactly the closing duration is enough for both the action and the removal; before it, the
    // list of actions must still be empty.
    driver_.advance(RoundButtonMenu::kDuration);
    EXPECT_EQ(acted, std::vector<std::string>{"相册"});
    EXPECT_FALSE(menu->superview());

    auto other = std::make_shared<RoundButtonMenu>(std::vector<RoundButtonMenu::Item>{{"拍摄", nullptr, [&] { acted.push_back("拍摄"); }}});
    other->showInView(*host);
    driver_.settle();
    ASSERT_TRUE(driver_.tapAt({160, 100}));   // outside the items: closes only
    driver_.advance(RoundButtonMenu::kDuration);
    EXPECT_FALSE(other->superview());
    EXPECT_EQ(acted.size(), 1u);
}

// Shown over a screen's view, the menu dims the whole window (a bar beside the view too) and
// keeps its items over the view.
TEST_F(RoundButtonMenuTest, TheBackdropCoversTheWholeWindowAndTheItemsStayOverTheView) {
    auto root = std::make_shared<View>(Rect(0, 0, 320, 568));
    // The content ends at 519, where the bar of 49 begins, and together they fill the 568 of the
    // root. The menu is shown in the content alone, so anything it does to the bar comes from
    // covering the window.
    auto content = std::make_shared<View>(Rect(0, 0, 320, 519));
    auto bar = std::make_shared<Button>(Rect(0, 519, 320, 49));
    int barTaps = 0;
    bar->addAction([&](Control&) { ++barTaps; }, ControlEvent::TouchUpInside);
    root->addSubview(content);
    root->addSubview(bar);
    showView(root);
    auto menu = std::make_shared<RoundButtonMenu>(std::vector<RoundButtonMenu::Item>{{"文字", nullptr, [] {}}});
    menu->showInView(*content);
    driver_.settle();
    EXPECT_EQ(menu->superview(), window_.get());
    EXPECT_EQ(menu->frame(), window_->bounds());
    EXPECT_GE(menu->backgroundColor().alpha(), 0.6);
    // Converted to window coordinates so that it can be compared with the content's frame, which
    // starts at the window's origin; the item must end at 519 or higher.
    const Rect item = driver_.find("文字")->convertRectToView(driver_.find("文字")->bounds(), nullptr);
    EXPECT_LE(item.maxY(), content->frame().maxY());
    ASSERT_TRUE(driver_.tapAt({160, 540}));   // on the bar: the menu takes it and closes
    EXPECT_EQ(barTaps, 0);
    EXPECT_FALSE(menu->isShowing());
}

}  // namespace
