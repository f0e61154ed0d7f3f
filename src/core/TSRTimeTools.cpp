/*
 * Converts between Unix seconds, ICU's millisecond dates and display texts, and words the age of a
 * time or the wait until one. Number texts pass through longLongValue, date texts through parse,
 * and the results reach ICU by toUDate. The ICU formatters are given the device's zone again
 * before each use, so the kept ones follow a change of zone. The relative texts test their limits
 * in ascending order, so each branch relies on the earlier ones having returned. The DateYH
 * methods at the end take the same clock but compare calendar days.
 */
#include "core/TSRTimeTools.h"

#include "core/DateYH.h"

#include "platform/foundation/Dates.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StringTables.h"
#include "platform/foundation/UserDefaults.h"

#include <fmt/format.h>
#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cctype>
#include <climits>
#include <chrono>
#include <cmath>
#include <memory>

namespace {

using Date = platform::SystemTime;

constexpr const char* kDateAndTime = "yyyy-MM-dd HH:mm:ss";
constexpr const char* kDateOnly = "yyyy-MM-dd";
constexpr const char* kGardenServerTime = "garden_current_server_system_time";

// UDate counts milliseconds in a double. The cast comes before the multiplication, so a huge
// second count cannot overflow an integer.
UDate toUDate(long long seconds) { return static_cast<UDate>(seconds) * 1000.0; }
UDate toUDate(Date d) { return platform::unixSeconds(d) * 1000.0; }

// Returns null when ICU refuses the pattern; formatWith turns that into an empty text and parse
// into nullopt. Strict mode matters for parsing: 2023-02-30 is refused instead of rolling over
// into March.
std::unique_ptr<icu::SimpleDateFormat> makeFormatter(const char* pattern) {
    UErrorCode status = U_ZERO_ERROR;
    auto f = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern),
                                                     icu::Locale("en_US_POSIX"), status);
    if (U_FAILURE(status)) return nullptr;
    f->setLenient(false);
    return f;
}

// The device's time zone (the platform's setting, not ICU's process default).
icu::TimeZone* deviceZone() {
    // The caller owns the returned zone: useCurrentZone puts it in a unique_ptr, and ymdOf hands
    // it to a calendar that adopts it.
    return icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(platform::dates::deviceTimeZone()));
}

// The device's zone may change while a kept formatter lives: apply the current one each use.
void useCurrentZone(icu::SimpleDateFormat& f) {
    std::unique_ptr<icu::TimeZone> zone(deviceZone());
    if (zone && *zone != f.getTimeZone()) f.setTimeZone(*zone);
}

std::string formatWith(icu::SimpleDateFormat* f, UDate when) {
    if (!f) return {};
    useCurrentZone(*f);
    icu::UnicodeString out;
    f->format(when, out);
    std::string s;
    out.toUTF8String(s);
    return s;
}

// The temporary formatter lives until the whole expression ends, so the raw pointer stays valid
// during the call.
std::string format(const char* pattern, UDate when) { return formatWith(makeFormatter(pattern).get(), when); }

// A formatter kept for the life of the process (one per method that asks for one).
class KeptFormatter {
public:
    explicit KeptFormatter(const char* pattern) : pattern_(pattern) {}
    std::string format(UDate when) {
        // Made on first use. If that fails the pointer stays null, so the next call tries again.
        if (!formatter_) formatter_ = makeFormatter(pattern_);
        return formatWith(formatter_.get(), when);
    }

private:
    // Only the pointer is kept, so the pattern must outlive this object; the users here pass
    // literals or constants.
    const char* pattern_;
    std::unique_ptr<icu::SimpleDateFormat> formatter_;
};

std::optional<UDate> parse(const char* pattern, const std::string& text) {
    auto f = makeFormatter(pattern);
    if (!f) return std::nullopt;
    useCurrentZone(*f);
    const auto u = icu::UnicodeString::fromUTF8(text);
    icu::ParsePosition pos(0);
    const UDate d = f->parse(u, pos);
    // The whole text must be consumed. With the date-only pattern, "2024-01-01 10:00:00" stops at
    // index 10 of 19 and is refused.
    if (pos.getErrorIndex() >= 0 || pos.getIndex() != u.length()) return std::nullopt;
    return d;
}

