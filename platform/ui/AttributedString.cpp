/*
 * Keeps text beside a list of attribute runs measured in UTF-16 units, and edits the two together.
 * An edit clamps its range to the length, calls split at both ends so that each run lies wholly
 * inside or outside, changes or replaces the inside runs, then lets coalesce join equal
 * neighbours. Runs thus stay in order, without gaps, and in a reduced form that runsEqual can
 * compare one by one.
 */
#include "platform/ui/AttributedString.h"

#include "platform/ui/Image.h"
#include "platform/ui/Utf16.h"

namespace platform::ui {

Size TextAttachment::boxSize() const {
    if (hasBounds()) return bounds.size;
    if (image) return image->size();
    return {};
}

void TextAttributes::merge(const TextAttributes& o) {
    // An unset field in `o` leaves the current value, so merging can't clear anything;
    // setAttributes can.
    if (o.foreground) foreground = o.foreground;
    if (o.background) background = o.background;
    if (o.font) font = o.font;
    if (o.lineSpacing) lineSpacing = o.lineSpacing;
    if (o.attachment) attachment = o.attachment;
    if (o.underline) underline = o.underline;
}

// text_ is declared before length_, so it already holds the moved text when its length is counted.
// Empty text gets no run, and its attributes are dropped.
AttributedString::AttributedString(std::string text, TextAttributes attributes)
    : text_(std::move(text)), length_(utf16Length(text_)) {
    if (length_ > 0) runs_.push_back({Range{0, length_}, std::move(attributes)});
}

AttributedString AttributedString::joining(std::initializer_list<Piece> pieces) {
    AttributedString out;
    for (const auto& piece : pieces) {
        const std::size_t length = piece.length ? *piece.length : utf16Length(piece.text);
        out.text_ += piece.text;
        if (length > 0) out.runs_.push_back({Range{out.length_, length}, piece.attributes});
        out.length_ += length;
    }
    out.coalesce();
    return out;
}

AttributedString AttributedString::withAttachment(std::shared_ptr<TextAttachment> attachment) {
    TextAttributes a;
    a.attachment = std::move(attachment);
    return AttributedString("\xEF\xBF\xBC", a);
}

// Cuts the run that straddles `at`: {0, 10} cut at 4 becomes {0, 4} and {4, 6}. A position on a
// run's edge or past the text changes nothing.
void AttributedString::split(std::size_t at) {
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        Run& r = runs_[i];
        if (at > r.range.location && at < r.range.end()) {
            Run tail{Range{at, r.range.end() - at}, r.attributes};
            r.range.length = at - r.range.location;
            // The insert may move the vector's storage and leave `r` dangling, so the loop must
            // end here.
            runs_.insert(runs_.begin() + static_cast<long>(i) + 1, tail);
            return;
        }
    }
}

void AttributedString::coalesce() {
    std::vector<Run> out;
    for (auto& r : runs_) {
        if (r.range.length == 0) continue;
        // A run with an attachment is kept apart even from an equal one, so the same picture
        // placed twice in a row is listed twice by attachments().
        if (!out.empty() && out.back().attributes == r.attributes && !r.attributes.attachment)
            out.back().range.length += r.range.length;
        else
            out.push_back(r);
    }
    runs_ = std::move(out);
}

bool AttributedString::runsEqual(const AttributedString& o) const {
    if (runs_.size() != o.runs_.size()) return false;
    for (std::size_t i = 0; i < runs_.size(); ++i)
        if (runs_[i].range != o.runs_[i].range || !(runs_[i].attributes == o.runs_[i].attributes)) return false;
    return true;
}

void AttributedString::addAttributes(Range range, const TextAttributes& attributes) {
    std::size_t b = std::min(range.location, length_), e = std::min(range.end(), length_);
    if (b >= e) return;
    // For 10 units in one run and the range {3, 4}, the cuts at 3 and 7 leave {0, 3}, {3, 4} and
    // {7, 3}; only the middle run is then merged.
    split(b);
    split(e);
    for (auto& r : runs_)
        if (r.range.location >= b && r.range.end() <= e) r.attributes.merge(attributes);
    coalesce();
}

void AttributedString::setForeground(Range range, const Color& color) {
    TextAttributes a;
    a.foreground = color;
    addAttributes(range, a);
}

void AttributedString::setFont(Range range, const Font& font) {
    TextAttributes a;
    a.font = font;
    addAttributes(range, a);
}

void AttributedString::setAttributes(Range range, const TextAttributes& attributes) {
    std::size_t b = std::min(range.location, length_), e = std::min(range.end(), length_);
    if (b >= e) return;
    split(b);
    split(e);
    for (auto& r : runs_)
        if (r.range.location >= b && r.range.end() <= e) r.attributes = attributes;
    coalesce();
}

TextAttributes AttributedString::attributesAt(std::size_t index) const {
    for (const auto& r : runs_)
        if (rangeContains(r.range, index)) return r.attributes;
    return {};
}

std::vector<std::shared_ptr<TextAttachment>> AttributedString::attachments() const {
    std::vector<std::shared_ptr<TextAttachment>> out;
    for (const auto& r : runs_)
        if (r.attributes.attachment) out.push_back(r.attributes.attachment);
    return out;
}

void AttributedString::replace(Range range, const std::string& text) {
    std::size_t b = std::min(range.location, length_);
    TextAttributes typing;
    if (range.length > 0 && b < length_) typing = attributesAt(b);
    else if (b > 0) typing = attributesAt(b - 1);
    // Without this, text typed after or over a picture would carry the picture's attachment too.
    typing.attachment = nullptr;
    replace(range, AttributedString(text, typing));
}

void AttributedString::replace(Range range, const AttributedString& insert) {
    // The max keeps e from falling below b should range.end() wrap around, so e - b can't
    // underflow.
    std::size_t b = std::min(range.location, length_), e = std::min(std::max(range.end(), b), length_);
    split(b);
    split(e);
    std::vector<Run> out;
    std::size_t removed = e - b;
    for (auto& r : runs_) {
        if (r.range.end() <= b) out.push_back(r);
    }
    for (auto r : insert.runs_) {
        r.range.location += b;
        out.push_back(r);
    }
    for (auto r : runs_) {
        if (r.range.location >= e) {
            // Runs behind the gap move by the change in length: replacing {3, 4} with 2 units
            // takes a run at 7 to 7 - 4 + 2 = 5.
            r.range.location = r.range.location - removed + insert.length_;
            out.push_back(r);
        }
    }
    text_ = replaceUtf16(text_, Range{b, removed}, insert.text_);
    length_ = length_ - removed + insert.length_;
    runs_ = std::move(out);
    coalesce();
}

AttributedString AttributedString::substring(Range range) const {
    std::size_t b = std::min(range.location, length_), e = std::min(range.end(), length_);
    AttributedString out;
    if (b >= e) return out;
    out.text_ = substringUtf16(text_, Range{b, e - b});
    out.length_ = e - b;
    for (const auto& r : runs_) {
        // Clips the run to the range and rebases it to zero: for {3, 4}, a run {0, 5} becomes {0,
        // 2} and the next, {5, 5}, becomes {2, 2}.
        std::size_t rb = std::max(r.range.location, b), re = std::min(r.range.end(), e);
        if (rb < re) out.runs_.push_back({Range{rb - b, re - rb}, r.attributes});
    }
    return out;
}

}  // namespace platform::ui
