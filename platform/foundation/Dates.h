#pragma once

#include "platform/foundation/Clock.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Calendar dates on ICU, in the Gregorian calendar. Everything that turns an instant into a
// day or an hour uses the device time zone unless given another; the device time zone and
// locale are process-wide settings that tests pin. "Now" is the main loop's wall clock when a
// main loop runs (a virtual clock in tests), else the system clock. Any thread.
namespace dates {

// The device time zone as an IANA id ("Asia/Shanghai"). Defaults to the system's (TZ or the
// host setting). setDeviceTimeZone returns false and changes nothing for an unknown id; an
// empty id goes back to the system's.
std::string deviceTimeZone();
bool setDeviceTimeZone(const std::string& id);
// The device locale for names in dates ("上午", "星期一"); defaults to "zh_CN". Accepts ICU
// ids ("en_US_POSIX") and language tags ("zh-Hans").
std::string deviceLocale();
void setDeviceLocale(const std::string& id);

SystemTime now();

enum class Unit : unsigned {
    Year = 1,
    Month = 2,
    Day = 4,
    Hour = 8,
    Minute = 16,
    Second = 32,
    Weekday = 64,          // components() only
    WeekdayOrdinal = 128,  // components() only
    WeekOfYear = 256,      // in difference(): whole weeks
};
constexpr Unit operator|(Unit a, Unit b) { return Unit(unsigned(a) | unsigned(b)); }
constexpr bool has(Unit set, Unit u) { return (unsigned(set) & unsigned(u)) != 0; }

// Calendar fields: month 1-12, day 1-31, hour 0-23, weekday 1 (Sunday) to 7 (Saturday),
// weekdayOrdinal (the n-th such weekday of the month), weekOfYear per the device locale's rules.
struct Components {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 0;
    int weekdayOrdinal = 0;
    int weekOfYear = 0;
    friend bool operator==(const Components&, const Components&) = default;
};

// An empty time zone means the device's.
Components components(SystemTime t, const std::string& timeZone = {});
// The calendar difference from `from` to `to` in the units asked for, largest first, each the
// whole number that fits before the next smaller unit takes the rest: asked for hours and
// minutes only, 30 hours stay 30 hours. Negative when `to` is earlier. Fractions of a second
// are dropped.
Components difference(SystemTime from, SystemTime to, Unit units, const std::string& timeZone = {});
// The instant of year/month/day hour:minute:second (fields out of range roll over, as the
// platform's calendar does: month 13 is January of the next year).
SystemTime date(const Components& c, const std::string& timeZone = {});
SystemTime startOfDay(SystemTime t, const std::string& timeZone = {});
// `t` moved by `amount` of one unit (Year, Month, Day, Hour, Minute, Second) in calendar terms.
SystemTime adding(SystemTime t, Unit unit, int amount, const std::string& timeZone = {});
bool isSameDay(SystemTime a, SystemTime b, const std::string& timeZone = {});

}  // namespace dates

// Formats and parses dates with a pattern in the platform's pattern language (Unicode TR 35:
// "yyyy-MM-dd HH:mm:ss", "yy年MM月dd日 HH:mm", "EEE MMM dd HH:mm:ss Z yyyy"). "yyyy" is the
// calendar year and "YYYY" the week-based year, as on the platform. Parsing is strict: the whole
// text must match the pattern, else nullopt. The time zone and locale follow the device
// settings (read at each use) unless set on the formatter. One formatter may be used from
// several threads; it locks around ICU.
class DateFormatter {
public:
    explicit DateFormatter(std::string pattern = {}, std::string locale = {}, std::string timeZone = {});
    ~DateFormatter();
    DateFormatter(const DateFormatter&) = delete;
    DateFormatter& operator=(const DateFormatter&) = delete;

    std::string format(SystemTime t) const;
    std::optional<SystemTime> parse(std::string_view text) const;

    void setPattern(std::string pattern);
    const std::string& pattern() const { return pattern_; }
    // Empty: follow the device setting.
    void setTimeZone(std::string id);
    void setLocale(std::string id);

    // The locale's best pattern for a skeleton ("j" gives its hour pattern: "H时" for zh_CN,
    // "h a" for en_US); nullopt when ICU has none.
    static std::optional<std::string> patternFromTemplate(const std::string& skeleton, const std::string& locale = {});

    // One-off conveniences with the device settings.
    static std::string format(SystemTime t, const std::string& pattern);
    static std::optional<SystemTime> parse(std::string_view text, const std::string& pattern);

private:
    struct Impl;
    std::string pattern_;
    std::string locale_;
    std::string timeZone_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
