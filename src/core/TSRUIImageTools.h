#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

#include <map>
#include <memory>
#include <string>

namespace platform::ui {
class ImageView;
}

// The dimming backgrounds of the pop-up panels, a few image helpers and the face-image table.
// Class methods only; main thread.
class TSRUIImageTools {
public:
    // Backgrounds at the main screen's scale: a radial gradient from the centre to half the
    // diagonal whose two stops both sit at the centre, so the second stop's colour covers it all.
    static std::shared_ptr<platform::ui::Image> backgroundGradientImageWithSize(platform::ui::Size size);   // clear
    static std::shared_ptr<platform::ui::Image> backgroundAlphaChangeImageWithSize(platform::ui::Size size); // black 0.7
    static std::shared_ptr<platform::ui::Image> backgroundAlphaChangeImageWithSize(platform::ui::Size size, double alpha);
    static std::shared_ptr<platform::ui::Image> scaleImage(const std::shared_ptr<const platform::ui::Image>& image,
                                                           double factor);
    static std::shared_ptr<platform::ui::Image> reSizeImage(const std::shared_ptr<const platform::ui::Image>& image,
                                                            platform::ui::Size size);
    static void roundImage(platform::ui::ImageView* view, double radius, double borderWidth,
                           const platform::ui::Color& borderColor);
    // The image clipped to a rectangle with corners of 10 points, at whole-number size.
    static std::shared_ptr<platform::ui::Image> createRoundedRectImage(const std::shared_ptr<const platform::ui::Image>& image,
                                                                       platform::ui::Size size);
    // The folder of the bundle's images followed by "/".
    static std::string imageFilePath();
    // "[zem1]".."[zem24]" to the paths of "zem1.png".."zem24.png" in the bundle's folder.
    static const std::map<std::string, std::string>& getFaceDictionary();
};
