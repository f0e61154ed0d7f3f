/*
 * Places content within bounds, builds drawing conveniences on the context's primitives, and
 * records drawing as replayable commands. While recording, state calls change the current
 * transform, clips and alpha, and each drawing call copies that state into its own command.
 * Commands therefore don't depend on one another, and replay can wrap each in its own save and
 * restore. Paths and rectangles stay in user space, whereas clips are stored already transformed,
 * which fixes the order replay has to follow.
 */
#include "platform/ui/GraphicsContext.h"

#include "platform/ui/Image.h"

#include <algorithm>

namespace platform::ui {

Rect contentRect(ContentMode mode, Size c, const Rect& b) {
    double w = c.width, h = c.height;
    switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw:
        return b;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        // Content without area has no aspect ratio to keep and would divide by zero, so it takes
        // the whole bounds.
        if (w <= 0 || h <= 0) return b;
        double sx = b.width() / w, sy = b.height() / h;
        // For 100x50 content in 200x200 bounds the ratios are 2 and 4. Fit takes 2, giving 200x100
        // centred with space above and below; fill takes 4, giving 400x200 that overhangs 100
        // points on each side.
        double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        return {b.midX() - w * s / 2, b.midY() - h * s / 2, w * s, h * s};
    }
    // From here on the content keeps its own size and is only aligned, so it may extend past the
    // bounds.
    case ContentMode::Center: return {b.midX() - w / 2, b.midY() - h / 2, w, h};
    case ContentMode::Top: return {b.midX() - w / 2, b.minY(), w, h};
    case ContentMode::Bottom: return {b.midX() - w / 2, b.maxY() - h, w, h};
    case ContentMode::Left: return {b.minX(), b.midY() - h / 2, w, h};
    case ContentMode::Right: return {b.maxX() - w, b.midY() - h / 2, w, h};
    case ContentMode::TopLeft: return {b.minX(), b.minY(), w, h};
    case ContentMode::TopRight: return {b.maxX() - w, b.minY(), w, h};
    case ContentMode::BottomLeft: return {b.minX(), b.maxY() - h, w, h};
    case ContentMode::BottomRight: return {b.maxX() - w, b.maxY() - h, w, h};
    }
    return b;
}

void GraphicsContext::strokeLine(Point a, Point b, const Color& c, double lineWidth) {
    Path p;
    p.moveTo(a);
    p.lineTo(b);
    stroke(p, c, lineWidth);
}

void GraphicsContext::drawImage(const Image& image, const Rect& bounds, ContentMode mode) {
    Rect r = contentRect(mode, image.size(), bounds);
    // Clipping, with its save and restore, is needed only when the placed image extends past the
    // bounds, as with an aspect fill.
    bool overflows = !bounds.contains(r);
    if (overflows) {
        save();
        clipToRect(bounds);
    }
    drawImage(image, r);
    if (overflows) restore();
}

void GraphicsContext::drawText(const std::string& text, const Rect& rect, const Font& font, const Color& color,
                               TextAlignment alignment, LineBreakMode mode) {
    TextDrawing d;
    d.text = AttributedString(text);
    d.font = font;
    d.color = color;
    d.alignment = alignment;
    d.lineBreak = mode;
    drawText(d, rect);
}

// Every drawing method starts here, so a command keeps the state of its moment and later state
// changes can't alter it.
RecordingContext::Command RecordingContext::make(Kind kind) const {
    Command c{};
    c.kind = kind;
    c.transform = state_.transform;
    c.clips = state_.clips;
    c.alpha = state_.alpha;
    return c;
}

void RecordingContext::save() { stack_.push_back(state_); }
void RecordingContext::restore() {
    // A restore without a matching save is ignored and leaves the current state as it is.
    if (stack_.empty()) return;
    state_ = stack_.back();
    stack_.pop_back();
}
// The newest transform applies to points first. After translate(10, 0) and scale(2, 2), the point
// (1, 1) becomes (2, 2) and then (12, 2).
void RecordingContext::concat(const AffineTransform& t) { state_.transform = t.concat(state_.transform); }
// The path is transformed now, so a later concat doesn't move an existing clip. Clips accumulate
// until restore() brings back the shorter list.
void RecordingContext::clip(const Path& path) { state_.clips.push_back(path.transformed(state_.transform)); }
// Nested values multiply: 0.5 set inside 0.5 draws at 0.25.
void RecordingContext::setAlpha(double alpha) { state_.alpha *= alpha; }

