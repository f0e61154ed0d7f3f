/*
 * Turns form values into decisions and sizes without touching the screen or keeping state. One
 * half composes the region text and finds the first empty required row; the other computes the
 * size a photo is reduced to and where it is drawn to fill that size.
 */
#include "namecard/TSRProfileFormRules.h"

#include <algorithm>

namespace TSRProfileFormRules {

std::string regionText(const TSLocation& place) {
    const std::string state = place.state.value_or("");
    const std::string city = place.city.value_or("");
    if (state == kMunicipalities || state == kSpecialRegions) return city;
    return state + "|" + city;
}

std::optional<std::string> firstMissing(const RequiredRows& rows) {
    const std::pair<const char*, const std::string*> order[] = {
        {"region", &rows.region},   {"nickName", &rows.nickName}, {"industry", &rows.industry},
        {"company", &rows.company}, {"job", &rows.job},
    };
    for (const auto& [name, text] : order) {
        if (text->empty()) return std::string(name);
    }
    return std::nullopt;
}

platform::ui::Size sizeForMaxSize(platform::ui::Size photo) {
    if (photo.width < kMaxShortSide || photo.height <= 0) return photo;
    // The shorter side becomes 640: 1280 x 960 gives about 853 x 640, and 960 x 1280 gives 640 x
    // about 853.
    if (photo.width > photo.height) return {photo.width * kMaxShortSide / photo.height, kMaxShortSide};
    return {kMaxShortSide, photo.height * kMaxShortSide / photo.width};
}

platform::ui::Rect fillRect(platform::ui::Size source, platform::ui::Size target) {
    if (source.width <= 0 || source.height <= 0) return {0, 0, target.width, target.height};
    if (source.width == target.width && source.height == target.height) return {0, 0, target.width, target.height};
    const double widthFactor = target.width / source.width;
    const double heightFactor = target.height / source.height;
    // The larger factor leaves no gap. A 1000 x 500 source in 200 x 200 has factors 0.2 and 0.4,
    // so it is drawn 400 x 200 with x at -100, losing 100 on each side.
    const double scale = std::max(widthFactor, heightFactor);
    const double w = source.width * scale, h = source.height * scale;
    double x = 0, y = 0;
    if (widthFactor > heightFactor) y = (target.height - h) * 0.5;
    else if (heightFactor > widthFactor) x = (target.width - w) * 0.5;
    return {x, y, w, h};
}

}  // namespace TSRProfileFormRules
