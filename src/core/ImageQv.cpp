/*
 * Finds images by name, preferring the variant, and derives stretchable ones from them.
 */
#include "core/ImageQv.h"

std::shared_ptr<platform::ui::Image> ImageQv::imageWithName(const std::string& name) {
    return platform::ui::Image::namedPreferringVariant(name, "_os7");
}

std::shared_ptr<platform::ui::Image> ImageQv::resizedImageWithName(const std::string& name) {
    return resizedImageWithName(name, 0.5, 0.5);
}

std::shared_ptr<platform::ui::Image> ImageQv::resizedImageWithName(const std::string& name, double left, double top) {
    auto image = imageWithName(name);
    if (!image) return nullptr;
    const auto size = image->size();
    // The casts drop fractions: a 25 x 11 image at 0.5 and 0.5 gets caps of 12 and 5.
    return image->stretchable(static_cast<int>(size.width * left), static_cast<int>(size.height * top));
}
