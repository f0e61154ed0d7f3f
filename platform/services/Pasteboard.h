#pragma once

#include "platform/media/ImageCodec.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform::services {

// The general pasteboard: one text or one image at a time, with a change count that grows on
// every change. The desktop window may mirror it to the system clipboard through onChange.
// Main thread only.
class Pasteboard {
public:
    static Pasteboard& general();

    void setString(std::string text);
    std::optional<std::string> string() const { return string_; }
    void setImage(media::Bitmap image);
    std::optional<media::Bitmap> image() const { return image_; }
    void clear();
    std::int64_t changeCount() const { return changeCount_; }

    std::function<void(const Pasteboard&)> onChange;

private:
    Pasteboard() = default;
    void changed();

    std::optional<std::string> string_;
    std::optional<media::Bitmap> image_;
    std::int64_t changeCount_ = 0;
};

}  // namespace platform::services
