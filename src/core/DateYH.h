#pragma once

#include "platform/foundation/Clock.h"

#include <string>

// Calendar tests on a date in the device's time zone and the Gregorian calendar, against the
// main run loop's wall clock. Main thread.
namespace DateYH {

struct Delta {
    long long hour = 0;     // whole hours, may exceed 23
    long long minute = 0;   // 0..59 after the hours (negative for a future date)
    long long second = 0;
};

bool isToday(platform::SystemTime date);
// The calendar day before today (not 24 hours ago: the two differ across clock changes).
bool isYesterday(platform::SystemTime date);
bool isThisYear(platform::SystemTime date);
// Hours, minutes and seconds from the date to now.
Delta deltaWithNow(platform::SystemTime date);
// The short text of when something happened: on today's date "N小时前" with the whole hours
// since, else "N分钟前" with the whole minutes, else "刚刚" (a later moment of today too); on
// yesterday's date "昨天 HH:mm"; earlier this year "MM-dd HH:mm"; otherwise "yyyy-MM-dd HH:mm".
std::string relativeDescription(platform::SystemTime date);

}  // namespace DateYH
