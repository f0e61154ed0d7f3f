#include "platform/render/PangoText.h"

#include "platform/foundation/Text.h"
#include "platform/render/FontResolver.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace platform::render {

namespace {

// Enough for a few screens of labels; beyond it the least recently used layouts go.
constexpr std::size_t kCacheLimit = 1024;

double points(int pangoUnits) { return static_cast<double>(pangoUnits) / PANGO_SCALE; }
int pangoUnits(double pts) { return static_cast<int>(std::lround(pts * PANGO_SCALE)); }

guint16 channel16(double v) { return static_cast<guint16>(std::lround(std::clamp(v, 0.0, 1.0) * 65535.0)); }

PangoFontDescription* describe(std::string_view fontName, double pointSize) {
    const FontResolver::Resolved r = FontResolver::resolve(fontName);
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, r.families.c_str());
    pango_font_description_set_weight(d, r.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(d, r.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_font_description_set_absolute_size(d, (pointSize > 0 ? pointSize : 17.0) * PANGO_SCALE);
    return d;
}

// The platform sets a line of its system font 1.193 em from one baseline to the next, the
// baseline 0.952 em below the line's top, whichever font draws the line's characters: a line of
// Chinese, or of Chinese with Latin letters and digits, is as tall as a line of Latin alone.
// Every font here follows those metrics; the fallback fonts' own ascents and descents place
// nothing.
constexpr double kLineEm = 1.193;
constexpr double kAscentEm = 0.952;
double sizeOr17(double pointSize) { return pointSize > 0 ? pointSize : 17.0; }
double lineHeightOf(double pointSize) { return sizeOr17(pointSize) * kLineEm; }
double ascentOf(double pointSize) { return sizeOr17(pointSize) * kAscentEm; }

// Logical top and bottom of each line, in Pango units from the layout's top.
std::vector<std::pair<int, int>> lineSpans(PangoLayout* layout, std::vector<int>* widths) {
    std::vector<std::pair<int, int>> spans;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        spans.emplace_back(logical.y, logical.y + logical.height);
        if (widths) widths->push_back(logical.width);
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return spans;
}

// The byte ranges of the text an ellipsis stands for on the first `lines` lines.
std::vector<std::pair<int, int>> ellipsizedRanges(PangoLayout* layout, int lines) {
    std::vector<std::pair<int, int>> cut;
    for (int l = 0; l < lines; ++l) {
        PangoLayoutLine* line = pango_layout_get_line_readonly(layout, l);
        for (GSList* r = line ? line->runs : nullptr; r; r = r->next) {
            const auto* laid = static_cast<const PangoLayoutRun*>(r->data);
            if (laid && laid->item && (laid->item->analysis.flags & PANGO_ANALYSIS_FLAG_IS_ELLIPSIS))
                cut.emplace_back(laid->item->offset, laid->item->offset + laid->item->length);
        }
    }
    return cut;
}

// The line holding byte `index` and the index's x position on it, in points from the layout's
// left edge.
std::pair<int, double> lineAndX(PangoLayout* layout, int index) {
    int line = 0;
    int xPos = 0;
    pango_layout_index_to_line_x(layout, index, FALSE, &line, &xPos);
    PangoRectangle pos;
    pango_layout_index_to_pos(layout, index, &pos);
    return {line, points(pos.x)};
}

}  // namespace

std::size_t utf8OffsetOfUtf16(std::string_view text, std::size_t utf16) {
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < text.size() && units < utf16) units += ::platform::text::nextCodePoint(text, i) >= 0x10000 ? 2 : 1;
    return i;
}

PangoText::PangoText() {
    fontMap_ = pango_cairo_font_map_new();
    context_ = pango_font_map_create_context(fontMap_);
    // Layout must not depend on the scale it is drawn at: no hinted metrics, no rounding of
    // glyph positions to whole pixels of some device.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context_, FALSE);
    // Han characters shared by Chinese and Japanese take their simplified-Chinese forms.
    pango_context_set_language(context_, pango_language_from_string("zh-cn"));
    // The font map readies fontconfig on a thread of its own, which reads the environment as it
    // goes: listing the families waits for it, so that nothing set in the environment later (the
    // window's withheld input methods, a test's display) races that read.
    PangoFontFamily** families = nullptr;
    int familyCount = 0;
    pango_font_map_list_families(fontMap_, &families, &familyCount);
    g_free(families);
}

