#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Image.h"

#include <memory>
#include <string>
#include <vector>

// Hexadecimal colour texts to colours and back, a one-point image of a colour, and the
// standard text colours. Class methods only; main thread (randomColor any thread).
class TSRUIColorTools {
public:
    // Six hex digits, optionally after "#", blanks and line breaks around them ignored; white
    // for anything else.
    static platform::ui::Color colorWithHexString(const std::string& text);
    // Six hex digits read as they stand.
    static platform::ui::Color getColor(const std::string& hex);
    static std::shared_ptr<platform::ui::Image> imageWithColor(const platform::ui::Color& color);
    static platform::ui::Color randomColor();
    // "#" and three upper-case pairs of the components times 255, truncated.
    static std::string changeUIColorToRGB(const platform::ui::Color& color);
    // Two upper-case hex digits of 0..255 (a larger value keeps its high part in decimal).
    static std::string ToHex(int value);
    // As changeUIColorToRGB, grey colours included; "#FFFFFF" for a pattern colour.
    static std::string hexFromUIColor(const platform::ui::Color& color);
    static std::vector<platform::ui::Color> getStandardColorList();
};
