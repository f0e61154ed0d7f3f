/*
 * Checks the two forms of the button used around the me tab by building it with known numbers and
 * comparing frames. The form with two texts puts them in labels of its own, one above the other,
 * and leaves the button's title and image empty. The form with an icon uses the button's own image
 * and title, takes a third of the screen as its width and places the icon by the pixel mode of the
 * shared screen, which is therefore reset for each case.
 */
#include "tests/core/CoreTest.h"

#include "me/TSRMeetBtn.h"

#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

#include <optional>

using platform::ui::Rect;

namespace {

class MeetBtnTest : public CoreUiTest {};

// An opaque white picture with four bytes per pixel, all 255: a side of 50 takes 50 × 50 × 4 =
// 10000 bytes.
std::shared_ptr<platform::ui::Image> square(double side) {
    platform::media::Bitmap bitmap;
    bitmap.width = bitmap.height = static_cast<int>(side);
    bitmap.rgba.assign(static_cast<std::size_t>(bitmap.width * bitmap.height * 4), 255);
    return platform::ui::Image::fromBitmap(std::move(bitmap), 1);
}

}  // namespace

TEST_F(MeetBtnTest, TheTwoLineFormSplitsItsHeightBetweenTitleAndDetail) {
    struct Case {
        double width, height;
    };
    // The height of 25 halves to 12.5, which shows that the split is not rounded.
    for (const auto& c : {Case{100, 32}, Case{100, 25}}) {
        SCOPED_TRACE(c.height);
        // The rectangle passed first has no effect. Position and size come from the last four
        // numbers, which is why it is given values that fit neither.
        auto button = TSRMeetBtn::initWithFrame(Rect(1, 2, 3, 4), "12", "好友", 10, 105, c.width, c.height);
        EXPECT_EQ(button->frame(), Rect(10, 105, c.width, c.height));
        EXPECT_EQ(button->meTitleLabel()->frame(), Rect(0, 0, c.width, c.height / 2));
        EXPECT_EQ(button->meDetailLabel()->frame(), Rect(0, c.height / 2, c.width, c.height / 2));
        EXPECT_EQ(button->meTitleLabel()->text(), "12");
        EXPECT_EQ(button->meDetailLabel()->text(), "好友");
        EXPECT_EQ(button->meTitleLabel()->font().pointSize(), 13);
        EXPECT_EQ(button->meTitleLabel()->textAlignment(), platform::ui::TextAlignment::Center);
        // The title label is the last subview but one.
        EXPECT_EQ(button->subviews().at(button->subviews().size() - 2), button->meTitleLabel());
        EXPECT_FALSE(button->currentImage());
        EXPECT_EQ(button->currentTitle(), "");
        EXPECT_EQ(button->flag(), 0.0f);
    }
    // No title and no detail: an invisible tap area.
    auto blank = TSRMeetBtn::initWithFrame(Rect(), "", "", 0, 0, 0, 0);
    // Empty texts still create the label, so callers can fill it later.
    EXPECT_EQ(blank->meTitleLabel()->text(), "");
    blank->setFlag(0.75f);
    EXPECT_EQ(blank->flag(), 0.75f);
}

TEST_F(MeetBtnTest, TheIconFormIsAThirdOfTheScreenAndPlacesItsIconByDisplayMode) {
    struct Case {
        const char* name;
        std::optional<std::pair<int, int>> pixels;   // nullopt: no display mode
        double x;
    };
    // The positions are shares of the 107-point width used below: 0.38, 0.39 and 0.36 of it.
    // Without a display mode the icon sits where it does at 640 x 1136.
    const Case cases[] = {
        {"750 x 1334", std::pair{750, 1334}, 40.66},
        {"1242 x 2208", std::pair{1242, 2208}, 41.73},
        {"640 x 1136", std::pair{640, 1136}, 38.52},
        {"no mode", std::nullopt, 38.52},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& screen = platform::ui::Screen::main();
        screen.reset();
        if (c.pixels) screen.setPixelMode(c.pixels->first, c.pixels->second);
        else screen.setNoMode();
        auto button = TSRMeetBtn::initWithFrame(Rect(0, 0, 500, 80), "icon", "iconHigh", "扫一扫", 7, 8, 80);
        // The width of 500 in the rectangle is ignored too: a third of the screen counts, whatever
        // the caller passes.
        EXPECT_DOUBLE_EQ(button->frame().width(), screen.bounds().width() / 3);
        EXPECT_EQ(button->frame().origin, (platform::ui::Point{7, 8}));
        // This form has no label of its own; the text is the button's title.
        EXPECT_FALSE(button->meTitleLabel());
        // The picture is 50 points wide on purpose, as the icon's rectangle must be 30 by 30
        // whatever the picture measures.
        button->setImage(square(50));
        const Rect image = button->imageRectForContentRect(Rect(0, 0, 107, 80));
        EXPECT_NEAR(image.x(), c.x, 0.01);
        EXPECT_NEAR(image.y(), 23.54, 0.01);
        EXPECT_EQ(image.size, (platform::ui::Size{30, 30}));
        // The text takes the lower half of the height: 40 of 80 points.
        EXPECT_EQ(button->titleRectForContentRect(Rect(0, 0, 107, 80)), Rect(0, 40, 107, 40));
        EXPECT_EQ(button->currentTitle(), "扫一扫");
        EXPECT_EQ(button->titleLabel()->font(), platform::ui::Font::boldSystemFont(16));
    }
    platform::ui::Screen::main().reset();
    platform::ui::Screen::main().setPixelMode(750, 1334);
    auto wide = TSRMeetBtn::initWithFrame(Rect(0, 0, 10, 10), "icon", "iconHigh", "x", 0, 0, 60);
    // 750 pixels make a screen 375 points wide, and a third of that is 125.
    EXPECT_EQ(wide->frame().width(), 125);
}
