#include "platform/testing/UiTest.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasurer.h"

#include <gtest/gtest.h>

using namespace platform::ui;

class MultiLineTitleTest : public platform::testing::UiTest {};

// Fixed metrics: a Chinese character is as wide as the font size, a space half of it.
TEST_F(MultiLineTitleTest, TextWithSpacesBreaksOnlyAtThemWhileItsWordsFit) {
    const Font bold("Helvetica-Bold", 12);
    struct Case {
        const char* text;
        double width;
        Size size;
    };
    const Case cases[] = {
        {"索取      验证码    ", 55, {36, 2 * 14.4}},
        {"索取 验证码", 200, {66, 14.4}},
        // No space: Chinese breaks between any two characters.
        {"索取验证码", 30, {24, 3 * 14.4}},
        // A word wider than the line breaks inside it, as it must.
        {"索取验证码 好", 30, {30, 3 * 14.4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Size s = measureText(c.text, bold, {c.width, 0}, LineBreakMode::WordWrap, 0);
        EXPECT_NEAR(s.width, c.size.width, 1e-6);
        EXPECT_NEAR(s.height, c.size.height, 1e-6);
    }
}

TEST_F(MultiLineTitleTest, AButtonGivesAMultiLineTitleTheRoomOfAllItsLines) {
    auto button = std::make_shared<Button>(Rect(0, 0, 55, 30));
    button->setTitle("索取      验证码    ", ControlState::Normal);
    button->titleLabel()->setFont(Font("Helvetica-Bold", 12));
    button->titleLabel()->setNumberOfLines(0);
    button->titleLabel()->setLineBreakMode(LineBreakMode::WordWrap);
    button->titleLabel()->setTextAlignment(TextAlignment::Center);
    button->layoutIfNeeded();
    const Rect title = button->titleLabel()->frame();
    // Label sizes are whole points.
    EXPECT_EQ(title.height(), 29);
    EXPECT_NEAR(title.width(), 36, 1e-6);
    EXPECT_NEAR(title.midX(), 27.5, 1e-6);
    // A one-line title keeps its single line, cut at the button's width.
    button->titleLabel()->setNumberOfLines(1);
    button->setNeedsLayout();
    button->layoutIfNeeded();
    EXPECT_EQ(button->titleLabel()->frame().height(), 15);
}
