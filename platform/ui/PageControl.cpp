/*
 * Tracks a page index and draws it as a centred row of dots. The selected page and the drawn page
 * are held apart, so a tap can change the first and leave the dots until updateCurrentPageDisplay.
 */
#include "platform/ui/PageControl.h"

#include <algorithm>

namespace platform::ui {

namespace {
constexpr double kDot = 7;
constexpr double kSpacing = 9;
}  // namespace

PageControl::PageControl(const Rect& frame) : Control(frame) {}

void PageControl::setNumberOfPages(int n) {
    pages_ = std::max(0, n);
    // Clamps the current page again, as the count may have shrunk below it.
    setCurrentPage(current_);
}

void PageControl::setCurrentPage(int page) {
    current_ = std::clamp(page, 0, std::max(0, pages_ - 1));
    // Setting the page in code updates the dots even when display is deferred, and sends no event.
    displayed_ = current_;
    setNeedsDisplay();
}

Size PageControl::sizeForNumberOfPages(int pages) {
    // The last dot has no gap after it: 3 pages give 3 * 16 - 9 = 39, and 0 pages give 0, not -9.
    return {std::max(0.0, pages * (kDot + kSpacing) - kSpacing), 37};
}

void PageControl::touchesEnded(const Touches& touches, const Event& event) {
    Control::touchesEnded(touches, event);
    if (!isEnabled() || touches.empty()) return;
    Point p = touches.front()->locationInView(this);
    if (!bounds().contains(p)) return;
    int next = p.x < bounds().midX() ? current_ - 1 : current_ + 1;
    next = std::clamp(next, 0, std::max(0, pages_ - 1));
    // A tap past either end clamps to the same page and sends nothing.
    if (next == current_) return;
    current_ = next;
    if (!defers_) displayed_ = current_;
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEvent::ValueChanged);
}

void PageControl::drawRect(GraphicsContext& ctx, const Rect&) {
    if (pages_ <= 0 || (pages_ == 1 && hidesForSingle_)) return;
    Rect b = bounds();
    Size s = sizeForNumberOfPages(pages_);
    double x = b.midX() - s.width / 2, y = b.midY() - kDot / 2;
    for (int i = 0; i < pages_; ++i) {
        Color c = i == displayed_ ? currentColor_.value_or(Color::white()) : dotColor_.value_or(Color::grey(1, 0.2));
        ctx.fillEllipse({x, y, kDot, kDot}, c);
        x += kDot + kSpacing;
    }
}

std::string PageControl::debugDetails() const {
    return " page=" + std::to_string(current_) + "/" + std::to_string(pages_) + Control::debugDetails();
}

}  // namespace platform::ui