PangoText::~PangoText() {
    for (auto& [key, entry] : cache_) g_object_unref(entry.prepared.layout);
    g_object_unref(context_);
    g_object_unref(fontMap_);
}

PangoText& PangoText::shared() {
    static PangoText instance;
    return instance;
}

namespace {

// Appends the value's bytes as they are: a key is compared, never read back.
template <class T>
void appendRaw(std::string& key, const T& value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void appendColor(std::string& key, const std::optional<TextRgba>& color) {
    key.push_back(color ? '\1' : '\0');
    if (!color) return;
    appendRaw(key, color->r);
    appendRaw(key, color->g);
    appendRaw(key, color->b);
    appendRaw(key, color->a);
}

}  // namespace

// Every field of the block, with the lengths of the texts before them, so that no two blocks
// share a key. Built on each measure and draw, so it stays cheap: no number is formatted.
std::string PangoText::keyOf(const TextBlock& block) {
    std::string key;
    const std::size_t runs = block.runs ? block.runs->size() : 0;
    key.reserve(block.text.size() + block.fontName.size() + 64 + runs * 96);
    appendRaw(key, block.text.size());
    appendRaw(key, block.fontName.size());
    appendRaw(key, block.pointSize);
    appendRaw(key, block.width);
    appendRaw(key, block.height);
    appendRaw(key, block.lines);
    appendRaw(key, static_cast<int>(block.wrap));
    appendRaw(key, static_cast<int>(block.truncation));
    appendRaw(key, static_cast<int>(block.align));
    appendRaw(key, block.lineSpacing);
    appendRaw(key, runs);
    key.append(block.text);
    key.append(block.fontName);
    for (std::size_t i = 0; i < runs; ++i) {
        const TextRun& run = (*block.runs)[i];
        appendRaw(key, run.location);
        appendRaw(key, run.length);
        appendColor(key, run.color);
        appendColor(key, run.background);
        appendRaw(key, run.pointSize);
        appendRaw(key, run.attachmentWidth);
        appendRaw(key, run.attachmentHeight);
        appendRaw(key, run.attachmentDescent);
        appendRaw(key, run.underline);
        appendRaw(key, run.fontName.size());
        key.append(run.fontName);
    }
    return key;
}

namespace {

using ByteRanges = std::vector<std::pair<std::size_t, std::size_t>>;

// The words of `text`: the byte ranges between spaces and line breaks.
ByteRanges wordsOf(std::string_view text) {
    ByteRanges words;
    auto apart = [](char c) { return c == ' ' || c == '\n'; };
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && apart(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !apart(text[i])) ++i;
        if (i > start) words.emplace_back(start, i);
    }
    return words;
}

// A character no line may start with, by the Unicode line-breaking classes: closing marks and
// brackets, full stops, commas, colons and the like, exclamation and question marks, the small
// kana and iteration marks, ellipses, a no-break space, and a closing quotation mark.
bool startsNoLine(gunichar c) {
    switch (g_unichar_break_type(c)) {
        case G_UNICODE_BREAK_CLOSE_PUNCTUATION:
        case G_UNICODE_BREAK_CLOSE_PARENTHESIS:
        case G_UNICODE_BREAK_EXCLAMATION:
        case G_UNICODE_BREAK_INFIX_SEPARATOR:
        case G_UNICODE_BREAK_NON_STARTER:
        case G_UNICODE_BREAK_SYMBOL:
        case G_UNICODE_BREAK_INSEPARABLE:
        case G_UNICODE_BREAK_NON_BREAKING_GLUE: return true;
        case G_UNICODE_BREAK_QUOTATION: return g_unichar_type(c) == G_UNICODE_FINAL_PUNCTUATION;
        default: return false;
    }
}

// A character no line may end with: an opening mark or bracket, a no-break space, an opening
// quotation mark.
bool endsNoLine(gunichar c) {
    switch (g_unichar_break_type(c)) {
        case G_UNICODE_BREAK_OPEN_PUNCTUATION:
        case G_UNICODE_BREAK_NON_BREAKING_GLUE: return true;
        case G_UNICODE_BREAK_QUOTATION: return g_unichar_type(c) == G_UNICODE_INITIAL_PUNCTUATION;
        default: return false;
    }
}

// The runs of `text` that a line breaking at any character must keep together, so that it breaks
// by the Unicode rules still: each character no line starts with stays with the one before it,
// each one no line ends with with the one after it.
ByteRanges keptTogether(std::string_view text) {
    ByteRanges runs;
    const char* begin = text.data();
    const char* end = begin + text.size();
    const char* previous = nullptr;
    gunichar previousChar = 0;
    for (const char* p = begin; p < end;) {
        const gunichar c = g_utf8_get_char_validated(p, end - p);
        if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) break;
        const char* next = g_utf8_next_char(p);
        if (previous && previousChar != '\n' && c != '\n' && (startsNoLine(c) || endsNoLine(previousChar))) {
            const auto from = static_cast<std::size_t>(previous - begin), to = static_cast<std::size_t>(next - begin);
            if (!runs.empty() && runs.back().second > from) runs.back().second = to;
            else runs.emplace_back(from, to);
        }
        previous = p;
        previousChar = c;
        p = next;
    }
    return runs;
}

