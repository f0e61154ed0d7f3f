/*
 * Turns decoded RGBA pixels into premultiplied cairo surfaces and keeps each one under its
 * bitmap's address, so a repeated request costs a map lookup. An entry holds its image weakly and
 * never prolongs its life; an entry whose image has gone is dropped when its address is asked for
 * again or at a periodic sweep. An image with no shared owner goes through one separate slot
 * instead of the map.
 */
#include "platform/render/ImageSurfaceCache.h"

#include "platform/foundation/ProcessState.h"

#include <cairo.h>

#include <cstdint>

namespace platform::render {

cairo_surface_t* surfaceFromBitmap(const media::Bitmap& bitmap) {
    // Widening before multiplying keeps a large size from overflowing int, and the exact match
    // keeps the loops below inside the buffer.
    if (bitmap.empty() || bitmap.rgba.size() != static_cast<std::size_t>(bitmap.width) * bitmap.height * 4) {
        return nullptr;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bitmap.width, bitmap.height);
    // Cairo reports failure through an error surface, not a null pointer, and that surface is
    // released like any other.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    unsigned char* base = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < bitmap.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(base + static_cast<std::size_t>(y) * stride);
        const std::uint8_t* src = bitmap.rgba.data() + static_cast<std::size_t>(y) * bitmap.width * 4;
        for (int x = 0; x < bitmap.width; ++x) {
            const std::uint32_t a = src[x * 4 + 3];
            // Adding 127 rounds to nearest: 201 at alpha 128 gives 25855 / 255 = 101, where plain
            // division would give 100.
            const std::uint32_t r = (src[x * 4] * a + 127) / 255;
            const std::uint32_t g = (src[x * 4 + 1] * a + 127) / 255;
            const std::uint32_t b = (src[x * 4 + 2] * a + 127) / 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    // Cairo must be told that its pixels were written directly.
    cairo_surface_mark_dirty(surface);
    return surface;
}

ImageSurfaceCache::~ImageSurfaceCache() { clear(); }

ImageSurfaceCache& ImageSurfaceCache::shared() {
    static ImageSurfaceCache& kept =
        ProcessState::keep("render.imageSurfaces", new ImageSurfaceCache, [](ImageSurfaceCache& c) { c.clear(); });
    return kept;
}

cairo_surface_t* ImageSurfaceCache::surfaceFor(const ui::Image& image) {
    const media::Bitmap& bitmap = image.bitmap();
    if (bitmap.empty()) return nullptr;
    std::weak_ptr<const ui::Image> owner = image.weak_from_this();
    auto it = entries_.find(&bitmap);
    if (it != entries_.end()) {
        // The pixels are the same while the image that first asked for them lives; once it
        // has gone the address may belong to other pixels.
        if (!it->second.owner.expired()) return it->second.surface;
        cairo_surface_destroy(it->second.surface);
        entries_.erase(it);
    }
    cairo_surface_t* surface = surfaceFromBitmap(bitmap);
    // A failed conversion is not remembered, so the next call tries again.
    if (!surface) return nullptr;
    if (owner.expired()) {
        // Not held by a shared pointer: nothing tells us when the pixels go, so keep it only
        // until the next such image.
        if (transient_) cairo_surface_destroy(transient_);
        transient_ = surface;
        return surface;
    }
    entries_[&bitmap] = Entry{std::move(owner), surface};
    // Images that are never asked for again are found only here, once every 64 insertions.
    if (++insertsSinceSweep_ >= 64) sweep();
    return surface;
}

void ImageSurfaceCache::sweep() {
    insertsSinceSweep_ = 0;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.owner.expired()) {
            cairo_surface_destroy(it->second.surface);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void ImageSurfaceCache::clear() {
    for (auto& [key, entry] : entries_) cairo_surface_destroy(entry.surface);
    entries_.clear();
    if (transient_) cairo_surface_destroy(transient_);
    // Nulled so that clearing again, as the destructor does, releases nothing twice.
    transient_ = nullptr;
}

}  // namespace platform::render
