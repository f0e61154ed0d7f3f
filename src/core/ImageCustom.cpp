/*
 * Fills a 1 x 1 canvas; the drawing callback borrows the colour by reference, so it must run
 * before the call returns.
 */
#include "core/ImageCustom.h"

#include "platform/ui/GraphicsContext.h"

std::shared_ptr<platform::ui::Image> ImageCustom::imageWithColor(const platform::ui::Color& color) {
    return platform::ui::Image::drawn({1, 1}, 1, [&](platform::ui::GraphicsContext& g) {
        g.fillRect(platform::ui::Rect(0, 0, 1, 1), color);
    });
}
