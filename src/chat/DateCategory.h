#pragma once

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dates.h"

#include <cstdint>
#include <string>

// The chat's date helpers: the short time texts of the chat's time rows and the conversation
// list, message timestamps turned into dates, calendar tests, fixed-length date arithmetic and
// calendar components. Dates are instants (platform::SystemTime). Each function reads the
// clock ("now" is the main loop's wall clock), the device time zone and locale and the string
// tables when called, and keeps nothing, so they may run on any thread; the chat builds its rows
// on a queue of its own.
//
// Arithmetic in days, hours and minutes moves by fixed lengths (86,400 s, 3,600 s, 60 s), not by
// calendar steps. Calendar questions use the Gregorian calendar in the device time zone.
namespace DateCategory {

using Date = platform::SystemTime;

// --- time texts ---
// The chat's time row text: the time of day for a date today ("HH:mm" where the locale keeps a
// 24-hour clock, else the texts "NSDateCategory.text9" to "text12" by the hour: 0-6, 7-11,
// 12-17, 18-23), the yesterday pattern for a date of yesterday ("text8", or "text13" on a
// 12-hour clock) and "yyyy-MM-dd" otherwise. The texts are date patterns.
std::string formattedTime(Date date);
// formattedTime() of a message timestamp in milliseconds (or seconds, see below).
std::string formattedTimeFromTimeInterval(std::int64_t timestamp);
// Relative descriptions (no caller in the client yet): "text1" under a minute ago (and for
// the future), then minutes ("text2"), hours ("text3"), days ("text4") with unrounded counts,
// the date in the "text5" pattern under 365 days, else years ("text6").
std::string timeIntervalDescription(Date date);
// "text1", whole minutes ("text2") or whole hours ("text3") up to six hours ago; then "text14"
// with "HH:mm" for today, "text7" with "HH:mm" for yesterday, else "yyyy-MM-dd HH:mm".
std::string formattedDateDescription(Date date);
// "ah:mm" for today, "text7" with "ah:mm" for yesterday, "EEEE ah:mm" within the week before
// (and for a later day), else "yyyy-MM-dd ah:mm".
std::string minuteDescription(Date date);

// --- conversion ---
// A value above 140,000,000,000 counts as milliseconds, anything else (the threshold included)
// as seconds since 1970-01-01 00:00 UTC. Timestamps come from other clients: values past the
// representable range (about the years 1678 to 2262) are held at its ends, NaN reads as 0.
Date dateWithTimeIntervalInMilliSecondSince1970(double timeInterval);
// Milliseconds since 1970-01-01 00:00 UTC, not rounded.
double timeIntervalSince1970InMilliSecond(Date date);

// --- construction, relative to now ---
Date dateWithDaysFromNow(long long days);
Date dateWithDaysBeforeNow(long long days);
Date dateTomorrow();
Date dateYesterday();
Date dateWithHoursFromNow(long long hours);
Date dateWithHoursBeforeNow(long long hours);
Date dateWithMinutesFromNow(long long minutes);
Date dateWithMinutesBeforeNow(long long minutes);

// --- calendar tests ---
// Year, month and day equal.
bool isEqualToDateIgnoringTime(Date date, Date other);
bool isToday(Date date);
bool isTomorrow(Date date);
// The calendar day of the instant 86,400 s before now.
bool isYesterday(Date date);
// Equal week-of-year numbers and less than 604,800 s apart (whole seconds).
bool isSameWeekAsDate(Date date, Date other);
bool isThisWeek(Date date);
bool isNextWeek(Date date);
bool isLastWeek(Date date);
bool isSameMonthAsDate(Date date, Date other);
bool isThisMonth(Date date);
bool isSameYearAsDate(Date date, Date other);
bool isThisYear(Date date);
bool isNextYear(Date date);
bool isLastYear(Date date);
// Strict: equal instants are neither.
bool isEarlierThanDate(Date date, Date other);
bool isLaterThanDate(Date date, Date other);
bool isInFuture(Date date);
bool isInPast(Date date);
// Saturday or Sunday.
bool isTypicallyWeekend(Date date);
bool isTypicallyWorkday(Date date);

// --- arithmetic ---
Date dateByAddingDays(Date date, long long days);
Date dateBySubtractingDays(Date date, long long days);
Date dateByAddingHours(Date date, long long hours);
Date dateBySubtractingHours(Date date, long long hours);
Date dateByAddingMinutes(Date date, long long minutes);
Date dateBySubtractingMinutes(Date date, long long minutes);
// 00:00:00 of the date's calendar day.
Date dateAtStartOfDay(Date date);
// The calendar difference from `other` to `date` in years, months, weeks, days, hours, minutes
// and seconds.
platform::dates::Components componentsWithOffsetFromDate(Date date, Date other);
// (date - other) in whole units, truncated toward zero; the "before" forms are (other - date).
long long minutesAfterDate(Date date, Date other);
long long minutesBeforeDate(Date date, Date other);
long long hoursAfterDate(Date date, Date other);
long long hoursBeforeDate(Date date, Date other);
long long daysAfterDate(Date date, Date other);
long long daysBeforeDate(Date date, Date other);
// Whole calendar days from `date` to `other`, negative when `other` is earlier.
int distanceInDaysToDate(Date date, Date other);

// --- components in the device time zone ---
int hour(Date date);
int minute(Date date);
int seconds(Date date);
int day(Date date);
int month(Date date);
int week(Date date);         // week of year
int weekday(Date date);      // 1 Sunday ... 7 Saturday
int nthWeekday(Date date);   // the n-th such weekday of the month
int year(Date date);
// The hour of now + 30 minutes; `date` does not enter.
int nearestHour(Date date);

}  // namespace DateCategory