void RecordingContext::fill(const Path& path, const Color& color) {
    auto c = make(Kind::Fill);
    c.path = path;
    c.color = color;
    commands_.push_back(std::move(c));
}
void RecordingContext::stroke(const Path& path, const Color& color, double lineWidth, const std::vector<double>& dash) {
    auto c = make(Kind::Stroke);
    c.path = path;
    c.color = color;
    c.lineWidth = lineWidth;
    c.dash = dash;
    commands_.push_back(std::move(c));
}
void RecordingContext::drawImage(const Image& image, const Rect& rect) {
    auto c = make(Kind::Image);
    // Shares ownership so the image outlives the caller's reference; the image must already be
    // owned by a shared_ptr.
    c.image = image.shared_from_this();
    c.rect = rect;
    commands_.push_back(std::move(c));
}
void RecordingContext::drawImageTinted(const Image& image, const Rect& rect, const Color& tint) {
    auto c = make(Kind::Image);
    c.image = image.shared_from_this();
    c.tint = tint;
    c.rect = rect;
    commands_.push_back(std::move(c));
}
void RecordingContext::drawText(const TextDrawing& text, const Rect& rect) {
    auto c = make(Kind::Text);
    c.text = text;
    c.rect = rect;
    commands_.push_back(std::move(c));
}
void RecordingContext::drawLinearGradient(const Gradient& g, Point start, Point end) {
    auto c = make(Kind::LinearGradient);
    c.gradient = g;
    c.p0 = start;
    c.p1 = end;
    commands_.push_back(std::move(c));
}
void RecordingContext::drawRadialGradient(const Gradient& g, Point c0, double r0, Point c1, double r1) {
    auto c = make(Kind::RadialGradient);
    c.gradient = g;
    c.p0 = c0;
    c.p1 = c1;
    c.r0 = r0;
    c.r1 = r1;
    commands_.push_back(std::move(c));
}
void RecordingContext::clearRect(const Rect& rect) {
    auto c = make(Kind::Clear);
    c.rect = rect;
    commands_.push_back(std::move(c));
}

void RecordingContext::replay(GraphicsContext& t) const {
    for (const auto& c : commands_) {
        // Isolates each command, so its clips, transform and alpha don't add to those of the next
        // one. Whatever state the target already has stays in effect underneath.
        t.save();
        // Clips were flattened into the recording's space: apply them before the transform.
        for (const auto& clip : c.clips) t.clip(clip);
        // Applied on top of the target's own transform, so a recording can be replayed moved or
        // scaled.
        t.concat(c.transform);
        if (c.alpha != 1) t.setAlpha(c.alpha);
        switch (c.kind) {
        case Kind::Fill: t.fill(c.path, c.color); break;
        case Kind::Stroke: t.stroke(c.path, c.color, c.lineWidth, c.dash); break;
        case Kind::Image:
            // The tint decides between mask and plain drawing; a command without an image draws
            // nothing.
            if (c.image && c.tint) t.drawImageTinted(*c.image, c.rect, *c.tint);
            else if (c.image) t.drawImage(*c.image, c.rect);
            break;
        case Kind::Text: t.drawText(c.text, c.rect); break;
        case Kind::LinearGradient: t.drawLinearGradient(c.gradient, c.p0, c.p1); break;
        case Kind::RadialGradient: t.drawRadialGradient(c.gradient, c.p0, c.r0, c.p1, c.r1); break;
        case Kind::Clear: t.clearRect(c.rect); break;
        }
        t.restore();
    }
}

std::vector<std::string> RecordingContext::texts() const {
    std::vector<std::string> out;
    // Commands are appended as they are drawn, so walking them from the front keeps the drawing
    // order.
    for (const auto& c : commands_)
        if (c.kind == Kind::Text) out.push_back(c.text.text.string());
    return out;
}

}  // namespace platform::ui
