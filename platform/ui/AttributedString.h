#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {

class Image;

// An inline picture in text (an emoji face in a text view): stands in the text as U+FFFC,
// one UTF-16 unit long. The picture takes a box in its line, and the line grows to hold it.
struct TextAttachment {
    std::shared_ptr<const Image> image;
    // The box, as the platform's attachments give it: its size, and in origin.y the offset of
    // its bottom edge from the baseline (negative: below the baseline); origin.x is not used.
    // A zero size: the image's own size, standing on the baseline.
    Rect bounds;
    std::string tag;    // what the attachment stands for (e.g. "[em:3:]"), for the owner's use

    // The box's size: `bounds` when it has one, else the image's size, else none (0 x 0).
    Size boxSize() const;
    // How far the box reaches below the baseline (0 for a box standing on it).
    double boxDescent() const { return hasBounds() ? -bounds.y() : 0; }
    bool hasBounds() const { return bounds.width() > 0 && bounds.height() > 0; }
};

// What applies to a run of text; unset fields fall back to the label's or view's own.
struct TextAttributes {
    std::optional<Color> foreground;
    std::optional<Color> background;
    std::optional<Font> font;
    std::optional<double> lineSpacing;
    std::shared_ptr<TextAttachment> attachment;
    // A line under the run (an input method's composition in a text input).
    std::optional<bool> underline;

    friend bool operator==(const TextAttributes&, const TextAttributes&) = default;
    // Fields set in `over` replace those here.
    void merge(const TextAttributes& over);
};

// Text with attributes over UTF-16 ranges, as the platform's attributed strings: colours
// and fonts for parts of a label's text, attachments in a text view. Value type.
class AttributedString {
public:
    struct Run {
        Range range;
        TextAttributes attributes;
    };

    AttributedString() = default;
    explicit AttributedString(std::string text, TextAttributes attributes = {});
    static AttributedString withAttachment(std::shared_ptr<TextAttachment> attachment);
    // Plain pieces one after another, each in its own attributes. A piece whose length (UTF-16
    // units) the caller already holds, a text field's say, gives it and is not counted again, so
    // that a long piece costs no more than its copy.
    struct Piece {
        std::string_view text;
        TextAttributes attributes;
        std::optional<std::size_t> length = std::nullopt;
    };
    static AttributedString joining(std::initializer_list<Piece> pieces);

    const std::string& string() const { return text_; }
    std::size_t length() const { return length_; }
    bool empty() const { return text_.empty(); }

    // Merges `attributes` over the range (clamped).
    void addAttributes(Range range, const TextAttributes& attributes);
    void setForeground(Range range, const Color& color);
    void setFont(Range range, const Font& font);
    // Replaces the range's attributes entirely.
    void setAttributes(Range range, const TextAttributes& attributes);
    TextAttributes attributesAt(std::size_t index) const;
    // Maximal runs of equal attributes, in order, covering the text.
    const std::vector<Run>& runs() const { return runs_; }
    std::vector<std::shared_ptr<TextAttachment>> attachments() const;

    // New text takes the attributes of the first replaced unit, or of the unit before an
    // empty range (the platform's typing attributes).
    void replace(Range range, const std::string& text);
    void replace(Range range, const AttributedString& text);
    void append(const AttributedString& text) { replace(Range{length_, 0}, text); }
    AttributedString substring(Range range) const;

    friend bool operator==(const AttributedString& a, const AttributedString& b) {
        return a.text_ == b.text_ && a.runsEqual(b);
    }

private:
    void split(std::size_t at);
    void coalesce();
    bool runsEqual(const AttributedString& o) const;

    std::string text_;
    std::size_t length_ = 0;
    std::vector<Run> runs_;   // non-overlapping, covering [0, length_)
};

}  // namespace platform::ui
