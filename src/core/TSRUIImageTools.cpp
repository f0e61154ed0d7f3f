/*
 * Draws new images from sizes or existing images, rounds the corners of image views, and builds
 * the table of face images. The scaling methods share redrawn, and the three background methods
 * share radialBackground. A null source image gives a null result, so callers have to check for
 * it. The face table takes its folder from imageFilePath.
 */
#include "core/TSRUIImageTools.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Path.h"
#include "platform/ui/Screen.h"

#include <cmath>

namespace {

using platform::ui::Color;
using platform::ui::Image;
using platform::ui::Size;

std::shared_ptr<Image> radialBackground(Size size, double alpha) {
    return Image::drawn(size, platform::ui::Screen::main().scale(), [&](platform::ui::GraphicsContext& g) {
        const platform::ui::Point centre{size.width * 0.5, size.height * 0.5};
        // Half the diagonal, so the circle reaches the corners: a size of 300 by 400 gives 250.
        const double outer = std::sqrt(size.width * size.width + size.height * size.height) * 0.5;
        platform::ui::Gradient gradient{{Color::rgb(0, 0, 0, 0), Color::rgb(0, 0, 0, alpha)}, {0.0, 0.0}};
        g.drawRadialGradient(gradient, centre, 0, centre, outer);
    });
}

std::shared_ptr<Image> redrawn(const std::shared_ptr<const Image>& image, Size size) {
    if (!image) return nullptr;
    // Drawn at scale 1 and not the screen's scale, so one unit of size is one pixel.
    return Image::drawn(size, 1, [&](platform::ui::GraphicsContext& g) {
        g.drawImage(*image, platform::ui::Rect(0, 0, size.width, size.height));
    });
}

}  // namespace

std::shared_ptr<Image> TSRUIImageTools::backgroundGradientImageWithSize(Size size) { return radialBackground(size, 0); }

std::shared_ptr<Image> TSRUIImageTools::backgroundAlphaChangeImageWithSize(Size size) {
    return radialBackground(size, 0.7);
}

std::shared_ptr<Image> TSRUIImageTools::backgroundAlphaChangeImageWithSize(Size size, double alpha) {
    return radialBackground(size, alpha);
}

std::shared_ptr<Image> TSRUIImageTools::scaleImage(const std::shared_ptr<const Image>& image, double factor) {
    if (!image) return nullptr;
    const Size s = image->size();
    // One factor for both sides keeps the proportions, while reSizeImage stretches the image to
    // the size it is given.
    return redrawn(image, {s.width * factor, s.height * factor});
}

std::shared_ptr<Image> TSRUIImageTools::reSizeImage(const std::shared_ptr<const Image>& image, Size size) {
    return redrawn(image, size);
}

void TSRUIImageTools::roundImage(platform::ui::ImageView* view, double radius, double borderWidth, const Color& borderColor) {
    if (!view) return;
    auto& layer = *view->layer();
    // Without the mask the corner radius would not cut the image itself. On a square view, a
    // radius of half its side gives a circle.
    layer.setMasksToBounds(true);
    layer.setCornerRadius(radius);
    layer.setBorderWidth(borderWidth);
    layer.setBorderColor(borderColor);
}

std::shared_ptr<Image> TSRUIImageTools::createRoundedRectImage(const std::shared_ptr<const Image>& image, Size size) {
    if (!image) return nullptr;
    // Fractions are dropped to get whole pixels at scale 1: 99.8 by 50.2 becomes 99 by 50.
    const Size whole{std::trunc(size.width), std::trunc(size.height)};
    return Image::drawn(whole, 1, [&](platform::ui::GraphicsContext& g) {
        const platform::ui::Rect r(0, 0, whole.width, whole.height);
        // Corner ovals of 10 by 10: a radius of 5.
        g.clip(platform::ui::Path::roundedRect(r, 5));
        // Has to follow the clip, which affects only later drawing.
        g.drawImage(*image, r);
    });
}

std::string TSRUIImageTools::imageFilePath() {
    // The bundle keeps its images in one folder.
    std::string path = (platform::paths::resources() / "images").string() + "/";
    platform::logLine("ui", path);
    // Ends with a slash, so a file name can be appended directly, as getFaceDictionary does.
    return path;
}

const std::map<std::string, std::string>& TSRUIImageTools::getFaceDictionary() {
    // Built once, on the first call, so the folder is looked up once for the table and the
    // returned reference stays valid afterwards. The key "[zem1]" leads to "zem1.png" in that
    // folder, and so on up to 24.
    static const std::map<std::string, std::string> faces = [] {
        std::map<std::string, std::string> m;
        const std::string folder = imageFilePath();
        for (int i = 1; i <= 24; ++i) m["[zem" + std::to_string(i) + "]"] = folder + "zem" + std::to_string(i) + ".png";
        return m;
    }();
    return faces;
}