long long nowSeconds() {
    // Floor rounds towards the past on both sides of 1970, where a plain cast would round negative
    // times up.
    return static_cast<long long>(std::floor(platform::unixSeconds(TSRTimeTools::now())));
}

long long ageOf(long long seconds) {
    const long long d = nowSeconds() - seconds;
    // A time ahead of the clock counts as age 0, so it reads as just now and not as a negative
    // number.
    return d < 0 ? 0 : d;
}

std::string countWithKey(long long n, const char* key) {
    // Number and unit are joined directly, so a blank between them has to come from the string
    // table.
    return std::to_string(n) + platform::StringTables::localized(key, platform::StringTables::kInfoPlistTable);
}

}  // namespace

TSRTimeTools::Date TSRTimeTools::now() {
    if (auto* loop = platform::RunLoop::mainIfAny()) return loop->clock().wallNow();
    return std::chrono::time_point_cast<platform::Duration>(std::chrono::system_clock::now());
}

long long TSRTimeTools::longLongValue(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long v = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        // Tested before the multiplication, so v never overflows: the largest v let through is
        // 922337203685477579, and ten times that plus 9 still fits. Longer numbers end at the
        // limit that matches their sign.
        if (v > (LLONG_MAX - 9) / 10) return negative ? LLONG_MIN : LLONG_MAX;
        v = v * 10 + (text[i] - '0');
    }
    return negative ? -v : v;
}

// The unit is the largest whole one that fits, rounded down: an age of 7500 seconds gives 7500 /
// 3600 = 2 and the "hours ago" key. Ages 0 and 1 share the singular key for seconds. From 604800
// seconds, seven days, the date is shown instead.
std::string TSRTimeTools::getTimeDescriptionByTimeStamp(long long seconds) {
    static KeptFormatter dateRow("MM/dd/yyyy");
    const long long d = ageOf(seconds);
    if (d < 60) return countWithKey(d, d <= 1 ? "second ago" : "seconds ago");
    if (d < 3600) {
        const long long n = d / 60;
        return countWithKey(n, n == 1 ? "minute ago" : "minutes ago");
    }
    if (d < 86400) {
        const long long n = d / 3600;
        return countWithKey(n, n == 1 ? "hour ago" : "hours ago");
    }
    if (d < 604800) {
        const long long n = d / 86400;
        return countWithKey(n, n == 1 ? "day ago" : "days ago");
    }
    return dateRow.format(toUDate(seconds));
}

std::string TSRTimeTools::getTimeDemoDescriptionByTimeStamp(long long seconds) {
    static KeptFormatter dateRow(kDateOnly);
    const long long d = ageOf(seconds);
    // The blank before the unit is left out for 0 and 1 second only.
    if (d < 60) return std::to_string(d) + (d <= 1 ? "秒前" : " 秒前");
    if (d < 3600) return std::to_string(d / 60) + " 分钟前";
    if (d < 86400) return std::to_string(d / 3600) + " 小时前";
    if (d < 604800) return std::to_string(d / 86400) + " 天前";
    return dateRow.format(toUDate(seconds));
}

std::string TSRTimeTools::getTimeDescriptionByTimeStampV2(const std::string& secondsText) {
    static KeptFormatter dateRow(kDateOnly);
    const long long seconds = longLongValue(secondsText);
    const long long d = ageOf(seconds);
    if (d < 60) return "刚刚";
    if (d < 3600) return std::to_string(d / 60) + "分钟前";
    if (d < 86400) return std::to_string(d / 3600) + "小时前";
    // Chosen by age alone, 86400 to 172799 seconds; DateYH::isYesterday compares calendar days
    // instead.
    if (d < 172800) return "昨天 " + getHoursAndMinuteStrFromTimeStamp(seconds);
    return dateRow.format(toUDate(seconds));
}

std::string TSRTimeTools::getTimeDescriptionByDateAndtime(const std::optional<std::string>& dateAndTime) {
    // A text that does not parse arrives as second 0, so it is described as a time in 1970 and not
    // reported as an error.
    return getTimeDescriptionByTimeStamp(changeDateAndTimeToTimeStamp(dateAndTime));
}

