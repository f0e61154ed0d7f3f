/*
 * Checks the frames, labels and colours TSRMeetBtn gives its two forms: a title above a detail
 * text, and an icon above a title. The first form is measured from the created button. The second
 * also depends on the main screen's pixel mode, so that mode has to be set before the button is
 * made and again before its image rect is asked for.
 */
#include "../core/CoreTest.h"

#include "me/TSRMeetBtn.h"

#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

using platform::ui::Rect;

namespace {

using MeetBtnTest = CoreUiTest;

TEST_F(MeetBtnTest, TheTwoLineFormSplitsItsHeightBetweenTitleAndDetail) {
    struct Case {
        double width, height;
    } cases[] = {{100, 32}, {80, 25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        // The rect passed first does not show in the frame, which comes from the last four
        // arguments. A height of 25 gives two halves of 12.5, so nothing is rounded.
        auto b = TSRMeetBtn::withTitle(Rect(1, 2, 3, 4), "12", "好友", 10, 20, c.width, c.height);
        EXPECT_EQ(b->frame(), Rect(10, 20, c.width, c.height));
        EXPECT_EQ(b->meTitleLabel()->frame(), Rect(0, 0, c.width, c.height / 2));
        EXPECT_EQ(b->meDetailLabel()->frame(), Rect(0, c.height / 2, c.width, c.height / 2));
        EXPECT_EQ(b->meDetailLabel()->text(), "好友");
        EXPECT_EQ(b->meTitleLabel()->font(), platform::ui::Font::systemFont(13));
        EXPECT_EQ(b->currentTitle(), "");
        EXPECT_EQ(b->flag(), 0.0f);
    }
}

TEST_F(MeetBtnTest, TheIconFormIsAThirdOfTheScreenWideWithItsImagePlacedByTheScreenMode) {
    platform::ui::Screen::main().setPixelMode(750, 1334);
    // 750 pixels are 375 points, and a third of that is 125; the 300 of the rect is not used.
    auto b = TSRMeetBtn::withIcon(Rect(0, 0, 300, 10), "Sarolet-search_bg", "Sarolet-search_bgHigh", "萨动", 5, 0, 100);
    EXPECT_EQ(b->frame(), Rect(5, 0, 125, 100));
    EXPECT_FALSE(b->meTitleLabel());
    EXPECT_EQ(b->currentTitleColor(), platform::ui::Color::rgb(1.0, 0.5, 0));
    EXPECT_EQ(b->titleRectForContentRect(Rect(0, 0, 107, 100)), Rect(0, 50, 107, 50));

    b->setImage(platform::ui::Image::withColor(platform::ui::Color::red(), {50, 50}));
    // The horizontal factor depends on the mode: 107 * 0.38 is 40.66 at 750 pixels, 107 * 0.36 is
    // 38.52 at 640. With no mode the 0.36 applies as well.
    struct Case {
        int pixelWidth, pixelHeight;
        double x;
        bool noMode;
    } cases[] = {{750, 1334, 107 * 0.38, false}, {1242, 2208, 107 * 0.39, false}, {640, 1136, 107 * 0.36, false},
                 {640, 1136, 107 * 0.36, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pixelWidth);
        platform::ui::Screen::main().setPixelMode(c.pixelWidth, c.pixelHeight);
        if (c.noMode) platform::ui::Screen::main().setNoMode();
        const Rect image = b->imageRectForContentRect(Rect(0, 0, 107, 100));
        EXPECT_NEAR(image.x(), c.x, 1e-9);
        EXPECT_NEAR(image.y(), 107 * 0.22, 1e-9);
        EXPECT_EQ(image.size, (platform::ui::Size{30, 30}));
    }
}

}  // namespace
