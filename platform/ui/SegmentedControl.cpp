/*
 * Keeps the segments, the selected index and the per-state attributes, and pushes them to the
 * screen through refresh, which updates the labels and asks for layout and drawing. Titles are
 * label subviews, while images, dividers, the selected fill and the border are painted in
 * drawRect. Layout, hit testing and drawing take their geometry from frameForSegment, so they
 * agree on where a segment lies. Touches send ValueChanged; changes made from code send nothing.
 */
#include "platform/ui/SegmentedControl.h"

#include "platform/ui/Image.h"

#include <algorithm>

namespace platform::ui {

SegmentedControl::SegmentedControl(std::vector<std::string> items, const Rect& frame) : Control(frame) {
    for (auto& i : items) segments_.push_back(makeSegment(std::move(i), nullptr));
    // Sizing comes after the segments are added because sizeThatFits sums their widths. With no
    // items the result is 60 by 29.
    if (frame.size == Size{}) setFrame({frame.origin, sizeThatFits({})});
    refresh();
}

// Adds the label to the control straight away, so a caller must store the returned segment;
// removal later finds the label through it.
SegmentedControl::Segment SegmentedControl::makeSegment(std::string title, std::shared_ptr<const Image> image) {
    Segment s;
    s.title = std::move(title);
    s.image = std::move(image);
    s.label = std::make_shared<Label>();
    s.label->setTextAlignment(TextAlignment::Center);
    addSubview(s.label);
    return s;
}

void SegmentedControl::insertSegmentWithTitle(std::string title, int index, bool) {
    // An index out of range lands at the nearest end: -1 inserts at the front, 99 after the last
    // segment.
    index = std::clamp(index, 0, numberOfSegments());
    segments_.insert(segments_.begin() + index, makeSegment(std::move(title), nullptr));
    // Keeps the same segment selected. With 1 selected, inserting at 1 moves the selection to 2,
    // while inserting at 2 leaves it at 1. No selection is -1, below every clamped index, so it
    // stays.
    if (selected_ >= index) ++selected_;
    refresh();
}

void SegmentedControl::insertSegmentWithImage(std::shared_ptr<const Image> image, int index, bool) {
    index = std::clamp(index, 0, numberOfSegments());
    segments_.insert(segments_.begin() + index, makeSegment({}, std::move(image)));
    if (selected_ >= index) ++selected_;
    refresh();
}

void SegmentedControl::removeSegmentAtIndex(int index, bool) {
    if (index < 0 || index >= numberOfSegments()) return;
    // The label has to leave the view tree before erase drops the segment, which holds the way to
    // reach it.
    segments_[static_cast<std::size_t>(index)].label->removeFromSuperview();
    segments_.erase(segments_.begin() + index);
    // Removing the selected segment leaves none selected rather than choosing a neighbour.
    // Removing 0 while 2 is selected gives 1, the same segment.
    if (selected_ == index) selected_ = kNoSegment;
    else if (selected_ > index) --selected_;
    refresh();
}

void SegmentedControl::removeAllSegments() {
    for (auto& s : segments_) s.label->removeFromSuperview();
    segments_.clear();
    selected_ = kNoSegment;
    refresh();
}

void SegmentedControl::setTitle(std::string title, int i) {
    if (i < 0 || i >= numberOfSegments()) return;
    segments_[static_cast<std::size_t>(i)].title = std::move(title);
    refresh();
}

std::string SegmentedControl::titleForSegmentAtIndex(int i) const {
    if (i < 0 || i >= numberOfSegments()) return {};
    return segments_[static_cast<std::size_t>(i)].title;
}

void SegmentedControl::setImage(std::shared_ptr<const Image> image, int i) {
    if (i < 0 || i >= numberOfSegments()) return;
    segments_[static_cast<std::size_t>(i)].image = std::move(image);
    refresh();
}

void SegmentedControl::setEnabledForSegmentAtIndex(bool e, int i) {
    if (i < 0 || i >= numberOfSegments()) return;
    segments_[static_cast<std::size_t>(i)].enabled = e;
    refresh();
}

bool SegmentedControl::isEnabledForSegmentAtIndex(int i) const {
    if (i < 0 || i >= numberOfSegments()) return false;
    return segments_[static_cast<std::size_t>(i)].enabled;
}

// A width above 0 is fixed; 0 or less returns the segment to those sharing the remaining space.
void SegmentedControl::setWidthForSegmentAtIndex(double w, int i) {
    if (i < 0 || i >= numberOfSegments()) return;
    segments_[static_cast<std::size_t>(i)].width = w;
    setNeedsLayout();
}

void SegmentedControl::setSelectedSegmentIndex(int i) {
    // An index out of range clears the selection instead of being clamped or ignored.
    selected_ = (i >= 0 && i < numberOfSegments()) ? i : kNoSegment;
    refresh();
}

void SegmentedControl::setTitleTextAttributes(std::optional<Font> font, std::optional<Color> color, unsigned state) {
    // Replaces the whole entry for the state: passing a font with no colour drops a colour set
    // earlier. The state is an exact key, and refresh looks up just Normal and Selected.
    attributes_[state] = {std::move(font), std::move(color)};
    refresh();
}

void SegmentedControl::refresh() {
    for (int i = 0; i < numberOfSegments(); ++i) {
        auto& s = segments_[static_cast<std::size_t>(i)];
        bool sel = i == selected_;
        auto attr = [&](unsigned state) -> const Attributes* {
            auto it = attributes_.find(state);
            return it == attributes_.end() ? nullptr : &it->second;
        };
        const Attributes* own = attr(sel ? ControlState::Selected : ControlState::Normal);
        const Attributes* normal = attr(ControlState::Normal);
        // The font falls back from the segment's own state to Normal, then to the 13 point system
        // font.
        Font f = own && own->font ? *own->font : normal && normal->font ? *normal->font : Font::systemFont(13);
        // A selected segment without its own colour turns white, skipping Normal's colour, because
        // it sits on a fill of the tint colour. An unselected one falls back to the tint.
        Color c = own && own->color ? *own->color : sel ? Color::white() : normal && normal->color ? *normal->color : tintColor();
        // Dimming multiplies the alpha, so a colour already at 0.5 drops to 0.2 instead of rising
        // to 0.4.
        if (!s.enabled || !isEnabled()) c = c.withAlpha(c.alpha() * 0.4);
        s.label->setFont(f);
        s.label->setTextColor(c);
        // An image takes the title's place on screen; the title stays stored and can still be
        // read.
        s.label->setText(s.image ? std::string() : s.title);
    }
    setNeedsLayout();
    setNeedsDisplay();
}

// Fixed widths are taken first and the other segments share what is left equally. In a 320 wide
// control with widths 80, 0 and 0, the share is 120 and segment 2 starts at 200.
Rect SegmentedControl::frameForSegment(int i) const {
    Rect b = bounds();
    int n = numberOfSegments();
    if (i < 0 || i >= n) return {};
    double fixed = 0;
    int flexible = 0;
    for (auto& s : segments_) {
        if (s.width > 0) fixed += s.width;
        else ++flexible;
    }
    // Fixed widths beyond the bounds leave a share of 0, never a negative one, and with no
    // flexible segment the division is skipped.
    double share = flexible ? std::max(0.0, b.width() - fixed) / flexible : 0;
    double x = b.x();
    for (int k = 0; k < i; ++k) {
        const auto& s = segments_[static_cast<std::size_t>(k)];
        x += s.width > 0 ? s.width : share;
    }
    const auto& s = segments_[static_cast<std::size_t>(i)];
    return {x, b.y(), s.width > 0 ? s.width : share, b.height()};
}

int SegmentedControl::segmentAt(Point p) const {
    for (int i = 0; i < numberOfSegments(); ++i)
        if (frameForSegment(i).contains(p)) return i;
    return kNoSegment;
}

void SegmentedControl::touchesEnded(const Touches& touches, const Event& event) {
    Control::touchesEnded(touches, event);
    if (!isEnabled() || touches.empty()) return;
    // The place where the touch ends decides the segment, not where it began.
    int i = segmentAt(touches.front()->locationInView(this));
    if (i == kNoSegment || !segments_[static_cast<std::size_t>(i)].enabled) return;
    if (momentary_) {
        sendActionsForControlEvents(ControlEvent::ValueChanged);
        return;
    }
    if (i == selected_) return;
    // Stored before the event is sent, so a handler reading the selected index gets the new one.
    selected_ = i;
    refresh();
    sendActionsForControlEvents(ControlEvent::ValueChanged);
}

void SegmentedControl::layoutSubviews() {
    for (int i = 0; i < numberOfSegments(); ++i) segments_[static_cast<std::size_t>(i)].label->setFrame(frameForSegment(i));
}

Size SegmentedControl::sizeThatFits(Size) const {
    double w = 0;
    for (auto& s : segments_) {
        // A fixed width counts as it is, while an automatic one is the image or title plus 24:
        // titles 30 and 40 wide give 54 + 64 = 118.
        double sw = s.width > 0 ? s.width : (s.image ? s.image->size().width : measureText(s.title, Font::systemFont(13)).width) + 24;
        w += sw;
    }
    return {std::max(w, 60.0), 29};
}

void SegmentedControl::drawRect(GraphicsContext& ctx, const Rect&) {
    Rect b = bounds();
    Color tint = tintColor();
    // Filled first, so that images and dividers are painted over it.
    if (selected_ != kNoSegment) {
        Rect f = frameForSegment(selected_);
        ctx.fill(Path::roundedRect(f, 0), tint);
    }
    for (int i = 0; i < numberOfSegments(); ++i) {
        const auto& s = segments_[static_cast<std::size_t>(i)];
        if (s.image) ctx.drawImage(*s.image, frameForSegment(i), ContentMode::Center);
        if (i > 0) {
            Rect f = frameForSegment(i);
            ctx.fillRect({f.x(), b.y(), 1, b.height()}, tint);
        }
    }
    // A 1 wide stroke runs half to each side of its path; the 0.5 inset keeps it inside the
    // bounds.
    ctx.stroke(Path::roundedRect(b.insetBy(0.5, 0.5), 4), tint, 1);
}

std::string SegmentedControl::debugDetails() const {
    return " selected=" + std::to_string(selected_) + Control::debugDetails();
}

}  // namespace platform::ui
