#pragma once

#include <optional>
#include <string>

// The feed's time texts: how long ago a status, a comment or an about-me entry was made, from
// its Unix seconds in decimal text. Computed from the time value itself in the device's time
// zone and calendar, with "now" from the main loop's clock; nothing is cached. Main thread.
namespace FeedTime {

// Today: "%d小时前" with the whole hours passed when at least one, else "%d分钟前" with the
// whole minutes when at least one, else "刚刚" (also for a moment later today). Yesterday's
// date: "昨天 HH:mm". Earlier this calendar year: "MM-dd HH:mm". Else "yyyy-MM-dd HH:mm" (the
// calendar year). Text without a leading number counts as 0.
std::string relativeText(const std::optional<std::string>& seconds);

}  // namespace FeedTime
