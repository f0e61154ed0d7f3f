#pragma once

#include "platform/render/CairoGraphicsContext.h"
#include "platform/ui/Layer.h"
#include "platform/ui/View.h"

namespace platform::render {

// Draws a layer tree (a view and everything in it) with Cairo, in the platform's order: for
// each layer its shadow, background, contents and standalone drawing, the view's drawRect(),
// its sublayers (subviews among them) bottom to top, then its border; clipped to the bounds
// (rounded by the corner radius) when it masks, masked by its mask layer, with its opacity
// applied to the layer and its sublayers as one group. Hidden and fully transparent layers
// are skipped with everything in them. Main thread.
class ViewPainter {
public:
    explicit ViewPainter(CairoGraphicsContext& context) : ctx_(context) {}

    // Draws `layer` in the context's current user space, taken as the layer's superlayer's
    // bounds space (for a window: the screen).
    void paintLayer(const ui::Layer& layer);
    void paintView(const ui::View& view) { paintLayer(*view.layer()); }

    // Layers drawn by the last paint (for tests and the benchmark's sanity).
    int layersPainted() const { return layersPainted_; }

private:
    void paintContent(const ui::Layer& layer);
    void paintShadow(const ui::Layer& layer);

    CairoGraphicsContext& ctx_;
    int layersPainted_ = 0;
};

}  // namespace platform::render
