/*
 * Paints a track over the whole bounds and then the filled part on top, each from an image if one
 * is set, else from a tint colour. The setters only store values and ask for a redraw.
 */
#include "platform/ui/ProgressView.h"

#include "platform/ui/Image.h"

#include <algorithm>
#include <fmt/format.h>

namespace platform::ui {

ProgressView::ProgressView(ProgressViewStyle style) : View(Rect{0, 0, 150, kThickness}), style_(style) {
    setUserInteractionEnabled(false);
}

void ProgressView::setFrame(const Rect& frame) {
    View::setFrame({frame.x(), frame.y(), frame.width(), kThickness});
}

void ProgressView::setProgress(double p, bool) {
    progress_ = std::clamp(p, 0.0, 1.0);
    setNeedsDisplay();
}

void ProgressView::drawRect(GraphicsContext& ctx, const Rect&) {
    Rect b = bounds();
    if (trackImage_) ctx.drawImage(*trackImage_, b);
    else ctx.fillRect(b, trackTint_.value_or(style_ == ProgressViewStyle::Bar ? Color::clear() : Color::grey(0.72)));
    // Grows from the left edge: at progress 0.4 a 150 point bar is filled for 60. An image is
    // drawn into this narrower rectangle, not cropped to it.
    Rect filled{b.x(), b.y(), b.width() * progress_, b.height()};
    if (progressImage_) ctx.drawImage(*progressImage_, filled);
    else ctx.fillRect(filled, progressTint_.value_or(tintColor()));
}

std::string ProgressView::debugDetails() const { return fmt::format(" progress={:.2f}", progress_); }

}  // namespace platform::ui
