/*
 * Carries out drawing commands for paths, images, text and gradients on a Cairo context. The
 * current opacity lives beside the Cairo state in alpha_, and the drawing methods work it into
 * their colours or their final paint, so save and restore must move both together. Images are
 * sorted by kind in drawImage: flat colours become fills, drawings are replayed through this same
 * object, and the rest go through cached surfaces, with a labelled box when there is none. Text
 * comes back to drawImage for its attachments.
 */
#include "platform/render/CairoGraphicsContext.h"

#include "platform/render/ImageSurfaceCache.h"
#include "platform/render/TextRunBuilder.h"
#include "platform/ui/Image.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::render {

namespace {

// Pixels to points for an image of `scale` pixels a point.
void applyImageScale(cairo_pattern_t* pattern, double scale) {
    // A pattern matrix maps drawing coordinates to pattern pixels, not the other way round: at
    // scale 2, the point x = 10 samples pixel 20.
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, scale, scale);
    cairo_pattern_set_matrix(pattern, &m);
}

// True for the orientations that turn the picture on its side, where width and height change
// places.
bool rotatesQuarter(ui::Image::Orientation o) {
    using O = ui::Image::Orientation;
    return o == O::Left || o == O::Right || o == O::LeftMirrored || o == O::RightMirrored;
}

}  // namespace

// No reference is taken on `cr` here, so it must outlive this object.
CairoGraphicsContext::CairoGraphicsContext(cairo_t* cr, PangoText& text) : cr_(cr), text_(text) {}

void CairoGraphicsContext::save() {
    cairo_save(cr_);
    // Cairo knows nothing of alpha_, so it gets a stack of its own. Code that may change alpha_
    // between the two calls needs this pair; plain cairo_save and cairo_restore would leave the
    // opacity changed.
    alphaStack_.push_back(alpha_);
}

void CairoGraphicsContext::restore() {
    cairo_restore(cr_);
    if (!alphaStack_.empty()) {
        alpha_ = alphaStack_.back();
        alphaStack_.pop_back();
    }
}

void CairoGraphicsContext::concat(const ui::AffineTransform& t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    // A singular matrix would put the Cairo context in an error state for good.
    if (t.determinant() == 0) return;
    // Points go through `t` first and then through the transform already in force, so nested calls
    // build from the outside in.
    cairo_transform(cr_, &m);
}

void CairoGraphicsContext::appendPath(const ui::Path& path) {
    // The current path is replaced rather than extended, so a shape never picks up leftovers from
    // an earlier one.
    cairo_new_path(cr_);
    for (const auto& e : path.elements()) {
        switch (e.kind) {
            case ui::Path::Kind::Move: cairo_move_to(cr_, e.p1.x, e.p1.y); break;
            case ui::Path::Kind::Line: cairo_line_to(cr_, e.p1.x, e.p1.y); break;
            case ui::Path::Kind::Cubic: cairo_curve_to(cr_, e.p1.x, e.p1.y, e.p2.x, e.p2.y, e.p3.x, e.p3.y); break;
            case ui::Path::Kind::Close: cairo_close_path(cr_); break;
        }
    }
}

void CairoGraphicsContext::clip(const ui::Path& path) {
    appendPath(path);
    // The new clip is intersected with the one in force, so it can only shrink; an enclosing
    // restore is what widens it again. cairo_clip also uses up the path.
    cairo_clip(cr_);
}

// Opacity multiplies instead of being replaced: 0.5 set twice gives 0.25. Only restore can raise
// it again.
void CairoGraphicsContext::setAlpha(double alpha) { alpha_ *= std::clamp(alpha, 0.0, 1.0); }

// Returns false when there is nothing to paint with: a pattern colour, which fill handles itself,
// or a result that is fully transparent. Callers must then stop, since the previous source is
// still set.
bool CairoGraphicsContext::setSource(const ui::Color& color) {
    if (color.space() == ui::Color::Space::Pattern) return false;
    const double a = color.alpha() * alpha_;
    if (a <= 0) return false;
    cairo_set_source_rgba(cr_, color.redComponent(), color.greenComponent(), color.blueComponent(), a);
    return true;
}

