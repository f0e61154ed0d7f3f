#pragma once

#include "namecard/TSLocation.h"

#include "platform/ui/Geometry.h"

#include <optional>
#include <string>

// The profile form's rules that need no screen: the region text of a chosen place, the
// required rows and their order, and the sizes the new avatar goes through. Pure; any thread.
namespace TSRProfileFormRules {

// The province entries whose places are written by the city alone.
inline constexpr const char* kMunicipalities = "直辖市";
inline constexpr const char* kSpecialRegions = "特别行政区";

// The city alone for a municipality or a special administrative region, else "province|city".
std::string regionText(const TSLocation& place);

// The required rows' texts, in the order they are checked.
struct RequiredRows {
    std::string region, nickName, industry, company, job;
};
// The first empty required row's name ("region", "nickName", ...), none when all are filled.
std::optional<std::string> firstMissing(const RequiredRows& rows);
inline bool submitEnabled(const RequiredRows& rows) { return !firstMissing(rows); }

// A photo narrower than 640 points is kept; a wider one gets 640 points on its shorter side,
// keeping its proportions.
platform::ui::Size sizeForMaxSize(platform::ui::Size photo);
// Where `source` is drawn to fill `target`, centred, the overflow cut off evenly.
platform::ui::Rect fillRect(platform::ui::Size source, platform::ui::Size target);

inline constexpr double kMaxShortSide = 640;
inline constexpr double kAvatarSide = 200;
inline constexpr double kCropZoomLimit = 3;

}  // namespace TSRProfileFormRules
