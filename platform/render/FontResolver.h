#pragma once

#include <string>
#include <string_view>

namespace platform::render {

// Turns the platform's font names ("Helvetica-Bold", "Arial", "GeezaPro", the system fonts)
// into a font description the installed fonts can satisfy. Every family list ends with CJK
// fonts from Debian (Noto Sans CJK, WenQuanYi Micro Hei) so Chinese text always has glyphs.
// Pure and thread-safe.
class FontResolver {
public:
    struct Resolved {
        std::string families;  // comma-separated, first choice first
        bool bold = false;
        bool italic = false;
    };

    // The names the system fonts go by.
    static constexpr std::string_view kSystemFont = ".System";
    static constexpr std::string_view kBoldSystemFont = ".System-Bold";

    static Resolved resolve(std::string_view fontName);
};

}  // namespace platform::render
