/*
 * Measures text by simple arithmetic instead of real fonts. glyphsOf turns the text into glyphs
 * with widths and byte offsets, breakLines groups them into lines, and layOut decides how many of
 * those lines are shown. measure and shownLines both start from layOut, so the size and the
 * strings they return describe the same lines. Nothing is kept between calls.
 */
#include "platform/ui/FixedMetricsTextMeasurer.h"

#include "platform/ui/Utf16.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {

// A width or height at or above this, or not above zero, sets no limit.
constexpr double kUnbounded = 1e6;

struct Glyph {
    char32_t cp;
    double width;
    double size;
    std::size_t byte;   // offset in the UTF-8 text
    std::size_t bytes;  // length in bytes
    // An attachment's box: its height and how far it reaches below the baseline; a box
    // height of 0 for a character.
    double boxHeight = 0;
    double boxDescent = 0;
};

// A line of characters of size s has its baseline 0.96 s below its top and 0.24 s above its
// bottom (1.2 s in all); an attachment's box takes its own height and descent.
constexpr double kFixedAscentShare = 0.8;

// For size 10 these give 9.6 above the baseline and 2.4 below, 12 in all.
double fixedGlyphAscent(const Glyph& g) { return g.boxHeight > 0 ? g.boxHeight - g.boxDescent : g.size * 1.2 * kFixedAscentShare; }
double fixedGlyphDescent(const Glyph& g) { return g.boxHeight > 0 ? g.boxDescent : g.size * 1.2 * (1 - kFixedAscentShare); }

bool isWide(char32_t cp) { return cp >= 0x2E80; }
bool isSpace(char32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000; }

struct Line {
    std::size_t begin = 0, end = 0;   // glyph indexes
    double width = 0;                 // without trailing spaces
    double height = 0;
};

// Splits the glyphs at newlines into paragraphs and fills each line greedily up to the width. The
// line ranges leave the newline glyphs out. There is at least one line, even for no glyphs.
std::vector<Line> breakLines(const std::vector<Glyph>& g, double defaultSize, double width, LineBreakMode mode,
                             bool singleLine) {
    std::vector<Line> lines;
    bool bounded = width > 0 && width < kUnbounded && !singleLine;
    std::size_t n = g.size();
    std::size_t para = 0;
    // Adds the line for glyphs b to e. An empty range keeps the default font's height, so blank
    // lines still take up room.
    auto finish = [&](std::size_t b, std::size_t e) {
        Line l{b, e, 0, defaultSize * 1.2};
        double w = 0, trimmed = 0;
        double maxSize = 0, ascent = 0, descent = 0;
        bool boxes = false;
        for (std::size_t k = b; k < e; ++k) {
            w += g[k].width;
            // The width is taken at the last glyph that is not a space: "ab" and two spaces at
            // size 10 measure 10, not 20.
            if (!isSpace(g[k].cp)) trimmed = w;
            maxSize = std::max(maxSize, g[k].size);
            ascent = std::max(ascent, fixedGlyphAscent(g[k]));
            descent = std::max(descent, fixedGlyphDescent(g[k]));
            boxes = boxes || g[k].boxHeight > 0;
        }
        l.width = trimmed;
        // The tallest parts above and below the baseline may come from different glyphs. A box 30
        // high with no descent beside size 10 text gives 30 + 2.4 = 32.4.
        if (boxes) l.height = ascent + descent;
        else if (maxSize > 0) l.height = maxSize * 1.2;
        lines.push_back(l);
    };
    // The test allows para == n so that a text ending in a newline gets an empty last line: "a"
    // and a newline make two lines.
    while (para <= n) {
        std::size_t paraEnd = para;
        while (paraEnd < n && g[paraEnd].cp != '\n') ++paraEnd;
        if (!bounded) {
            finish(para, paraEnd);
        } else if (para == paraEnd) {
            finish(para, para);
        } else {
            // A text with spaces breaks only at them while every word fits on a line.
            bool wordsWhole = mode != LineBreakMode::CharWrap;
            bool anySpace = false;
            double word = 0;
            // Runs one step past the last glyph so that the final word is checked too. The small
            // tolerance keeps rounding from rejecting a word that fits exactly.
            for (std::size_t k = para; k <= paraEnd && wordsWhole; ++k) {
                if (k == paraEnd || isSpace(g[k].cp)) {
                    anySpace = anySpace || k < paraEnd;
                    wordsWhole = word <= width + 1e-9;
                    word = 0;
                } else {
                    word += g[k].width;
                }
            }
            // Without a space there is nowhere else to break, so breaks beside wide characters
            // stay allowed.
            wordsWhole = wordsWhole && anySpace;
            std::size_t i = para;
            while (i < paraEnd) {
                std::size_t start = i, j = i, lastBreak = 0;
                bool haveBreak = false;
                double w = 0;
                while (j < paraEnd) {
                    const Glyph& c = g[j];
                    // Spaces are added without a width check, so they stay at the end of a line,
                    // and the break falls after them.
                    if (isSpace(c.cp)) {
                        w += c.width;
                        ++j;
                        lastBreak = j;
                        haveBreak = true;
                        continue;
                    }
                    if (w + c.width > width + 1e-9) {
                        // Go back to the last break if there is one, else cut before this glyph.
                        // At size 10 and width 20, "ab cd" overflows at "d" and breaks after the
                        // space. A first glyph that is too wide still gets a line of its own;
                        // otherwise the outer loop would never advance.
                        if (mode != LineBreakMode::CharWrap && haveBreak && lastBreak > start) j = lastBreak;
                        else if (j == start) j = start + 1;
                        break;
                    }
                    w += c.width;
                    ++j;
                    if (!wordsWhole && (isWide(c.cp) || (j < paraEnd && isWide(g[j].cp)))) {
                        lastBreak = j;
                        haveBreak = true;
                    }
                }
                finish(start, j);
                i = j;
            }
        }
        if (paraEnd >= n) break;
        para = paraEnd + 1;
    }
    return lines;
}