std::string TSRTimeTools::getTimeDemoDescriptionByDateAndtime(const std::optional<std::string>& dateAndTime) {
    return getTimeDemoDescriptionByTimeStamp(changeDateAndTimeToTimeStamp(dateAndTime));
}

std::string TSRTimeTools::getTimeDemoDescriptionByDatetime(const std::string& seconds) {
    return getTimeDescriptionByTimeStamp(longLongValue(seconds));
}

std::string TSRTimeTools::getDateAndTimeStrFromTimeStamp(long long seconds) {
    return format(kDateAndTime, toUDate(seconds));
}

std::string TSRTimeTools::getDateStrFromTimeStamp(long long seconds) { return format(kDateOnly, toUDate(seconds)); }

std::string TSRTimeTools::getHoursAndMinuteStrFromTimeStamp(long long seconds) {
    return format("HH:mm", toUDate(seconds));
}

std::string TSRTimeTools::getStandardDateAndTimeStrFromTimeStampStr(const std::string& seconds) {
    return format(kDateAndTime, toUDate(longLongValue(seconds)));
}

std::string TSRTimeTools::getStandardDateStrFromTimeStampStr(const std::string& seconds) {
    return format(kDateOnly, toUDate(longLongValue(seconds)));
}

std::string TSRTimeTools::getStandardDateStr3FromTimeStampStr(const std::string& seconds) {
    return format("yyyy-MM-dd HH:mm", toUDate(longLongValue(seconds)));
}

std::string TSRTimeTools::getChineseStandardDateAndTimeStrFromTimeStampStr(const std::string& seconds) {
    // ICU treats only ASCII letters as pattern fields, so the Chinese characters stand for
    // themselves without quotes.
    return format("yy年MM月dd日 HH:mm", toUDate(longLongValue(seconds)));
}

std::string TSRTimeTools::getChineseFullDateAndTimeStrFromTimeStampStr(const std::string& seconds) {
    return format("yyyy年MM月dd日HH:mm:ss", toUDate(longLongValue(seconds)));
}

std::string TSRTimeTools::getChineseDateStrFromTimeStampStr(const std::string& seconds) {
    return format("yyyy年MM月dd日", toUDate(longLongValue(seconds)));
}

std::string TSRTimeTools::getCurrentDateTimeOfStandardFormat() { return format(kDateAndTime, toUDate(now())); }

std::string TSRTimeTools::getCurrentDateStrStandardFormat() { return format(kDateOnly, toUDate(now())); }

long long TSRTimeTools::changeDateAndTimeToTimeStamp(const std::optional<std::string>& dateAndTime) {
    const std::string text = dateAndTime.value_or("1990-01-01 01:01:01");
    platform::logLine("time", "the timeStr is " + text);
    auto d = parse(kDateAndTime, text);
    if (!d) return 0;
    // From milliseconds back to seconds. The 0 returned above for a failed parse looks the same as
    // a real time at the epoch, so callers cannot tell them apart.
    return static_cast<long long>(std::trunc(*d / 1000.0));
}

std::string TSRTimeTools::getTimeStampStrFromDate(Date date) {
    return fmt::format("{:f}", platform::unixSeconds(date));
}

std::string TSRTimeTools::getTimeStampStrFromDateStr(const std::optional<std::string>& date) {
    auto d = parse(kDateOnly, date.value_or("1990-01-01"));
    // The format writes six decimals: midnight at second 86400 becomes "86400.000000", and a text
    // that does not parse "0.000000".
    return fmt::format("{:f}", d ? *d / 1000.0 : 0.0);
}

TSRTimeTools::Date TSRTimeTools::getDateObjectByDateAndTimeStr(const std::optional<std::string>& dateAndTime) {
    // Gives the epoch for a text that does not parse, while getDateObjectByDateStr returns
    // nullopt.
    return platform::fromUnixSeconds(static_cast<double>(changeDateAndTimeToTimeStamp(dateAndTime)));
}

std::optional<TSRTimeTools::Date> TSRTimeTools::getDateObjectByDateStr(const std::optional<std::string>& date) {
    auto d = parse(kDateOnly, date.value_or("1990-01-01"));
    if (!d) return std::nullopt;
    return platform::fromUnixSeconds(*d / 1000.0);
}

