#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _PangoContext PangoContext;
typedef struct _PangoFontMap PangoFontMap;
typedef struct _PangoLayout PangoLayout;

namespace platform::render {

enum class TextWrap { Word, Char };
// None wraps and cuts after the last line that fits; Clip also keeps a one-line text from
// wrapping at all (it runs on past the width and is cut there).
enum class TextTruncation { None, Clip, Head, Middle, Tail };
enum class TextAlign { Left, Center, Right, Justified };

struct TextRgba {
    double r = 0, g = 0, b = 0, a = 1;
};

// Attributes over a range of the text, in UTF-16 code units as the platform's ranges count.
// Unset fields keep the block's own.
struct TextRun {
    std::size_t location = 0;
    std::size_t length = 0;
    std::optional<TextRgba> color;
    std::optional<TextRgba> background;
    std::string fontName;     // empty: the block's font
    double pointSize = 0;     // 0: the block's size
    // An inline picture of this size (points) standing in for the range's one character;
    // PangoText leaves room for it and tells the drawer where it went.
    double attachmentWidth = 0;
    double attachmentHeight = 0;
    // How far the picture's box reaches below the baseline (0: it stands on the baseline).
    double attachmentDescent = 0;
    bool underline = false;
};

// What to lay out. Sizes are in points; the same layout draws at any scale.
struct TextBlock {
    std::string_view text;  // UTF-8
    std::string_view fontName;
    double pointSize = 17;
    double width = 0;       // <= 0: no bound (no wrapping)
    double height = 0;      // <= 0: no bound
    int lines = 0;          // 0: as many as the text needs
    TextWrap wrap = TextWrap::Word;
    TextTruncation truncation = TextTruncation::None;
    TextAlign align = TextAlign::Left;
    double lineSpacing = 0;  // extra points between lines
    const std::vector<TextRun>* runs = nullptr;
};

// Where an attachment run landed, in the user space of the draw call.
struct PlacedAttachment {
    std::size_t run = 0;  // index into the block's runs
    double x = 0, y = 0, width = 0, height = 0;
};

struct TextSize {
    double width = 0;
    double height = 0;
};

// Lays out, measures and draws text with Pango on Cairo, keeping recently used layouts so a
// redraw of an unchanged screen does not shape its text again. One per thread that draws
// (the main thread); not thread-safe.
class PangoText {
public:
    PangoText();
    ~PangoText();
    PangoText(const PangoText&) = delete;
    PangoText& operator=(const PangoText&) = delete;

    // The process's instance for the main thread.
    static PangoText& shared();

    // The size the text takes within the block's bounds: the widest line shown and the height
    // of the lines shown (a height bound keeps the lines that fit, at least one).
    TextSize measure(const TextBlock& block);
    // Draws with the top-left corner of the first line at (x, y) in the current user space,
    // in `color` except where the block's runs say otherwise. Lines beyond the block's limits
    // are not drawn. Attachments are left as empty room and listed, for the caller to draw.
    void draw(cairo_t* cr, const TextBlock& block, double x, double y, TextRgba color,
              std::vector<PlacedAttachment>* attachments = nullptr);

    // The height of one line of the font, as a label of one line measures it.
    double lineHeight(std::string_view fontName, double pointSize);
    // The text each line shown holds, as measure() and draw() lay the block out (UTF-8, without
    // the line break that ends it, and without what an ellipsis stands for).
    std::vector<std::string> shownLines(const TextBlock& block);

    // Characters no installed font could draw (shown as boxes); 0 when every glyph was found.
    int missingGlyphs(const TextBlock& block);

    std::size_t cachedLayouts() const { return cache_.size(); }

private:
    // Where one line of a layout sits, in points from the layout's top left corner.
    struct PlacedLine {
        double x = 0;         // the line's left edge (its alignment within the width)
        double top = 0;
        double baseline = 0;
        double bottom = 0;
    };
    struct Prepared {
        PangoLayout* layout = nullptr;
        std::vector<PlacedLine> lines;
        int shownLines = 0;
        double shownHeight = 0;  // points
        double shownWidth = 0;   // points
        bool clipLines = false;  // draw only `shownLines` (no ellipsis to do it for us)
    };
    struct Entry {
        Prepared prepared;
        std::list<std::string>::iterator lru;
    };

    const Prepared& prepare(const TextBlock& block);
    // `atSpacesOnly`: a multi-line text with spaces breaks only at them, as long as every word
    // fits on a line (a Chinese title "索取 验证码" keeps its words whole).
    Prepared build(const TextBlock& block, bool atSpacesOnly = true);
    static std::string keyOf(const TextBlock& block);
    static std::vector<PlacedLine> placeLines(PangoLayout* layout, const TextBlock& block);
    static void placeAttachments(const Prepared& p, const TextBlock& block, double x, double y,
                                 std::vector<PlacedAttachment>& out);
    void drawEllipsesOverAttachments(cairo_t* cr, const Prepared& p, const TextBlock& block, double x, double y);

    PangoFontMap* fontMap_ = nullptr;
    PangoContext* context_ = nullptr;
    std::unordered_map<std::string, Entry> cache_;
    std::list<std::string> lru_;
};

// The byte offset in UTF-8 `text` of the UTF-16 index `utf16`, clamped to the text's end.
std::size_t utf8OffsetOfUtf16(std::string_view text, std::size_t utf16);

}  // namespace platform::render
