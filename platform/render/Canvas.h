#pragma once

#include "platform/foundation/Result.h"
#include "platform/media/ImageCodec.h"

#include <filesystem>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace platform::render {

// A pixel surface to draw on with Cairo, in points: the context is scaled so that one unit is
// one point and `scale` pixels. Starts fully transparent. Owned by one thread at a time.
class Canvas {
public:
    // Sizes in points; the surface is ceil(width * scale) x ceil(height * scale) pixels.
    Canvas(double width, double height, double scale);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cairo() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    double scale() const { return scale_; }

    // Fills everything with one colour (components 0-1), replacing what was there.
    void clear(double r, double g, double b, double a);
    // Straight RGBA copy of the pixels.
    media::Bitmap bitmap() const;
    // The pixels as stored: premultiplied, native-endian 32-bit ARGB rows of `stride` bytes.
    const unsigned char* data() const;
    int stride() const;
    [[nodiscard]] Result<void> writePng(const std::filesystem::path& path) const;

private:
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    double scale_ = 1;
};

}  // namespace platform::render