// The ranges of `text` that, set with `attrs` on a line as long as they need, are at most
// `width` points wide.
ByteRanges rangesThatFit(PangoLayout* layout, PangoAttrList* attrs, std::string_view text, const ByteRanges& ranges,
                         double width) {
    PangoLayout* line = pango_layout_copy(layout);
    pango_layout_set_width(line, -1);
    pango_layout_set_attributes(line, attrs);
    const int limit = pangoUnits(width);
    ByteRanges fitting;
    for (const auto& [start, stop] : ranges) {
        std::size_t last = stop - 1;
        while (last > start && (static_cast<unsigned char>(text[last]) & 0xC0) == 0x80) --last;
        PangoRectangle first{}, end{};
        pango_layout_index_to_pos(line, static_cast<int>(start), &first);
        pango_layout_index_to_pos(line, static_cast<int>(last), &end);
        const int left = std::min({first.x, first.x + first.width, end.x, end.x + end.width});
        const int right = std::max({first.x, first.x + first.width, end.x, end.x + end.width});
        int firstLine = 0, lastLine = 0, x = 0;
        pango_layout_index_to_line_x(line, static_cast<int>(start), FALSE, &firstLine, &x);
        pango_layout_index_to_line_x(line, static_cast<int>(last), FALSE, &lastLine, &x);
        if (firstLine == lastLine && right - left <= limit) fitting.emplace_back(start, stop);
    }
    g_object_unref(line);
    return fitting;
}

// Lets no line break inside any of the ranges.
void keepWhole(PangoAttrList* attrs, const ByteRanges& ranges) {
    for (const auto& [start, end] : ranges) {
        PangoAttribute* keep = pango_attr_allow_breaks_new(FALSE);
        keep->start_index = static_cast<guint>(start);
        keep->end_index = static_cast<guint>(end);
        pango_attr_list_insert(attrs, keep);
    }
}

}  // namespace