void CairoGraphicsContext::fill(const ui::Path& path, const ui::Color& color) {
    if (color.space() == ui::Color::Space::Pattern) {
        const auto& image = color.patternImage();
        cairo_surface_t* surface = image ? ImageSurfaceCache::shared().surfaceFor(*image) : nullptr;
        if (!surface || alpha_ <= 0) return;
        // The clip made for the shape is undone by the matching restore, so later drawing isn't
        // confined to it.
        cairo_save(cr_);
        appendPath(path);
        cairo_clip(cr_);
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
        applyImageScale(pattern, image->scale());
        // Cairo ties the pattern to the coordinate system in force at this call, so the tiles line
        // up with the drawing's origin and not with the corner of the path. Two neighbouring
        // shapes filled alike therefore join without a break in the pattern.
        cairo_set_source(cr_, pattern);
        cairo_paint_with_alpha(cr_, alpha_);
        // The context holds its own reference to the source, so ours can go.
        cairo_pattern_destroy(pattern);
        cairo_restore(cr_);
        return;
    }
    if (!setSource(color)) return;
    appendPath(path);
    cairo_fill(cr_);
}

void CairoGraphicsContext::stroke(const ui::Path& path, const ui::Color& color, double lineWidth,
                                  const std::vector<double>& dash) {
    // A pattern colour draws no line at all, because setSource refuses it.
    if (lineWidth <= 0 || !setSource(color)) return;
    appendPath(path);
    cairo_set_line_width(cr_, lineWidth);
    cairo_set_dash(cr_, dash.empty() ? nullptr : dash.data(), static_cast<int>(dash.size()), 0);
    cairo_stroke(cr_);
    // The dash belongs to the Cairo state and would otherwise stay on for later strokes.
    cairo_set_dash(cr_, nullptr, 0, 0);
}

void CairoGraphicsContext::drawImage(const ui::Image& image, const ui::Rect& rect) {
    if (rect.isEmpty() || alpha_ <= 0) return;
    switch (image.kind()) {
        case ui::Image::Kind::Color:
            if (image.fillColor()) fill(ui::Path::rect(rect), *image.fillColor());
            return;
        case ui::Image::Kind::Placeholder:
            drawPlaceholder(image, rect);
            return;
        case ui::Image::Kind::Drawing:
            // A resizable drawing goes on to drawBitmapImage instead, since its caps can be kept
            // in size only by cutting up a surface.
            if (image.drawing() && !image.isResizable()) {
                // Replayed as vectors, so a drawn image stays sharp at any scale.
                const ui::Size size = image.size();
                if (size.width <= 0 || size.height <= 0) return;
                // Uses this class's own save, because the replayed commands may change alpha_ as
                // well as the Cairo state.
                save();
                cairo_rectangle(cr_, rect.x(), rect.y(), rect.width(), rect.height());
                cairo_clip(cr_);
                cairo_translate(cr_, rect.x(), rect.y());
                // Each axis scales by itself: a 20 by 10 drawing in a 40 by 40 rectangle is
                // stretched 2 times across and 4 times down.
                cairo_scale(cr_, rect.width() / size.width, rect.height() / size.height);
                image.drawing()->replay(*this);
                restore();
                return;
            }
            break;
        default:
            break;
    }
    drawBitmapImage(image, rect);
}

