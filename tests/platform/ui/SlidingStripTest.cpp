/*
 * Checks a horizontal strip that brings one of its views to the middle and reports which one. Five
 * views of 60 points sit in a strip 300 wide, each with a button inside, and the fixture logs
 * chosen views and pressed buttons separately. Selecting from code, tapping a view and ending a
 * drag all lead to the same result: the view is centred and its index is reported once.
 */
#include "platform/testing/UiTest.h"
#include "platform/ui/Button.h"
#include "platform/ui/SlidingStrip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform::ui;
using platform::testing::UiTest;

namespace {

class SlidingStripTest : public UiTest {
protected:
    void SetUp() override {
        for (int i = 0; i < 5; ++i) {
            auto item = std::make_shared<View>(Rect{0, 0, 60, 100});
            auto button = std::make_shared<Button>(Rect{5, 5, 50, 50});
            button->setAccessibilityIdentifier("button" + std::to_string(i));
            // The index is captured by value because the loop variable is gone by the time a
            // button is pressed.
            button->addAction([this, i](Control&) { pressed_.push_back(i); }, ControlEvent::TouchUpInside);
            item->addSubview(button);
            items_.push_back(item);
        }
        strip_ = std::make_shared<SlidingStrip>(Rect{0, 100, 300, 122}, items_,
                                                [this](View&, std::size_t index) { chosen_.push_back(int(index)); });
        auto root = std::make_shared<View>(Rect{0, 0, 320, 568});
        root->addSubview(strip_);
        showView(root);
    }
    // The view's centre as seen in the strip, with the scrolling taken off; 150 is the middle.
    double centreOf(int i) const { return items_[std::size_t(i)]->center().x - strip_->scrollView().contentOffset().x; }

    std::vector<std::shared_ptr<View>> items_;
    std::shared_ptr<SlidingStrip> strip_;
    std::vector<int> chosen_;
    std::vector<int> pressed_;
};

TEST_F(SlidingStripTest, TheFirstViewStartsCentredAndTheOthersFollowFivePointsApart) {
    EXPECT_DOUBLE_EQ(centreOf(0), 150);
    for (int i = 1; i < 5; ++i) EXPECT_DOUBLE_EQ(items_[std::size_t(i)]->frame().x() - items_[std::size_t(i - 1)]->frame().maxX(), 5);
    EXPECT_TRUE(strip_->scrollView().clipsToBounds());
    EXPECT_FALSE(strip_->scrollView().showsHorizontalScrollIndicator());
    // The last one can be brought to the middle too.
    strip_->select(4, false);
    // The last view's centre lies at 150 + 4 × 65 = 410 in the content, so the strip must be able
    // to scroll to 260.
    EXPECT_DOUBLE_EQ(centreOf(4), 150);
    EXPECT_EQ(chosen_, (std::vector<int>{4}));
}

TEST_F(SlidingStripTest, ATapCentresItsViewAndAControlInItKeepsItsOwnTap) {
    // The button covers 5 to 55 in height, so y 80 hits the view below it.
    ASSERT_TRUE(driver_.tapIn(items_[1].get(), {30, 80}));
    EXPECT_EQ(chosen_, (std::vector<int>{1}));
    EXPECT_DOUBLE_EQ(centreOf(1), 150);
    ASSERT_TRUE(driver_.tapId("button2"));
    EXPECT_EQ(pressed_, (std::vector<int>{2}));
    EXPECT_EQ(chosen_, (std::vector<int>{1}));
}

TEST_F(SlidingStripTest, ADragEndingAtRestSettlesOnTheNearestView) {
    // The centres lie 65 apart, so after 100 points view 1 is at 115 and view 2 at 180. View 2 is
    // nearer to 150, by 30 against 35, and settles there.
    strip_->scrollView().simulateDrag({-100, 0}, {0, 0});
    driver_.settle();
    EXPECT_EQ(chosen_, (std::vector<int>{2}));
    EXPECT_DOUBLE_EQ(centreOf(2), 150);
}

}  // namespace