PangoText::Prepared PangoText::build(const TextBlock& block, bool atSpacesOnly) {
    Prepared p;
    PangoLayout* layout = pango_layout_new(context_);
    p.layout = layout;
    pango_layout_set_text(layout, block.text.data(), static_cast<int>(block.text.size()));
    PangoFontDescription* font = describe(block.fontName, block.pointSize);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);

    const bool oneUnwrappedLine = block.lines == 1 && block.truncation == TextTruncation::Clip;
    if (block.width > 0 && !oneUnwrappedLine) {
        pango_layout_set_width(layout, pangoUnits(block.width));
        // Word wrapping still breaks a word longer than the line, as the platform does.
        pango_layout_set_wrap(layout, block.wrap == TextWrap::Char ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    }
    switch (block.align) {
        case TextAlign::Left: pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT); break;
        case TextAlign::Center: pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER); break;
        case TextAlign::Right: pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT); break;
        case TextAlign::Justified:
            pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
            pango_layout_set_justify(layout, TRUE);
            break;
    }
    if (block.lineSpacing > 0) pango_layout_set_spacing(layout, pangoUnits(block.lineSpacing));

    PangoAttrList* attrs = pango_attr_list_new();
    // Every line of a font gets the same height whichever fallback font its characters come
    // from, so a Chinese label and a Latin one of the same font line up and measure alike.
    pango_attr_list_insert(attrs, pango_attr_line_height_new_absolute(pangoUnits(lineHeightOf(block.pointSize))));
    // A word broken at the end of a line is broken as it is, without a hyphen added: the text
    // shown is the text given ("0166abcdef" never reads "0166a-bcdef").
    pango_attr_list_insert(attrs, pango_attr_insert_hyphens_new(FALSE));
    if (block.runs) {
        for (const auto& run : *block.runs) {
            const std::size_t start = utf8OffsetOfUtf16(block.text, run.location);
            const std::size_t end = utf8OffsetOfUtf16(block.text, run.location + run.length);
            if (start >= end) continue;
            auto add = [&](PangoAttribute* attr) {
                attr->start_index = static_cast<guint>(start);
                attr->end_index = static_cast<guint>(end);
                pango_attr_list_insert(attrs, attr);
            };
            if (run.color) {
                add(pango_attr_foreground_new(channel16(run.color->r), channel16(run.color->g), channel16(run.color->b)));
                if (run.color->a < 1.0) add(pango_attr_foreground_alpha_new(channel16(run.color->a)));
            }
            if (run.background && run.background->a > 0) {
                add(pango_attr_background_new(channel16(run.background->r), channel16(run.background->g),
                                              channel16(run.background->b)));
                if (run.background->a < 1.0) add(pango_attr_background_alpha_new(channel16(run.background->a)));
            }
            if (!run.fontName.empty() || run.pointSize > 0) {
                const double size = run.pointSize > 0 ? run.pointSize : block.pointSize;
                PangoFontDescription* runFont = describe(run.fontName.empty() ? block.fontName : run.fontName, size);
                add(pango_attr_font_desc_new(runFont));
                pango_font_description_free(runFont);
                add(pango_attr_line_height_new_absolute(pangoUnits(lineHeightOf(size))));
            }
            if (run.underline) add(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
            if (run.attachmentWidth > 0 && run.attachmentHeight > 0) {
                // On the baseline, or reaching below it by the box's descent.
                PangoRectangle ink{0, -pangoUnits(run.attachmentHeight - run.attachmentDescent),
                                   pangoUnits(run.attachmentWidth), pangoUnits(run.attachmentHeight)};
                add(pango_attr_shape_new(&ink, &ink));
                // A picture taller than a line of the text makes its line taller, as on the platform.
                const double textLine = lineHeightOf(run.pointSize > 0 ? run.pointSize : block.pointSize);
                if (run.attachmentHeight > textLine)
                    add(pango_attr_line_height_new_absolute(pangoUnits(run.attachmentHeight)));
            }
        }
    }
    // The platform wraps a text with spaces at its spaces, not between two Chinese characters
    // of a word: breaks inside words are allowed only when a word is wider than the line.
    const bool wordsWhole = atSpacesOnly && block.width > 0 && !oneUnwrappedLine && block.lines != 1 &&
                            block.wrap != TextWrap::Char && block.text.find(' ') != std::string::npos;
    // Pango aborts laying out a run it may not break that is wider than the line (a process_line
    // assertion), so runs are kept whole only when each one fits; else the text wraps as it can.
    if (wordsWhole) {
        const ByteRanges words = wordsOf(block.text);
        if (rangesThatFit(layout, attrs, block.text, words, block.width).size() == words.size()) keepWhole(attrs, words);
    }
    // Breaking at any character still breaks by the Unicode rules: "，" or "！" never opens a line
    // (where the line is wide enough for it and its neighbour).
    if (block.width > 0 && !oneUnwrappedLine && block.wrap == TextWrap::Char) {
        const ByteRanges together = keptTogether(block.text);
        if (!together.empty()) keepWhole(attrs, rangesThatFit(layout, attrs, block.text, together, block.width));
    }
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);

    if (wordsWhole) {
        std::vector<int> lineWidths;
        lineSpans(layout, &lineWidths);
        for (int w : lineWidths) {
            if (w > pangoUnits(block.width) + PANGO_SCALE / 8) {
                g_object_unref(layout);
                return build(block, false);
            }
        }
        // The spaces a line was broken at do not count where it is placed: each line is set
        // on its own without them, so a centred line is centred on its words.
        if (!block.runs && block.align != TextAlign::Left && lineWidths.size() > 1) {
            std::string text;
            for (GSList* l = pango_layout_get_lines_readonly(layout); l; l = l->next) {
                auto* line = static_cast<PangoLayoutLine*>(l->data);
                std::string piece(block.text.substr(static_cast<std::size_t>(line->start_index),
                                                    static_cast<std::size_t>(line->length)));
                while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\n')) piece.pop_back();
                if (!text.empty()) text.push_back('\n');
                text += piece;
            }
            g_object_unref(layout);
            TextBlock trimmed = block;
            trimmed.text = text;
            return build(trimmed, false);
        }
    }

    auto spans = lineSpans(layout, nullptr);
    const int total = static_cast<int>(spans.size());
    int keep = block.lines > 0 ? std::min(block.lines, total) : total;
    if (block.height > 0) {
        const std::vector<PlacedLine> placed = placeLines(layout, block);
        const double bound = block.height + 1.0 / 8;  // forgive rounding
        int fit = 0;
        while (fit < total && placed[static_cast<std::size_t>(fit)].bottom <= bound) ++fit;
        keep = std::min(keep, std::max(1, fit));
    }
    if (keep < total) {
        const bool ellipsize = block.truncation != TextTruncation::None && block.truncation != TextTruncation::Clip &&
                               block.width > 0;
        if (ellipsize) {
            pango_layout_set_ellipsize(layout, block.truncation == TextTruncation::Head     ? PANGO_ELLIPSIZE_START
                                               : block.truncation == TextTruncation::Middle ? PANGO_ELLIPSIZE_MIDDLE
                                                                                           : PANGO_ELLIPSIZE_END);
            pango_layout_set_height(layout, spans[keep - 1].second);
        } else {
            p.clipLines = true;
        }
    } else if (block.lines == 1 && block.width > 0 && block.truncation != TextTruncation::None &&
               block.truncation != TextTruncation::Clip) {
        // A single line too long for its width.
        pango_layout_set_ellipsize(layout, block.truncation == TextTruncation::Head     ? PANGO_ELLIPSIZE_START
                                           : block.truncation == TextTruncation::Middle ? PANGO_ELLIPSIZE_MIDDLE
                                                                                       : PANGO_ELLIPSIZE_END);
    }

    std::vector<int> widths;
    lineSpans(layout, &widths);
    p.lines = placeLines(layout, block);
    p.shownLines = std::min(keep, static_cast<int>(p.lines.size()));
    p.shownHeight = p.lines[static_cast<std::size_t>(p.shownLines - 1)].bottom;
    int widest = 0;
    for (int i = 0; i < p.shownLines; ++i) widest = std::max(widest, widths[i]);
    p.shownWidth = points(widest);
    if (oneUnwrappedLine && block.width > 0) p.shownWidth = std::min(p.shownWidth, block.width);
    return p;
}