void CairoGraphicsContext::drawBitmapImage(const ui::Image& image, const ui::Rect& rect) {
    cairo_surface_t* surface = ImageSurfaceCache::shared().surfaceFor(image);
    if (!surface) {
        drawPlaceholder(image, rect);
        return;
    }
    const double pw = cairo_image_surface_get_width(surface);
    const double ph = cairo_image_surface_get_height(surface);
    const double s = image.scale() > 0 ? image.scale() : 1;
    cairo_save(cr_);
    cairo_rectangle(cr_, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_clip(cr_);

    using O = ui::Image::Orientation;
    const O o = image.orientation();
    // A turned or mirrored image takes this branch even when resizable, so it is stretched whole
    // and its caps are ignored.
    if (o != O::Up || !image.isResizable()) {
        // Into an upright space of the raw pixels' proportions, centred on the rectangle.
        double w = rect.width(), h = rect.height();
        cairo_translate(cr_, rect.midX(), rect.midY());
        // Cairo applies the latest transform to a point first, so these lines work in reverse:
        // pixels are scaled, centred, rotated and only then mirrored. For Right, the first raw
        // pixel ends up at the top right corner of the rectangle.
        if (o == O::UpMirrored || o == O::DownMirrored || o == O::LeftMirrored || o == O::RightMirrored) {
            cairo_scale(cr_, -1, 1);
        }
        if (o == O::Down || o == O::DownMirrored) cairo_rotate(cr_, std::numbers::pi);
        if (o == O::Right || o == O::RightMirrored) cairo_rotate(cr_, std::numbers::pi / 2);
        if (o == O::Left || o == O::LeftMirrored) cairo_rotate(cr_, -std::numbers::pi / 2);
        // The size is measured before the turn: to fill a 40 by 100 rectangle on its side, the raw
        // picture must be 100 by 40.
        if (rotatesQuarter(o)) std::swap(w, h);
        cairo_translate(cr_, -w / 2, -h / 2);
        cairo_scale(cr_, w / pw, h / ph);
        cairo_set_source_surface(cr_, surface, 0, 0);
        // Without padding, smoothing at the border would blend in transparent pixels and leave the
        // edges faint.
        cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);
        cairo_rectangle(cr_, 0, 0, pw, ph);
        cairo_clip(cr_);
        cairo_paint_with_alpha(cr_, alpha_);
        cairo_restore(cr_);
        return;
    }

    // Nine parts: corners keep their size, edges stretch (or tile) along, the middle both ways.
    const ui::EdgeInsets caps = image.capInsets();
    double left = std::max(0.0, caps.left), right = std::max(0.0, caps.right);
    double top = std::max(0.0, caps.top), bottom = std::max(0.0, caps.bottom);
    // Caps wider than the destination shrink in proportion, as the platform does.
    if (left + right > rect.width() && left + right > 0) {
        // Caps of 20 and 20 in a width of 30 give k = 0.75, so each becomes 15 and the middle
        // column vanishes.
        const double k = rect.width() / (left + right);
        left *= k;
        right *= k;
    }
    if (top + bottom > rect.height() && top + bottom > 0) {
        const double k = rect.height() / (top + bottom);
        top *= k;
        bottom *= k;
    }
    // Source cuts are in pixels and use the full caps, even where the destination caps were
    // shrunk. With caps of 10 at scale 2 on a 50 pixel image, the cuts are 0, 20, 30 and 50.
    const double srcX[4] = {0, std::min(pw, caps.left * s), std::max(0.0, pw - caps.right * s), pw};
    const double srcY[4] = {0, std::min(ph, caps.top * s), std::max(0.0, ph - caps.bottom * s), ph};
    double dstX[4] = {rect.minX(), rect.minX() + left, rect.maxX() - right, rect.maxX()};
    double dstY[4] = {rect.minY(), rect.minY() + top, rect.maxY() - bottom, rect.maxY()};
    // Parts meeting inside a device pixel would each cover it in part, and the background would
    // show through as a seam: where the drawing is not turned, the inner edges go to whole pixels.
    cairo_matrix_t ctm;
    cairo_get_matrix(cr_, &ctm);
    if (ctm.xy == 0 && ctm.yx == 0 && ctm.xx != 0 && ctm.yy != 0) {
        for (int i : {1, 2}) {
            // The edge goes to device space, is rounded there and comes back: at 1.5 pixels a
            // point with no offset, 7 becomes 10.5, then 11, then 7.33. Neighbouring parts share
            // the array entry, so they still meet exactly.
            dstX[i] = (std::round(dstX[i] * ctm.xx + ctm.x0) - ctm.x0) / ctm.xx;
            dstY[i] = (std::round(dstY[i] * ctm.yy + ctm.y0) - ctm.y0) / ctm.yy;
        }
    }
    const bool tile = image.resizingMode() == ui::Image::ResizingMode::Tile;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const double sw = srcX[col + 1] - srcX[col], sh = srcY[row + 1] - srcY[row];
            const double dw = dstX[col + 1] - dstX[col], dh = dstY[row + 1] - dstY[row];
            // Empty parts are normal, for example without caps or when shrunken caps meet.
            // Skipping them also keeps the divisions below away from zero.
            if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) continue;
            cairo_save(cr_);
            cairo_rectangle(cr_, dstX[col], dstY[row], dw, dh);
            cairo_clip(cr_);
            cairo_translate(cr_, dstX[col], dstY[row]);
            // Each part gets a surface of its own so that padding and repeating stop at its
            // borders; on the whole image they would draw in pixels of the neighbouring parts.
            cairo_surface_t* part =
                cairo_surface_create_for_rectangle(surface, srcX[col], srcY[row], sw, sh);
            cairo_pattern_t* pattern = cairo_pattern_create_for_surface(part);
            cairo_matrix_t m;
            if (tile && (col == 1 || row == 1)) {
                cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
                // Tiled edges and middle keep their natural size: 20 pixels at scale 2 repeat
                // every 10 points. Corners are fitted by the other branch even in tile mode.
                cairo_matrix_init_scale(&m, s, s);
            } else {
                cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
                // Source pixels per destination point: 10 pixels spread over 40 points give 0.25.
                cairo_matrix_init_scale(&m, sw / dw, sh / dh);
            }
            cairo_pattern_set_matrix(pattern, &m);
            cairo_set_source(cr_, pattern);
            cairo_paint_with_alpha(cr_, alpha_);
            cairo_pattern_destroy(pattern);
            cairo_surface_destroy(part);
            cairo_restore(cr_);
        }
    }
    cairo_restore(cr_);
}

