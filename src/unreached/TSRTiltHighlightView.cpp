/*
 * Paints the bar as a horizontal gradient whose two ends are the highlight colour at zero alpha,
 * so only the opacity fades.
 */
#include "unreached/TSRTiltHighlightView.h"

void TSRTiltHighlightView::drawRect(platform::ui::GraphicsContext& context, const platform::ui::Rect&) {
    const auto b = bounds();
    const auto faded = highlightColor_.withAlpha(0);
    context.save();
    context.clipToRect(b);
    context.drawLinearGradient({{faded, highlightColor_, faded}, {0, 0.5, 1}}, {b.minX(), b.midY()}, {b.maxX(), b.midY()});
    context.restore();
}
