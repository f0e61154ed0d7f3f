#pragma once

#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {

enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };
enum class TextAlignment { Left, Center, Right, Justified, Natural };

// How text breaks into lines when measured.
struct TextLayoutOptions {
    LineBreakMode lineBreak = LineBreakMode::WordWrap;
    int numberOfLines = 0;      // 0: as many as needed
    double lineSpacing = 0;     // extra points between lines
};

// Measures text for layout: the size a text takes in a font within a bounding size. Labels'
// sizeToFit, row heights and bubble sizes all come from here, so it is injectable: the
// renderer installs a Pango measurer for real runs and snapshots, tests keep the fixed-metrics
// one (FixedMetricsTextMeasurer, the default) so frames are exact. Main thread.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;

    // The size of the laid-out text, fractional (callers round as the platform's callers do).
    // A bound <= 0 or >= 1e6 on an axis means unbounded. An empty text measures (0, 0). A
    // height bound keeps the lines that fit, at least one.
    virtual Size measure(const AttributedString& text, const Font& font, Size bounds,
                         const TextLayoutOptions& options) const = 0;
    // The height of one line set in `font`.
    virtual double lineHeight(const Font& font) const = 0;
    // The text each line shows when measure() lays the text out so (UTF-8, without the line
    // break that ends it): lines a height bound or the line count leaves out are not listed,
    // and a line an ellipsis cuts short lists what it still shows.
    virtual std::vector<std::string> shownLines(const AttributedString& text, const Font& font, Size bounds,
                                                const TextLayoutOptions& options) const = 0;

    // The process's measurer (the fixed-metrics one until another is installed, and again after
    // ProcessState::resetAll()).
    static const TextMeasurer& current();
    // nullptr restores the fixed-metrics measurer.
    static void install(std::shared_ptr<const TextMeasurer> measurer);
    // A number that changes whenever another measurer takes over (installed, or put back by
    // ProcessState::resetAll()), so that sizes remembered from the current one can be told
    // apart from older ones.
    static std::uint64_t installation();
};

// Conveniences over TextMeasurer::current().
// The platform's boundingRect: fractional size.
Size measureText(const std::string& text, const Font& font, Size bounds = {},
                 LineBreakMode mode = LineBreakMode::WordWrap, double lineSpacing = 0);
// The platform's older sizeWithFont: both sides rounded up to whole points.
Size sizeWithFont(const std::string& text, const Font& font, Size bounds = {},
                  LineBreakMode mode = LineBreakMode::WordWrap);
// A guess at the height measureText gives within `width`, without laying anything out (a
// table's estimated row heights): a wide character (CJK) advances the font size, any other
// half of it, lines break at `width` and at line breaks, each line the font's height. 0 for
// an empty text.
double estimateTextHeight(std::string_view text, const Font& font, double width, double lineSpacing = 0);

}  // namespace platform::ui