// Paints the tint through the image's alpha channel, so the picture's own colours don't matter.
// The whole surface is stretched over the rectangle, without regard to orientation or caps.
void CairoGraphicsContext::drawImageTinted(const ui::Image& image, const ui::Rect& rect, const ui::Color& tint) {
    cairo_surface_t* surface = ImageSurfaceCache::shared().surfaceFor(image);
    if (!surface || rect.isEmpty() || !setSource(tint)) {
        // Only a missing surface falls back to ordinary drawing; an empty rectangle or a tint that
        // can't be painted draws nothing.
        if (!surface) drawImage(image, rect);
        return;
    }
    const double pw = cairo_image_surface_get_width(surface);
    const double ph = cairo_image_surface_get_height(surface);
    cairo_save(cr_);
    cairo_rectangle(cr_, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_clip(cr_);
    cairo_translate(cr_, rect.x(), rect.y());
    cairo_scale(cr_, rect.width() / pw, rect.height() / ph);
    cairo_mask_surface(cr_, surface, 0, 0);
    cairo_restore(cr_);
}

void CairoGraphicsContext::drawPlaceholder(const ui::Image& image, const ui::Rect& rect) {
    // A missing picture shows as a grey box with its name, so it is noticed but breaks nothing.
    fill(ui::Path::rect(rect), ui::Color::grey(0.88));
    // Half of the 0.5 line falls on either side of its path, so the inset of 0.25 keeps the frame
    // inside the rectangle.
    stroke(ui::Path::rect(rect.insetBy(0.25, 0.25)), ui::Color::grey(0.6), 0.5, {});
    if (image.name().empty() || rect.height() < 8 || rect.width() < 16) return;
    ui::TextDrawing label;
    label.text = ui::AttributedString(image.name());
    label.font = ui::Font::systemFont(std::min(9.0, rect.height() / 3));
    label.color = ui::Color::grey(0.35);
    label.alignment = ui::TextAlignment::Center;
    label.lineBreak = ui::LineBreakMode::CharWrap;
    const double lineHeight = text_.lineHeight(label.font.name(), label.font.pointSize());
    const ui::Rect inner = rect.insetBy(2, 2);
    // As many whole lines as fit, and at least one: an inner height of 36 with lines of 10 allows
    // 3.
    const double lines = std::max(1.0, std::floor(inner.height() / lineHeight));
    label.numberOfLines = static_cast<int>(lines);
    const TextBlockBuilder builder(label, inner.size);
    // The label is measured first so that its box can be centred: 20 points of text around a
    // middle of 50 start at 40.
    const double used = text_.measure(builder.block()).height;
    drawText(label, ui::Rect(inner.x(), inner.midY() - used / 2, inner.width(), used + 1));
}

void CairoGraphicsContext::drawText(const ui::TextDrawing& d, const ui::Rect& rect) {
    if (d.text.empty() || alpha_ <= 0) return;
    const TextBlockBuilder builder(d, rect.size);
    const TextBlock& block = builder.block();
    const bool group = alpha_ < 1;
    // Shadow and letters overlap, so they are collected in a group and faded as one; faded
    // separately, the shadow would show through the letters.
    if (group) cairo_push_group(cr_);
    if (d.hasShadow && !d.shadowColor.isClear()) {
        // The shadow is the text's shape in one colour, whatever the runs' colours.
        TextBlock shadow = block;
        std::vector<TextRun> plainRuns;
        if (block.runs) {
            // Works on a copy, because the original runs still need their colours for the real
            // text below. The copy must live until the shadow is drawn, as `shadow` only points to
            // it.
            plainRuns = *block.runs;
            for (auto& run : plainRuns) {
                // A run without a colour of its own needs no change, as it takes the one passed to
                // draw. Backgrounds are dropped so that only the letters cast a shadow.
                if (run.color) run.color = TextBlockBuilder::rgba(d.shadowColor);
                run.background.reset();
            }
            shadow.runs = &plainRuns;
        }
        text_.draw(cr_, shadow, rect.x() + d.shadowOffset.width, rect.y() + d.shadowOffset.height,
                   TextBlockBuilder::rgba(d.shadowColor));
    }
    std::vector<PlacedAttachment> placed;
    // This pass also reports where attachments landed; p.run is then the index into the builder's
    // attachment list. The shadow pass asks for no positions.
    text_.draw(cr_, block, rect.x(), rect.y(), TextBlockBuilder::rgba(d.color), &placed);
    for (const auto& p : placed) {
        const auto& attachment = builder.attachments()[p.run];
        if (attachment && attachment->image) {
            drawImage(*attachment->image, ui::Rect(p.x, p.y, p.width, p.height));
        }
    }
    if (group) {
        cairo_pop_group_to_source(cr_);
        cairo_paint_with_alpha(cr_, alpha_);
    }
}

// `p` must point to a cairo_pattern_t. The current opacity goes into the stops, which is why the
// gradient methods can use a plain paint.
void CairoGraphicsContext::addStops(void* p, const ui::Gradient& g) {
    auto* pattern = static_cast<cairo_pattern_t*>(p);
    const std::size_t n = g.colors.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A colour without a location gets an even share of the range: three colours fall at 0,
        // 0.5 and 1, and a single one at 0.
        const double offset = i < g.locations.size() ? g.locations[i] : (n > 1 ? double(i) / double(n - 1) : 0.0);
        const ui::Color& c = g.colors[i];
        cairo_pattern_add_color_stop_rgba(pattern, offset, c.redComponent(), c.greenComponent(), c.blueComponent(), c.alpha() * alpha_);
    }
}