// Each line of the layout stacked under the one before by the platform's metrics: as tall as the
// largest text on it (a run of a larger font makes its line taller), or as a picture that reaches
// higher above the baseline or lower below it; lines further apart by the block's line spacing.
std::vector<PangoText::PlacedLine> PangoText::placeLines(PangoLayout* layout, const TextBlock& block) {
    struct Extent {
        std::size_t start = 0, end = 0;  // bytes
        double ascent = 0, descent = 0;
    };
    std::vector<Extent> extents;
    if (block.runs) {
        for (const TextRun& run : *block.runs) {
            const bool picture = run.attachmentWidth > 0 && run.attachmentHeight > 0;
            if (!picture && run.pointSize <= 0) continue;
            Extent e{utf8OffsetOfUtf16(block.text, run.location),
                     utf8OffsetOfUtf16(block.text, run.location + run.length), 0, 0};
            if (e.start >= e.end) continue;
            if (picture) {
                e.ascent = run.attachmentHeight - run.attachmentDescent;
                e.descent = run.attachmentDescent;
            } else {
                e.ascent = ascentOf(run.pointSize);
                e.descent = lineHeightOf(run.pointSize) - e.ascent;
            }
            extents.push_back(e);
        }
    }
    const double ascent = ascentOf(block.pointSize);
    const double descent = lineHeightOf(block.pointSize) - ascent;
    std::vector<PlacedLine> lines;
    double top = 0;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        const PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        double up = line->runs ? 0 : ascent, down = line->runs ? 0 : descent;
        for (GSList* r = line->runs; r; r = r->next) {
            const auto* run = static_cast<const PangoLayoutRun*>(r->data);
            const auto at = static_cast<std::size_t>(run->item->offset);
            double runUp = ascent, runDown = descent;
            for (const Extent& e : extents)
                if (at >= e.start && at < e.end) runUp = e.ascent, runDown = e.descent;
            up = std::max(up, runUp);
            down = std::max(down, runDown);
        }
        if (!lines.empty()) top = lines.back().bottom + std::max(0.0, block.lineSpacing);
        lines.push_back({points(logical.x), top, top + up, top + up + down});
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return lines;
}

