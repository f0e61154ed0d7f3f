/*
 * Checks the category strip first as a plain rule, the choice of the nearest item from a list of
 * centres, and then as a live view in a window. In the view tests a tap, a slide from code or the
 * end of a drag moves the scroll view's offset and may report an index through the callback. The
 * tests read both results: the offset, and the reported indexes collected in chosen_. Animated
 * moves need the driver's clock to advance before the offset is final.
 */
#include "tests/core/CoreTest.h"

#include "orchard/employees/TSRCategorySliderView.h"

#include "platform/ui/Window.h"

#include <gtest/gtest.h>

namespace {

using platform::ui::Rect;
using platform::ui::View;

// Distances lose their fraction before they are compared, and a later item wins only with a
// strictly smaller one. With centres 150 and 170 around 160 both are 10 away, so index 0 stays. An
// empty list, or nothing nearer than 1000, gives no index.
TEST(CategorySliderRules, TheNearestItemIsTheFirstAtTheSmallestWholeDistance) {
    const struct {
        const char* name;
        std::vector<double> centres;
        double centre;
        std::optional<int> index;
    } cases[] = {
        {"none", {}, 160, std::nullopt},
        {"exact", {100, 160, 220}, 160, 1},
        {"a tie goes to the lower index", {150, 170}, 160, 0},
        {"0.9 counts as 0, as the exact one does", {159.1, 160}, 160, 0},
        {"1000 points or more is too far", {1160, 2160}, 160, std::nullopt},
        {"999.5 truncates to 999", {1159.5}, 160, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(TSRCategorySliderView::nearestIndex(c.centres, c.centre), c.index) << c.name;
}

// A strip 320 wide and 164 high (100 points of it show the items) in a window.
class CategorySliderTest : public CoreUiTest {
protected:
    // Direction 0 lays the items out in a row. Each call replaces root_ and shows a new
    // controller, while chosen_ carries on across strips.
    std::shared_ptr<TSRCategorySliderView> makeStrip(const std::vector<double>& widths, unsigned direction = 0) {
        std::vector<std::shared_ptr<View>> items;
        for (double w : widths) items.push_back(std::make_shared<View>(Rect(0, 0, w, 80)));
        auto strip = std::make_shared<TSRCategorySliderView>(Rect(0, 0, 320, 164), items, direction,
                                                             [this](View&, int index) { chosen_.push_back(index); });
        root_ = std::make_shared<View>(Rect(0, 0, 320, 568));
        root_->addSubview(strip);
        auto vc = std::make_shared<platform::ui::ViewController>();
        vc->view()->addSubview(root_);
        show(vc);
        return strip;
    }
    // The end of a drag released at `speed` with the content at `offset`.
    static void endDrag(TSRCategorySliderView& strip, double offset, double speed) {
        // The handler is called directly instead of through a gesture, so the offset has to be put
        // in place first.
        strip.scrollView()->setContentOffset({offset, 0});
        // Dropped after the call: the tests judge by the scroll view's own offset.
        platform::ui::Point target{offset, 0};
        strip.scrollViewWillEndDragging(*strip.scrollView(), {speed, 0}, target);
    }

    // Indexes in the order the strips reported them.
    std::vector<int> chosen_;
    std::shared_ptr<View> root_;
};

TEST_F(CategorySliderTest, ItemsKeepTheirSizesAPaddingApartTheFirstCentred) {
    auto strip = makeStrip({60, 80, 40});
    std::vector<double> xs;
    for (const auto& item : strip->categoryViews()) xs.push_back(item->frame().x());
    // 160 - 30 = 130, then 130 + 60 + 50 = 240, then 240 + 80 + 50 = 370.
    EXPECT_EQ(xs, (std::vector<double>{130, 240, 370}));
    EXPECT_EQ(strip->categoryViews()[2]->tag(), 2);
    // The last centre, 370 + 20 = 390, plus half the strip, 160. That leaves a largest offset of
    // 230, just enough to centre the last item.
    EXPECT_EQ(strip->contentWidth(), 550);
    EXPECT_EQ(strip->scrollView()->frame(), Rect(0, 64, 320, 164));

    auto one = makeStrip({60});
    // A single item is centred at 160, so the content is exactly as wide as the strip and has
    // nowhere to scroll.
    EXPECT_EQ(one->contentWidth(), 320);
    // With direction 7 no item is laid out at all.
    auto sideways = makeStrip({60}, 7);
    EXPECT_TRUE(sideways->categoryViews().empty());
}

TEST_F(CategorySliderTest, ATapSlidesTheItemToTheCentreAndReportsItOnce) {
    for (bool autoSelect : {true, false}) {
        SCOPED_TRACE(autoSelect);
        auto strip = makeStrip({60, 80, 40});
        strip->setShouldAutoSelectScrolledCategory(autoSelect);
        // The strip of the previous round reported into the same list.
        chosen_.clear();
        ASSERT_TRUE(driver_.tap(strip->categoryViews()[1].get()));
        driver_.advance(1.0);
        // Item 1 spans 240 to 320, so its centre is 280.
        EXPECT_EQ(strip->scrollView()->contentOffset().x, 280 - 160);
        EXPECT_EQ(chosen_, std::vector<int>{1});
        // A slide from code reports only when selection follows slides.
        strip->slideItemAtIndex(2, false);
        // Read without advancing the clock: a slide with false as its second argument has to
        // report at once.
        EXPECT_EQ(chosen_.size(), autoSelect ? 2u : 1u);
    }
}

TEST_F(CategorySliderTest, AFinishedDragOrDecelerationSnapsToTheNearestItem) {
    auto strip = makeStrip({60, 80, 40});
    // Released with speed: left alone until the deceleration ends.
    endDrag(*strip, 100, 300);
    EXPECT_TRUE(chosen_.empty());
    strip->scrollViewDidEndDecelerating(*strip->scrollView());
    driver_.advance(1.0);
    EXPECT_EQ(chosen_, std::vector<int>{1});
    EXPECT_EQ(strip->scrollView()->contentOffset().x, 120);

    // Without speed no deceleration follows, so the drag's end itself snaps. The middle is 170,
    // and item 0 is 10 away.
    endDrag(*strip, 10, 0);
    driver_.advance(1.0);
    EXPECT_EQ(chosen_, (std::vector<int>{1, 0}));
    EXPECT_EQ(strip->scrollView()->contentOffset().x, 0);

    strip->setShouldAutoScrollSlider(false);
    // 230 is already the resting offset of item 2, so it is the unchanged number of reports that
    // shows no snap took place.
    endDrag(*strip, 230, 0);
    strip->scrollViewDidEndDecelerating(*strip->scrollView());
    EXPECT_EQ(chosen_.size(), 2u);
    EXPECT_EQ(strip->scrollView()->contentOffset().x, 230);
}

TEST_F(CategorySliderTest, MovingTheStripEndsWithItsCompletion) {
    auto strip = makeStrip({60});
    bool done = false;
    strip->moveY(200, 1.0, [&] { done = true; });
    EXPECT_FALSE(done);
    driver_.advance(1.0);
    EXPECT_TRUE(done);
    EXPECT_EQ(strip->frame(), Rect(0, 200, 320, 164));
    strip->setBackgroundImage(nullptr);
    strip->setBackgroundImage(nullptr);
    // The last subview is drawn on top, so a background must go beneath the scroll view or it
    // would cover the items. Setting it twice still leaves two subviews, not three.
    EXPECT_EQ(strip->subviews().back().get(), strip->scrollView());
    EXPECT_EQ(strip->subviews().size(), 2u);
}

}  // namespace
