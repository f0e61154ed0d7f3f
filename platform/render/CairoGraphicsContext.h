#pragma once

#include "platform/render/PangoText.h"
#include "platform/ui/GraphicsContext.h"

#include <vector>

typedef struct _cairo cairo_t;

namespace platform::render {

class ImageSurfaceCache;

// The UI layer's drawing context on a Cairo context: what views draw in their drawing hook
// and what the painter draws the view tree with. Text goes through PangoText, image pixels
// through the surface cache. Does not own the Cairo context. Main thread.
class CairoGraphicsContext final : public ui::GraphicsContext {
public:
    explicit CairoGraphicsContext(cairo_t* cr, PangoText& text = PangoText::shared());

    void save() override;
    void restore() override;
    void concat(const ui::AffineTransform& t) override;
    void clip(const ui::Path& path) override;
    void setAlpha(double alpha) override;
    void fill(const ui::Path& path, const ui::Color& color) override;
    void stroke(const ui::Path& path, const ui::Color& color, double lineWidth,
                const std::vector<double>& dash) override;
    void drawImage(const ui::Image& image, const ui::Rect& rect) override;
    void drawText(const ui::TextDrawing& text, const ui::Rect& rect) override;
    void drawLinearGradient(const ui::Gradient& g, ui::Point start, ui::Point end) override;
    void drawRadialGradient(const ui::Gradient& g, ui::Point c0, double r0, ui::Point c1, double r1) override;
    void clearRect(const ui::Rect& rect) override;
    using ui::GraphicsContext::drawImage;
    using ui::GraphicsContext::drawText;

    // Draws an image as a mask filled with `tint` (template images: tab and bar icons).
    void drawImageTinted(const ui::Image& image, const ui::Rect& rect, const ui::Color& tint) override;

    cairo_t* cairo() const { return cr_; }
    double alpha() const { return alpha_; }

private:
    void appendPath(const ui::Path& path);
    // Sets the source to the colour at the current alpha; false when nothing would show.
    bool setSource(const ui::Color& color);
    void drawBitmapImage(const ui::Image& image, const ui::Rect& rect);
    void drawPlaceholder(const ui::Image& image, const ui::Rect& rect);
    void addStops(void* pattern, const ui::Gradient& g);

    cairo_t* cr_;
    PangoText& text_;
    double alpha_ = 1;
    std::vector<double> alphaStack_;
};

}  // namespace platform::render
