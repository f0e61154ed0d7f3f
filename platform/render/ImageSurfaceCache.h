#pragma once

#include "platform/ui/Image.h"

#include <cstddef>
#include <memory>
#include <unordered_map>

typedef struct _cairo_surface cairo_surface_t;

namespace platform::render {

// Cairo surfaces made from images' decoded pixels, kept while the image lives so that a
// redraw does not convert the same pixels again. Images that share pixels (an image and its
// stretchable variants) share one surface. Main thread.
class ImageSurfaceCache {
public:
    ImageSurfaceCache() = default;
    ~ImageSurfaceCache();
    ImageSurfaceCache(const ImageSurfaceCache&) = delete;
    ImageSurfaceCache& operator=(const ImageSurfaceCache&) = delete;

    static ImageSurfaceCache& shared();

    // A premultiplied ARGB32 surface of the image's pixels (owned by the cache: do not
    // destroy; valid until the image goes or, for an image not held by a shared pointer,
    // until the next call), or nullptr when the image has none.
    cairo_surface_t* surfaceFor(const ui::Image& image);
    // Drops every surface.
    void clear();
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<const ui::Image> owner;
        cairo_surface_t* surface = nullptr;
    };
    void sweep();

    std::unordered_map<const media::Bitmap*, Entry> entries_;
    std::size_t insertsSinceSweep_ = 0;
    cairo_surface_t* transient_ = nullptr;
};

// A new surface (the caller destroys it) with the bitmap's pixels premultiplied.
cairo_surface_t* surfaceFromBitmap(const media::Bitmap& bitmap);

}  // namespace platform::render
