/*
 * Creates a Cairo image surface scaled from points to pixels, and reads what was drawn back out.
 * Drawing goes through the context into premultiplied pixels; data() exposes those, bitmap()
 * converts them to straight RGBA, and writePng() encodes that copy.
 */
#include "platform/render/Canvas.h"

#include "platform/foundation/Paths.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform::render {

Canvas::Canvas(double width, double height, double scale) : scale_(scale > 0 ? scale : 1) {
    // The small subtraction absorbs floating-point excess: 100 points at scale 1.1 gives
    // 110.00000000000001, which would otherwise round up to 111. Zero or negative sizes still get
    // one pixel.
    pixelWidth_ = std::max(1, static_cast<int>(std::ceil(std::max(0.0, width) * scale_ - 1e-6)));
    pixelHeight_ = std::max(1, static_cast<int>(std::ceil(std::max(0.0, height) * scale_ - 1e-6)));
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth_, pixelHeight_);
    cr_ = cairo_create(surface_);
    cairo_scale(cr_, scale_, scale_);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void Canvas::clear(double r, double g, double b, double a) {
    cairo_save(cr_);
    // The default operator blends, so a transparent colour would leave the old pixels in place.
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr_, r, g, b, a);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

const unsigned char* Canvas::data() const {
    // Cairo may hold pending drawing; flushing completes it before the memory is read directly.
    cairo_surface_flush(surface_);
    return cairo_image_surface_get_data(surface_);
}

int Canvas::stride() const { return cairo_image_surface_get_stride(surface_); }

media::Bitmap Canvas::bitmap() const {
    media::Bitmap out;
    out.width = pixelWidth_;
    out.height = pixelHeight_;
    out.rgba.resize(static_cast<std::size_t>(pixelWidth_) * pixelHeight_ * 4);
    const unsigned char* base = data();
    const int rowBytes = stride();
    for (int y = 0; y < pixelHeight_; ++y) {
        // Source rows are stride bytes apart, while destination rows are packed.
        const auto* row = reinterpret_cast<const std::uint32_t*>(base + static_cast<std::size_t>(y) * rowBytes);
        std::uint8_t* dest = out.rgba.data() + static_cast<std::size_t>(y) * pixelWidth_ * 4;
        for (int x = 0; x < pixelWidth_; ++x) {
            const std::uint32_t argb = row[x];
            const unsigned a = argb >> 24;
            unsigned r = (argb >> 16) & 0xff, g = (argb >> 8) & 0xff, b = argb & 0xff;
            // Undoes premultiplication, rounding to nearest: red 64 at alpha 128 gives (16320 +
            // 64) / 128 = 128. Alpha 0 would divide by zero, and 255 needs no change.
            if (a != 0 && a != 255) {
                r = std::min(255u, (r * 255 + a / 2) / a);
                g = std::min(255u, (g * 255 + a / 2) / a);
                b = std::min(255u, (b * 255 + a / 2) / a);
            }
            dest[x * 4] = static_cast<std::uint8_t>(r);
            dest[x * 4 + 1] = static_cast<std::uint8_t>(g);
            dest[x * 4 + 2] = static_cast<std::uint8_t>(b);
            dest[x * 4 + 3] = static_cast<std::uint8_t>(a);
        }
    }
    return out;
}

Result<void> Canvas::writePng(const std::filesystem::path& path) const {
    // A snapshot is looked at, never sent: written fast rather than small.
    auto png = media::encodePng(bitmap(), media::PngEncoding::Fast);
    // An encoding failure returns before the destination is touched.
    if (!png) return png.error();
    return files::writeAtomically(path, *png);
}

}  // namespace platform::render
