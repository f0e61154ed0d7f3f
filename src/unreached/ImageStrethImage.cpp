/*
 * Derives the caps from the image's own size, so callers need only a name.
 */
#include "unreached/ImageStrethImage.h"

namespace ImageStrethImage {

std::shared_ptr<platform::ui::Image> strethImageWith(const std::string& name) {
    auto image = platform::ui::Image::named(name);
    if (!image) return nullptr;
    const auto size = image->size();
    // A 31 x 21 image gives int(19.5) = 19 and int(10.5) = 10.
    return image->stretchable(int(size.width * 0.5 + 4), int(size.height * 0.5));
}

}  // namespace ImageStrethImage