const PangoText::Prepared& PangoText::prepare(const TextBlock& block) {
    std::string key = keyOf(block);
    auto it = cache_.find(key);
    if (it != cache_.end()) {
        lru_.splice(lru_.begin(), lru_, it->second.lru);
        return it->second.prepared;
    }
    if (cache_.size() >= kCacheLimit) {
        auto oldest = cache_.find(lru_.back());
        g_object_unref(oldest->second.prepared.layout);
        cache_.erase(oldest);
        lru_.pop_back();
    }
    lru_.push_front(key);
    auto [inserted, ok] = cache_.emplace(std::move(key), Entry{build(block), lru_.begin()});
    return inserted->second.prepared;
}

TextSize PangoText::measure(const TextBlock& block) {
    if (block.text.empty()) return {};
    const Prepared& p = prepare(block);
    return {p.shownWidth, p.shownHeight};
}

double PangoText::lineHeight(std::string_view fontName, double pointSize) {
    TextBlock block;
    block.text = "Ag";
    block.fontName = fontName;
    block.pointSize = pointSize;
    block.lines = 1;
    return prepare(block).shownHeight;
}

std::vector<std::string> PangoText::shownLines(const TextBlock& block) {
    std::vector<std::string> out;
    if (block.text.empty()) return out;
    const Prepared& p = prepare(block);
    const auto cut = ellipsizedRanges(p.layout, p.shownLines);
    for (GSList* l = pango_layout_get_lines_readonly(p.layout); l && out.size() < static_cast<std::size_t>(p.shownLines);
         l = l->next) {
        const auto* line = static_cast<const PangoLayoutLine*>(l->data);
        std::string text;
        for (int i = line->start_index; i < line->start_index + line->length; ++i) {
            const bool hidden = std::any_of(cut.begin(), cut.end(), [i](const auto& r) { return i >= r.first && i < r.second; });
            if (!hidden) text.push_back(block.text[static_cast<std::size_t>(i)]);
        }
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        out.push_back(std::move(text));
    }
    return out;
}

void PangoText::placeAttachments(const Prepared& p, const TextBlock& block, double x, double y,
                                 std::vector<PlacedAttachment>& out) {
    // An attachment in text that an ellipsis stands for is cut away with that text, not drawn
    // where the ellipsis sits.
    const auto cut = ellipsizedRanges(p.layout, p.shownLines);
    for (std::size_t i = 0; i < block.runs->size(); ++i) {
        const TextRun& run = (*block.runs)[i];
        if (run.attachmentWidth <= 0 || run.attachmentHeight <= 0) continue;
        const std::size_t index = utf8OffsetOfUtf16(block.text, run.location);
        if (index >= block.text.size()) continue;
        const auto at = static_cast<int>(index);
        if (std::any_of(cut.begin(), cut.end(), [at](const auto& range) { return at >= range.first && at < range.second; }))
            continue;
        const auto [line, left] = lineAndX(p.layout, at);
        if (line >= p.shownLines) continue;
        // The picture stands on its line's baseline.
        const double baseline = p.lines[static_cast<std::size_t>(line)].baseline;
        out.push_back({i, x + left, y + baseline - run.attachmentHeight + run.attachmentDescent, run.attachmentWidth,
                       run.attachmentHeight});
    }
}