void CairoGraphicsContext::drawLinearGradient(const ui::Gradient& g, ui::Point start, ui::Point end) {
    if (g.colors.empty()) return;
    cairo_pattern_t* pattern = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
    addStops(pattern, g);
    cairo_set_source(cr_, pattern);
    // Paints everything inside the current clip, so the caller must clip first to limit it. Beyond
    // the two end points the outermost colours carry on, as Cairo pads gradients by default.
    cairo_paint(cr_);
    cairo_pattern_destroy(pattern);
}

void CairoGraphicsContext::drawRadialGradient(const ui::Gradient& g, ui::Point c0, double r0, ui::Point c1,
                                              double r1) {
    if (g.colors.empty()) return;
    // Offset 0 lies on the first circle and offset 1 on the second. As with the linear form, only
    // the clip bounds the paint.
    cairo_pattern_t* pattern = cairo_pattern_create_radial(c0.x, c0.y, r0, c1.x, c1.y, r1);
    addStops(pattern, g);
    cairo_set_source(cr_, pattern);
    cairo_paint(cr_);
    cairo_pattern_destroy(pattern);
}

void CairoGraphicsContext::clearRect(const ui::Rect& rect) {
    cairo_save(cr_);
    // Sets pixels back to transparent whatever alpha_ is, though still within the clip. The
    // operator is part of the saved state, so the restore brings normal drawing back.
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr_, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_fill(cr_);
    cairo_restore(cr_);
}

}  // namespace platform::render