// Attribute runs are ranges in UTF-16 units while the text is UTF-8, so pos counts bytes and unit
// counts UTF-16 units side by side. The run index only moves forward, which needs the runs in text
// order. Glyphs outside a run, or in one without a font, use the given font's size.
std::vector<Glyph> glyphsOf(const AttributedString& text, const Font& font) {
    std::vector<Glyph> out;
    const std::string& s = text.string();
    std::size_t pos = 0, unit = 0;
    const auto& runs = text.runs();
    std::size_t run = 0;
    while (pos < s.size()) {
        std::size_t start = pos;
        char32_t cp = nextCodePoint(s, pos);
        while (run < runs.size() && runs[run].range.end() <= unit) ++run;
        double size = font.pointSize();
        const TextAttachment* attachment = nullptr;
        if (run < runs.size() && rangeContains(runs[run].range, unit)) {
            if (runs[run].attributes.font) size = runs[run].attributes.font->pointSize();
            attachment = runs[run].attributes.attachment.get();
        }
        double w = FixedMetricsTextMeasurer::advance(cp, size);
        Glyph glyph{cp, w, size, start, pos - start};
        if (attachment) {
            const Size box = attachment->boxSize();
            // An attachment without a positive box keeps the character's width and a box height of
            // 0, so it lays out as text.
            if (box.width > 0 && box.height > 0) {
                glyph.width = box.width;
                glyph.boxHeight = box.height;
                glyph.boxDescent = attachment->boxDescent();
            }
        }
        out.push_back(glyph);
        // Code points from U+10000 take a surrogate pair, hence two units.
        unit += cp >= 0x10000 ? 2 : 1;
    }
    return out;
}

// The text broken into lines, and how many of them the bounds and the line count show.
struct Laid {
    std::vector<Glyph> glyphs;
    std::vector<Line> lines;
    std::size_t shown = 0;
    bool single = false;
};

Laid layOut(const AttributedString& text, const Font& font, Size bounds, const TextLayoutOptions& options) {
    Laid laid;
    laid.glyphs = glyphsOf(text, font);
    // Truncating modes skip wrapping only when limited to one line; with more lines they wrap as
    // word wrap does.
    bool truncating = options.lineBreak != LineBreakMode::WordWrap && options.lineBreak != LineBreakMode::CharWrap;
    laid.single = truncating && options.numberOfLines == 1;
    laid.lines = breakLines(laid.glyphs, font.pointSize(), bounds.width, options.lineBreak, laid.single);
    std::size_t shown = laid.lines.size();
    if (options.numberOfLines > 0) shown = std::min<std::size_t>(shown, options.numberOfLines);
    if (bounds.height > 0 && bounds.height < kUnbounded) {
        std::size_t fit = 0;
        double h = 0;
        for (std::size_t i = 0; i < shown; ++i) {
            double next = h + (i ? options.lineSpacing : 0) + laid.lines[i].height;
            if (next > bounds.height + 1e-9) break;
            h = next;
            ++fit;
        }
        // The first line is shown even when the height is too small for it.
        shown = std::max<std::size_t>(1, fit);
    }
    laid.shown = shown;
    return laid;
}

}  // namespace

double FixedMetricsTextMeasurer::advance(char32_t cp, double pointSize) {
    if (cp == '\n' || cp == '\r') return 0;
    return isWide(cp) ? pointSize : pointSize / 2;
}

Size FixedMetricsTextMeasurer::measure(const AttributedString& text, const Font& font, Size bounds,
                                       const TextLayoutOptions& options) const {
    if (text.empty()) return {0, 0};
    const Laid laid = layOut(text, font, bounds, options);
    const auto& lines = laid.lines;
    const std::size_t shown = laid.shown;
    const bool single = laid.single;
    double w = 0, h = 0;
    for (std::size_t i = 0; i < shown; ++i) {
        w = std::max(w, lines[i].width);
        h += lines[i].height + (i ? options.lineSpacing : 0);
    }
    bool boundedWidth = bounds.width > 0 && bounds.width < kUnbounded;
    // Cut-off text takes at most the given width: ten Latin letters at size 10 need 50, but on a
    // truncated single line within 30 they report 30.
    if (boundedWidth && (single || shown < lines.size())) w = std::min(w, bounds.width);
    return {w, h};
}

std::vector<std::string> FixedMetricsTextMeasurer::shownLines(const AttributedString& text, const Font& font,
                                                              Size bounds, const TextLayoutOptions& options) const {
    if (text.empty()) return {};
    const Laid laid = layOut(text, font, bounds, options);
    const auto& g = laid.glyphs;
    std::vector<std::string> out;
    for (std::size_t i = 0; i < laid.shown; ++i) {
        const Line& l = laid.lines[i];
        // An empty line has no last glyph, and its begin may equal the glyph count, so it must not
        // be indexed.
        if (l.begin == l.end) {
            out.emplace_back();
            continue;
        }
        // The slice keeps trailing spaces that the width leaves out, and a truncated single line
        // comes back as its whole paragraph, with no ellipsis.
        std::size_t b = g[l.begin].byte, e = g[l.end - 1].byte + g[l.end - 1].bytes;
        out.push_back(text.string().substr(b, e - b));
    }
    return out;
}

}  // namespace platform::ui
