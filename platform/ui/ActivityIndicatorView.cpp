/*
 * Draws a ring of twelve spokes that fade around the circle. Starting and stopping change a flag
 * and the visibility; the drawing depends only on bounds, style and colour.
 */
#include "platform/ui/ActivityIndicatorView.h"

#include <cmath>

namespace platform::ui {

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorViewStyle style) : style_(style) {
    Size s = sizeThatFits({});
    setFrame({0, 0, s.width, s.height});
    setUserInteractionEnabled(false);
    setHidden(true);
}

void ActivityIndicatorView::setStyle(ActivityIndicatorViewStyle s) {
    style_ = s;
    setNeedsDisplay();
}

// Takes effect at once: true hides a stopped indicator, false shows it even though it is stopped.
void ActivityIndicatorView::setHidesWhenStopped(bool h) {
    hidesWhenStopped_ = h;
    setHidden(h && !animating_);
}

void ActivityIndicatorView::startAnimating() {
    animating_ = true;
    setHidden(false);
}

void ActivityIndicatorView::stopAnimating() {
    animating_ = false;
    if (hidesWhenStopped_) setHidden(true);
}

Size ActivityIndicatorView::sizeThatFits(Size) const {
    return style_ == ActivityIndicatorViewStyle::WhiteLarge ? Size{37, 37} : Size{20, 20};
}

void ActivityIndicatorView::drawRect(GraphicsContext& ctx, const Rect&) {
    Rect b = bounds();
    Color c = color_.value_or(style_ == ActivityIndicatorViewStyle::Gray ? Color::grey(0.4) : Color::white());
    double r = std::min(b.width(), b.height()) / 2;
    // Spokes stand 30 degrees apart, and their opacity climbs from 0.25 of the colour's own at i =
    // 0 to all of it at i = 11. In a 20 x 20 view each runs from 4.5 to 9 points off the centre.
    for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6;
        Path p;
        p.moveTo({b.midX() + std::cos(a) * r * 0.45, b.midY() + std::sin(a) * r * 0.45});
        p.lineTo({b.midX() + std::cos(a) * r * 0.9, b.midY() + std::sin(a) * r * 0.9});
        ctx.stroke(p, c.withAlpha(c.alpha() * (0.25 + 0.75 * i / 11.0)), r * 0.16);
    }
}

}  // namespace platform::ui
