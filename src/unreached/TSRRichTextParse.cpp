/*
 * Cuts the text into plain and emoji pieces in one pass, then moves a pen position over the pieces
 * to count lines, from which the height follows. Only the pieces and the totals are kept, not
 * where each line breaks.
 */
#include "unreached/TSRRichTextParse.h"

#include "platform/ui/Utf16.h"

#include <algorithm>
#include <cmath>

namespace {

bool isWide(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || c >= 0x1F000;
}

}  // namespace

std::shared_ptr<TSRRichTextParse> TSRRichTextParse::parse(const std::string& text, double width, double fontSize) {
    auto p = std::make_shared<TSRRichTextParse>();
    p->text_ = text;
    p->width_ = width;
    // Pieces: "[...]" without a nested "[" or a line break is an emoji tag.
    std::size_t pos = 0;
    std::string plain;
    while (pos < text.size()) {
        if (text[pos] == '[') {
            const auto close = text.find(']', pos + 1);
            const auto nested = text.find_first_of("[\n", pos + 1);
            // "[]" stays plain text. In "[a[b]" the first bracket fails on the nested one and goes
            // to the plain run, then "[b]" becomes a tag.
            if (close != std::string::npos && (nested == std::string::npos || nested > close) && close > pos + 1) {
                if (!plain.empty()) p->pieces_.push_back({std::move(plain), false}), plain.clear();
                p->pieces_.push_back({text.substr(pos, close - pos + 1), true});
                pos = close + 1;
                continue;
            }
        }
        plain.push_back(text[pos++]);
    }
    if (!plain.empty()) p->pieces_.push_back({std::move(plain), false});

    // Lines: pieces flow left to right and wrap at the width (a line break starts a new line).
    int lines = text.empty() ? 0 : 1;
    double x = 0;
    auto place = [&](double advance) {
        // The x > 0 test keeps an item wider than the whole width from leaving an empty line
        // before it.
        if (x > 0 && x + advance > width) {
            ++lines;
            x = 0;
        }
        x += advance;
    };
    for (const auto& piece : p->pieces_) {
        if (piece.emoji) {
            place(fontSize);
            continue;
        }
        std::size_t i = 0;
        while (i < piece.text.size()) {
            const char32_t c = platform::ui::nextCodePoint(piece.text, i);
            if (c == U'\n') {
                ++lines;
                x = 0;
                continue;
            }
            place(isWide(c) ? fontSize : fontSize / 2);
        }
    }
    p->lines_ = lines;
    // At size 14 and width 280, 20 Chinese characters fill a line exactly; a 21st makes two lines,
    // and 33.6 rounds up to 34.
    p->height_ = std::ceil(lines * fontSize * 1.2);
    return p;
}
