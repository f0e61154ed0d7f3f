#include "platform/render/ViewPainter.h"

#include "platform/ui/Image.h"

#include <cairo.h>

#include <algorithm>

namespace platform::render {

namespace {

ui::Path boundsPath(const ui::Layer& layer, double inset = 0) {
    const ui::Rect r = layer.bounds().insetBy(inset, inset);
    const double radius = std::max(0.0, layer.cornerRadius() - inset);
    return radius > 0 ? ui::Path::roundedRect(r, radius) : ui::Path::rect(r);
}

// Sublayers in drawing order: by z position, ties in their order (almost always all zero).
std::vector<const ui::Layer::Sublayer*> drawingOrder(const ui::Layer& layer) {
    std::vector<const ui::Layer::Sublayer*> order;
    order.reserve(layer.sublayers().size());
    bool anyZ = false;
    for (const auto& s : layer.sublayers()) {
        order.push_back(&s);
        anyZ = anyZ || s.layer->zPosition() != 0;
    }
    if (anyZ) {
        std::stable_sort(order.begin(), order.end(),
                         [](const auto* a, const auto* b) { return a->layer->zPosition() < b->layer->zPosition(); });
    }
    return order;
}

// Draws nothing; only notes whether the drawing clears anything.
class ClearingWatch final : public ui::GraphicsContext {
public:
    bool cleared = false;
    void save() override {}
    void restore() override {}
    void concat(const ui::AffineTransform&) override {}
    void clip(const ui::Path&) override {}
    void setAlpha(double) override {}
    void fill(const ui::Path&, const ui::Color&) override {}
    void stroke(const ui::Path&, const ui::Color&, double, const std::vector<double>&) override {}
    void drawImage(const ui::Image&, const ui::Rect&) override {}
    void drawText(const ui::TextDrawing&, const ui::Rect&) override {}
    void drawLinearGradient(const ui::Gradient&, ui::Point, ui::Point) override {}
    void drawRadialGradient(const ui::Gradient&, ui::Point, double, ui::Point, double) override {}
    void clearRect(const ui::Rect&) override { cleared = true; }
    using GraphicsContext::drawImage;
    using GraphicsContext::drawText;
};

// Whether the view's own drawing clears part of it (a scanner's window): only a view that is
// not opaque may, and few do.
bool clearsItsDrawing(ui::View& view) {
    if (view.isOpaque()) return false;
    ClearingWatch watch;
    view.drawRect(watch, view.bounds());
    return watch.cleared;
}

}  // namespace

void ViewPainter::paintLayer(const ui::Layer& layer) {
    if (layer.isHidden() || layer.opacity() <= 0.001) return;
    const ui::AffineTransform toSuper = layer.toSuperlayer();
    if (toSuper.determinant() == 0) return;  // scaled to nothing
    ++layersPainted_;
    cairo_t* cr = ctx_.cairo();
    ctx_.save();
    ctx_.concat(toSuper);
    // A view that is not opaque may clear parts of what it draws: one that does draws apart, so
    // that a cleared part shows what lies beneath instead of erasing it.
    const bool group = layer.opacity() < 0.999 || layer.mask() || (layer.view() && clearsItsDrawing(*layer.view()));
    if (group) cairo_push_group(cr);
    paintContent(layer);
    if (group) {
        cairo_pattern_t* content = cairo_pop_group(cr);
        if (layer.mask()) {
            // The mask's own alpha, drawn in this layer's space, decides what shows.
            cairo_push_group(cr);
            ViewPainter maskPainter(ctx_);
            maskPainter.paintLayer(*layer.mask());
            cairo_pattern_t* mask = cairo_pop_group(cr);
            cairo_push_group(cr);
            cairo_set_source(cr, content);
            cairo_mask(cr, mask);
            cairo_pattern_destroy(mask);
            cairo_pattern_destroy(content);
            content = cairo_pop_group(cr);
        }
        cairo_set_source(cr, content);
        cairo_paint_with_alpha(cr, std::min(1.0, layer.opacity()));
        cairo_pattern_destroy(content);
    }
    ctx_.restore();
}

void ViewPainter::paintShadow(const ui::Layer& layer) {
    // A soft edge from a few widening, fading copies of the outline; Cairo has no blur.
    const ui::Color base = layer.shadowColor();
    const double opacity = std::clamp(layer.shadowOpacity(), 0.0, 1.0) * base.alpha();
    if (opacity <= 0 || (layer.backgroundColor().isClear() && !layer.contents())) return;
    const int steps = std::clamp(static_cast<int>(layer.shadowRadius()), 1, 4);
    ctx_.save();
    ctx_.translate(layer.shadowOffset().width, layer.shadowOffset().height);
    for (int i = steps; i >= 1; --i) {
        const double grow = layer.shadowRadius() * i / steps;
        ctx_.fill(boundsPath(layer, -grow / 2), base.withAlpha(opacity / (steps + 1)));
    }
    ctx_.fill(boundsPath(layer), base.withAlpha(opacity / (steps + 1)));
    ctx_.restore();
}

void ViewPainter::paintContent(const ui::Layer& layer) {
    const ui::Rect bounds = layer.bounds();
    if (layer.shadowOpacity() > 0) paintShadow(layer);
    const ui::Color& background = layer.backgroundColor();
    if (!background.isClear()) ctx_.fill(boundsPath(layer), background);

    const bool masks = layer.masksToBounds();
    if (masks) {
        ctx_.save();
        ctx_.clip(boundsPath(layer));
    }
    if (const auto& contents = layer.contents()) {
        ctx_.drawImage(*contents, bounds, layer.contentsGravity());
    }
    layer.drawInContext(ctx_);
    if (ui::View* view = layer.view()) {
        ctx_.save();
        view->drawRect(ctx_, bounds);
        ctx_.restore();
    }
    for (const auto* sub : drawingOrder(layer)) paintLayer(*sub->layer);
    if (masks) ctx_.restore();

    if (layer.borderWidth() > 0 && !layer.borderColor().isClear()) {
        // The border lies inside the bounds, over everything the layer holds.
        const double w = layer.borderWidth();
        ctx_.stroke(boundsPath(layer, w / 2), layer.borderColor(), w, {});
    }
}

}  // namespace platform::render