void PangoText::drawEllipsesOverAttachments(cairo_t* cr, const Prepared& p, const TextBlock& block, double x,
                                            double y) {
    // An ellipsis that starts where an attachment was cut takes on the attachment's shape and
    // shows nothing: its dots are drawn in that room.
    std::vector<std::pair<double, double>> spots;   // left and baseline
    for (const auto& range : ellipsizedRanges(p.layout, p.shownLines)) {
        const auto start = range.first;
        const bool atAttachment = std::any_of(block.runs->begin(), block.runs->end(), [&](const TextRun& run) {
            return run.attachmentWidth > 0 && utf8OffsetOfUtf16(block.text, run.location) == static_cast<std::size_t>(start);
        });
        if (!atAttachment) continue;
        const auto [line, left] = lineAndX(p.layout, start);
        spots.emplace_back(x + left, y + p.lines[static_cast<std::size_t>(line)].baseline);
    }
    if (spots.empty()) return;
    TextBlock dots;
    dots.text = "\u2026";
    dots.fontName = block.fontName;
    dots.pointSize = block.pointSize;
    dots.lines = 1;
    PangoLayoutLine* dotsLine = pango_layout_get_line_readonly(prepare(dots).layout, 0);
    for (const auto& [left, baseline] : spots) {
        cairo_move_to(cr, left, baseline);
        pango_cairo_show_layout_line(cr, dotsLine);
    }
}

int PangoText::missingGlyphs(const TextBlock& block) {
    if (block.text.empty()) return 0;
    return pango_layout_get_unknown_glyphs_count(prepare(block).layout);
}

void PangoText::draw(cairo_t* cr, const TextBlock& block, double x, double y, TextRgba color,
                     std::vector<PlacedAttachment>* attachments) {
    if (block.text.empty()) return;
    const Prepared& p = prepare(block);
    const bool unwrapped = block.width > 0 && pango_layout_get_width(p.layout) < 0;
    cairo_save(cr);
    if (unwrapped) {
        // A one-line text that runs on: place it by its alignment ourselves and cut at the width.
        const double slack = block.width - p.shownWidth;
        double full = 0;
        {
            PangoRectangle logical;
            pango_layout_get_extents(p.layout, nullptr, &logical);
            full = points(logical.width);
        }
        if (full <= block.width) {
            if (block.align == TextAlign::Center) x += slack / 2;
            else if (block.align == TextAlign::Right) x += slack;
        }
        cairo_rectangle(cr, x, y, block.width, p.shownHeight);
        cairo_clip(cr);
    } else if (p.clipLines) {
        const double left = block.width > 0 ? x : x - 1e4;
        cairo_rectangle(cr, left, y, block.width > 0 ? block.width : 2e4, p.shownHeight);
        cairo_clip(cr);
    }
    cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
    // Line by line, each on the baseline the platform's metrics give it.
    std::size_t index = 0;
    for (GSList* l = pango_layout_get_lines_readonly(p.layout); l && index < static_cast<std::size_t>(p.shownLines);
         l = l->next, ++index) {
        const PlacedLine& line = p.lines[index];
        cairo_move_to(cr, x + line.x, y + line.baseline);
        pango_cairo_show_layout_line(cr, static_cast<PangoLayoutLine*>(l->data));
    }
    if (attachments && block.runs) placeAttachments(p, block, x, y, *attachments);
    if (block.runs) drawEllipsesOverAttachments(cr, p, block, x, y);   // may drop `p` from the cache
    cairo_restore(cr);
}

}  // namespace platform::render