TSRTimeTools::Date TSRTimeTools::getDateObjectByTimeStampStr(const std::string& seconds) {
    return platform::fromUnixSeconds(static_cast<double>(longLongValue(seconds)));
}

std::string TSRTimeTools::getGardenMatureTimeDescriptionByTimeStampStr(const std::string& secondsText) {
    static KeptFormatter dateRow(kDateOnly);
    const long long ripe = longLongValue(secondsText);
    long long nowS = nowSeconds();
    // The server's time as the ripeness list last reported it: a snapshot, so the countdown
    // stands still until the list is loaded again.
    if (auto server = platform::UserDefaults::standard().string(kGardenServerTime); server && !server->empty()) {
        nowS = longLongValue(*server);
    }
    // Both times are whole seconds. With 150 left the text is 2 minutes, with 7300 left 2 hours; 0
    // to 59 seconds show as 1 minute, so the countdown never reads zero. From a full day on, the
    // date of ripeness itself is shown.
    const long long left = ripe - nowS;
    if (left < 0) return "(已成熟)";
    if (left < 60) return "1分钟";
    if (left < 3600) return std::to_string(left / 60) + "分钟";
    if (left < 86400) return std::to_string(left / 3600) + "小时";
    return dateRow.format(toUDate(ripe));
}

namespace {

// Made for comparing days. The month is ICU's, counted from 0, so it is not fit for display as it
// stands.
struct YMD {
    int32_t year, month, day;
    bool operator==(const YMD&) const = default;
};

// Splits a time into its calendar day in the device's zone. ICU counts years within an era, so
// years BC are negated to keep them apart from the same number AD. The offset is added as calendar
// days, which carries over month ends: 1 March 2024 less one day is 29 February.
YMD ymdOf(UDate when, int dayOffset = 0) {
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar cal(deviceZone(), status);
    cal.setTime(when, status);
    if (dayOffset != 0) cal.add(UCAL_DATE, dayOffset, status);
    return {cal.get(UCAL_YEAR, status) * (cal.get(UCAL_ERA, status) == 0 ? -1 : 1), cal.get(UCAL_MONTH, status),
            cal.get(UCAL_DATE, status)};
}

}  // namespace

bool DateYH::isToday(platform::SystemTime date) { return ymdOf(toUDate(date)) == ymdOf(toUDate(TSRTimeTools::now())); }

bool DateYH::isYesterday(platform::SystemTime date) {
    // Steps back one calendar day and not 86400 seconds, so days of 23 or 25 hours at a clock
    // change still compare correctly.
    return ymdOf(toUDate(date)) == ymdOf(toUDate(TSRTimeTools::now()), -1);
}

bool DateYH::isThisYear(platform::SystemTime date) {
    return ymdOf(toUDate(date)).year == ymdOf(toUDate(TSRTimeTools::now())).year;
}

// Today's dates are worded by elapsed time, others by pattern. A time later today has a negative
// or zero delta, fails both tests and reads as just now. Yesterday is tested before the year, so
// on 1 January the day before still counts as yesterday.
std::string DateYH::relativeDescription(platform::SystemTime date) {
    if (isToday(date)) {
        const auto delta = deltaWithNow(date);
        if (delta.hour >= 1) return fmt::format("{}小时前", delta.hour);
        if (delta.minute >= 1) return fmt::format("{}分钟前", delta.minute);
        return "刚刚";
    }
    // A new formatter each time: the device's time zone may have changed meanwhile.
    const char* pattern = isYesterday(date) ? "昨天 HH:mm" : isThisYear(date) ? "MM-dd HH:mm" : "yyyy-MM-dd HH:mm";
    return platform::DateFormatter(pattern, "en_US").format(date);
}

DateYH::Delta DateYH::deltaWithNow(platform::SystemTime date) {
    // The cast drops fractions towards zero. A difference of 3725 seconds splits into 1 hour, 2
    // minutes and 5 seconds; for a future date no part is positive.
    const auto diff = std::chrono::duration_cast<std::chrono::seconds>(TSRTimeTools::now() - date).count();
    Delta d;
    d.hour = diff / 3600;
    d.minute = (diff % 3600) / 60;
    d.second = diff % 60;
    return d;
}
