#include "platform/ui/AttributedString.h"

#include <gtest/gtest.h>

#include <string>

using platform::ui::AttributedString;
using platform::ui::Color;
using platform::ui::Range;
using platform::ui::TextAttributes;

namespace {

TextAttributes coloured(const Color& c) {
    TextAttributes a;
    a.foreground = c;
    return a;
}

// Pieces joined give the string that one text coloured range by range gives: the same text, the
// same length and the same runs, whether a piece's length is given or counted.
TEST(AttributedStringTest, PiecesJoinedAreTheTextColouredPieceByPiece) {
    const TextAttributes plain = coloured(Color::black());
    const TextAttributes orange = coloured(Color::rgb255(255, 102, 0));
    const struct {
        const char* middle;
        std::size_t length;   // in UTF-16 units
    } cases[] = {
        {"007", 3},
        {"12😀果", 5},      // a pair of units for the emoji
        {"", 0},            // nothing between: the plain pieces make one run
        {"9", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.middle);
        AttributedString expected(std::string("应付：") + c.middle + "个特萨", plain);
        expected.setForeground(Range{3, c.length}, Color::rgb255(255, 102, 0));
        const auto given = AttributedString::joining({{"应付：", plain}, {c.middle, orange, c.length}, {"个特萨", plain}});
        const auto counted = AttributedString::joining({{"应付：", plain}, {c.middle, orange}, {"个特萨", plain}});
        for (const auto* joined : {&given, &counted}) {
            EXPECT_EQ(*joined, expected);
            EXPECT_EQ(joined->length(), expected.length());
        }
    }
}

}  // namespace
