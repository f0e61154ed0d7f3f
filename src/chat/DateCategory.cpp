/*
 * Turns instants into chat time texts, calendar answers, shifted dates and components, with no
 * state kept between calls. The text functions place a date relative to the current time, test the
 * ranges from nearest to farthest, and fill a localized text or use it as a date pattern. Two
 * notions of a day run side by side: the adding functions move by 86,400 seconds, while
 * formattedTime and the component functions follow the calendar. The subtracting forms negate the
 * amount and call the adding ones.
 */
#include "chat/DateCategory.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/StringTables.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

namespace DateCategory {

namespace {

using platform::DateFormatter;
namespace dates = platform::dates;

constexpr long long kMinuteSeconds = 60;
constexpr long long kHourSeconds = 3'600;
constexpr long long kSixHoursSeconds = 21'600;
constexpr long long kDaySeconds = 86'400;
constexpr long long kWeekSeconds = 604'800;
constexpr long long kThirtyDaysSeconds = 2'592'000;
constexpr long long kYearSeconds = 31'536'000;
constexpr long long kHalfHourSeconds = 1'800;
// Read as milliseconds, this value falls in mid-1974, so present-day millisecond timestamps lie
// far above it and present-day second timestamps far below.
constexpr double kMillisecondThreshold = 140'000'000'000.0;

std::string dateText(const char* key) { return platform::localizedString(std::string("NSDateCategory.") + key); }

// The localized text is itself the format. Callers pass doubles, whole numbers and ready-made time
// strings through the same argument.
std::string withNumber(const char* key, platform::FormatArg number) {
    return platform::text::format(dateText(key), {std::move(number)});
}

Date now() { return dates::now(); }

Date plusSeconds(Date date, long long seconds) { return date + std::chrono::seconds(seconds); }

// Keeps the fraction, unlike wholeSecondsBetween, which is why timeIntervalDescription can report
// 1.5 minutes for 90 seconds.
double secondsBetween(Date from, Date to) { return platform::toSeconds(to - from); }

// Whole seconds from `from` to `to`, truncated toward zero.
long long wholeSecondsBetween(Date from, Date to) {
    return std::chrono::duration_cast<std::chrono::seconds>(to - from).count();
}

// The device locale keeps a 12-hour clock when its preferred hour pattern (the template "j")
// shows a day period; a locale that has no such pattern counts as 12-hour too.
bool usesTwelveHourClock() {
    const std::optional<std::string> pattern = DateFormatter::patternFromTemplate("j");
    if (!pattern) return true;
    bool quoted = false;
    for (char c : *pattern) {
        // Letters between apostrophes are literal text in a date pattern, so an "a" there says
        // nothing about the clock. A doubled apostrophe flips the flag twice and leaves it
        // unchanged.
        if (c == '\'') quoted = !quoted;
        else if (!quoted && (c == 'a' || c == 'b' || c == 'B')) return true;
    }
    return false;
}

// The instant that "yyyy-MM-dd" text of the date reads back as: the start of its day as the
// descriptions compare days.
std::optional<Date> dayTextStart(Date date) {
    // The round trip drops the time of day: 2024-03-05 17:20 comes back as 2024-03-05 00:00.
    return DateFormatter::parse(DateFormatter::format(date, "yyyy-MM-dd"), "yyyy-MM-dd");
}

// Seconds from the start of the date's day to the start of today, both read back from their
// day texts; nullopt when a text does not read back.
std::optional<long long> daysStartDistance(Date date, Date today) {
    auto from = dayTextStart(date);
    auto to = dayTextStart(today);
    if (!from || !to) return std::nullopt;
    return wholeSecondsBetween(*from, *to);
}

// The result is a pattern still to be formatted, not finished text. The tests rise, so each needs
// only its upper bound: hour 12 fails <= 11 and takes "text11".
std::string twelveHourPattern(int hourOfDay) {
    if (hourOfDay <= 6) return dateText("text9");
    if (hourOfDay <= 11) return dateText("text10");
    if (hourOfDay <= 17) return dateText("text11");
    return dateText("text12");
}

}  // namespace

// Days are calendar days: a message from 23:30 yesterday is yesterday's and one from 23:30 the
// day before yesterday is older, on days of 23 and 25 hours too.
std::string formattedTime(Date date) {
    // The clock is read once, so all three day bounds belong to the same today even if midnight
    // passes during the call.
    const dates::Components today = dates::components(now());
    const Date todayStart = dates::date({.year = today.year, .month = today.month, .day = today.day});
    // Calendar steps from midnight, not 86,400 seconds, keep the bounds on midnight when a day is
    // shorter or longer. At 00:10, a message from 23:50 is yesterday's although only 20 minutes
    // old.
    const Date tomorrowStart = dates::adding(todayStart, dates::Unit::Day, 1);
    const Date yesterdayStart = dates::adding(todayStart, dates::Unit::Day, -1);
    const bool twelveHour = usesTwelveHourClock();
    std::string pattern;
    // The start of a day belongs to it and the end does not, so no instant matches two branches.
    // Dates from tomorrow on fall through to the full date.
    if (date >= todayStart && date < tomorrowStart)
        pattern = twelveHour ? twelveHourPattern(hour(date)) : "HH:mm";
    else if (date >= yesterdayStart && date < todayStart)
        pattern = dateText(twelveHour ? "text13" : "text8");
    else
        pattern = "yyyy-MM-dd";
    return DateFormatter::format(date, pattern);
}

std::string formattedTimeFromTimeInterval(std::int64_t timestamp) {
    // The conversion to double is exact up to 2^53, far above present-day millisecond timestamps.
    return formattedTime(dateWithTimeIntervalInMilliSecondSince1970(static_cast<double>(timestamp)));
}

std::string timeIntervalDescription(Date date) {
    const double s = secondsBetween(date, now());
    if (s < kMinuteSeconds) return dateText("text1");
    if (s < kHourSeconds) return withNumber("text2", s / kMinuteSeconds);
    // 5,400 seconds is past the hour bound and gives 5,400 / 3,600 = 1.5.
    if (s < kDaySeconds) return withNumber("text3", s / kHourSeconds);
    if (s < kThirtyDaysSeconds) return withNumber("text4", s / kDaySeconds);
    if (s < kYearSeconds) return DateFormatter::format(date, dateText("text5"));
    return withNumber("text6", s / kYearSeconds);
}

std::string formattedDateDescription(Date date) {
    // One reading of the clock serves both the elapsed time and the day comparison, so the two
    // cannot disagree about now.
    const Date current = now();
    const long long s = wholeSecondsBetween(date, current);
    if (s < kMinuteSeconds) return dateText("text1");
    if (s < kHourSeconds) return withNumber("text2", s / kMinuteSeconds);
    // Integer division drops the remainder: 7,199 seconds gives 1 hour. This test comes before the
    // day tests, so a date five hours ago reads as hours even when it was yesterday.
    if (s < kSixHoursSeconds) return withNumber("text3", s / kHourSeconds);
    const std::string time = DateFormatter::format(date, "HH:mm");
    if (DateFormatter::format(date, "yyyy-MM-dd") == DateFormatter::format(current, "yyyy-MM-dd"))
        return withNumber("text14", time);
    // An empty distance never equals a number, so a day text that does not read back leads to the
    // full date below.
    if (daysStartDistance(date, current) == kDaySeconds) return withNumber("text7", time);
    return DateFormatter::format(date, "yyyy-MM-dd HH:mm");
}

std::string minuteDescription(Date date) {
    const Date current = now();
    if (DateFormatter::format(date, "yyyy-MM-dd") == DateFormatter::format(current, "yyyy-MM-dd"))
        return DateFormatter::format(date, "ah:mm");
    const std::optional<long long> d = daysStartDistance(date, current);
    // Must come before the week test, which one day would also pass. Two days back is 172,800 and
    // takes the weekday form; seven is 604,800, no longer below the bound, and takes the full
    // date.
    if (d == kDaySeconds) return withNumber("text7", DateFormatter::format(date, "ah:mm"));
    if (d && *d < kWeekSeconds) return DateFormatter::format(date, "EEEE ah:mm");
    return DateFormatter::format(date, "yyyy-MM-dd ah:mm");
}

Date dateWithTimeIntervalInMilliSecondSince1970(double timeInterval) {
    double seconds = timeInterval > kMillisecondThreshold ? timeInterval / 1000.0 : timeInterval;
    // NaN compares false with everything, so it would slip past both clamps below.
    if (std::isnan(seconds)) seconds = 0;
    // The clock counts nanoseconds in 64 bits; keep clear of its ends.
    constexpr double kLimit = double(std::numeric_limits<std::int64_t>::max() / 1'000'000'000 - 1);
    // The limit works out to 9,223,372,035 seconds, one below the whole seconds that fit. Infinite
    // input is held here too.
    if (seconds > kLimit) seconds = kLimit;
    if (seconds < -kLimit) seconds = -kLimit;
    return platform::fromUnixSeconds(seconds);
}

// The result is in milliseconds whatever the date, but dateWithTimeIntervalInMilliSecondSince1970
// reads values up to its threshold as seconds. A date in 1971 therefore does not survive the round
// trip.
double timeIntervalSince1970InMilliSecond(Date date) { return platform::unixSeconds(date) * 1000.0; }

Date dateWithDaysFromNow(long long days) { return dateByAddingDays(now(), days); }
Date dateWithDaysBeforeNow(long long days) { return dateBySubtractingDays(now(), days); }
// This is the instant 86,400 seconds ahead, with its time of day, not the start of tomorrow.
Date dateTomorrow() { return dateWithDaysFromNow(1); }
Date dateYesterday() { return dateWithDaysBeforeNow(1); }
Date dateWithHoursFromNow(long long hours) { return dateByAddingHours(now(), hours); }
Date dateWithHoursBeforeNow(long long hours) { return dateBySubtractingHours(now(), hours); }
Date dateWithMinutesFromNow(long long minutes) { return dateByAddingMinutes(now(), minutes); }
Date dateWithMinutesBeforeNow(long long minutes) { return dateBySubtractingMinutes(now(), minutes); }

bool isEqualToDateIgnoringTime(Date date, Date other) { return dates::isSameDay(date, other); }
bool isToday(Date date) { return isEqualToDateIgnoringTime(date, now()); }
bool isTomorrow(Date date) { return isEqualToDateIgnoringTime(date, dateTomorrow()); }
bool isYesterday(Date date) { return isEqualToDateIgnoringTime(date, dateYesterday()); }

bool isSameWeekAsDate(Date date, Date other) {
    if (week(date) != week(other)) return false;
    // Week numbers recur every year, so the distance test rules out the same week of another year.
    // The absolute value makes the order of the two dates irrelevant.
    return std::llabs(wholeSecondsBetween(other, date)) < kWeekSeconds;
}
bool isThisWeek(Date date) { return isSameWeekAsDate(date, now()); }
// Moves now by a full week and reuses the same-week test, so both of its conditions apply to the
// shifted instant.
bool isNextWeek(Date date) { return isSameWeekAsDate(date, plusSeconds(now(), kWeekSeconds)); }
bool isLastWeek(Date date) { return isSameWeekAsDate(date, plusSeconds(now(), -kWeekSeconds)); }

bool isSameMonthAsDate(Date date, Date other) {
    const dates::Components a = dates::components(date);
    const dates::Components b = dates::components(other);
    // The month number alone would also match the same month of other years.
    return a.month == b.month && a.year == b.year;
}
bool isThisMonth(Date date) { return isSameMonthAsDate(date, now()); }
bool isSameYearAsDate(Date date, Date other) { return year(date) == year(other); }
bool isThisYear(Date date) { return isSameYearAsDate(date, now()); }
bool isNextYear(Date date) { return year(date) == year(now()) + 1; }
bool isLastYear(Date date) { return year(date) == year(now()) - 1; }

bool isEarlierThanDate(Date date, Date other) { return date < other; }
bool isLaterThanDate(Date date, Date other) { return date > other; }
bool isInFuture(Date date) { return isLaterThanDate(date, now()); }
bool isInPast(Date date) { return isEarlierThanDate(date, now()); }

bool isTypicallyWeekend(Date date) {
    // The weekend is fixed to days 1 and 7, whatever the device locale says.
    const int w = weekday(date);
    return w == 1 || w == 7;
}
bool isTypicallyWorkday(Date date) { return !isTypicallyWeekend(date); }

// Across a clock change the time of day shifts: noon plus one day over a 23-hour day lands on
// 13:00.
Date dateByAddingDays(Date date, long long days) { return plusSeconds(date, days * kDaySeconds); }
Date dateBySubtractingDays(Date date, long long days) { return dateByAddingDays(date, -days); }
Date dateByAddingHours(Date date, long long hours) { return plusSeconds(date, hours * kHourSeconds); }
Date dateBySubtractingHours(Date date, long long hours) { return dateByAddingHours(date, -hours); }
Date dateByAddingMinutes(Date date, long long minutes) { return plusSeconds(date, minutes * kMinuteSeconds); }
Date dateBySubtractingMinutes(Date date, long long minutes) { return dateByAddingMinutes(date, -minutes); }

Date dateAtStartOfDay(Date date) { return dates::startOfDay(date); }

platform::dates::Components componentsWithOffsetFromDate(Date date, Date other) {
    using dates::Unit;
    // The start comes first, so the parts are positive when `date` is later than `other`.
    return dates::difference(other, date,
                             Unit::Year | Unit::Month | Unit::WeekOfYear | Unit::Day | Unit::Hour | Unit::Minute |
                                 Unit::Second);
}

// 119 seconds gives 1 and -119 gives -1; less than a minute either way gives 0.
long long minutesAfterDate(Date date, Date other) { return wholeSecondsBetween(other, date) / kMinuteSeconds; }
long long minutesBeforeDate(Date date, Date other) { return wholeSecondsBetween(date, other) / kMinuteSeconds; }
long long hoursAfterDate(Date date, Date other) { return wholeSecondsBetween(other, date) / kHourSeconds; }
long long hoursBeforeDate(Date date, Date other) { return wholeSecondsBetween(date, other) / kHourSeconds; }
// Counts full 24-hour blocks, not midnights passed: from 23:00 to 01:00 the next day is 0.
long long daysAfterDate(Date date, Date other) { return wholeSecondsBetween(other, date) / kDaySeconds; }
long long daysBeforeDate(Date date, Date other) { return wholeSecondsBetween(date, other) / kDaySeconds; }

// Runs from `date` to `other`, the reverse of componentsWithOffsetFromDate and daysAfterDate, so
// swapping one for another flips the sign.
int distanceInDaysToDate(Date date, Date other) { return dates::difference(date, other, dates::Unit::Day).day; }

// Each accessor splits the date anew; code that needs several fields can take the components once,
// as isSameMonthAsDate does.
int hour(Date date) { return dates::components(date).hour; }
int minute(Date date) { return dates::components(date).minute; }
int seconds(Date date) { return dates::components(date).second; }
int day(Date date) { return dates::components(date).day; }
int month(Date date) { return dates::components(date).month; }
int week(Date date) { return dates::components(date).weekOfYear; }
int weekday(Date date) { return dates::components(date).weekday; }
int nthWeekday(Date date) { return dates::components(date).weekdayOrdinal; }
int year(Date date) { return dates::components(date).year; }
// Adding half an hour and then dropping the minutes rounds to the nearest hour: 14:29 gives 14,
// 14:30 gives 15 and 23:45 gives 0.
int nearestHour(Date) { return hour(plusSeconds(now(), kHalfHourSeconds)); }

}  // namespace DateCategory
