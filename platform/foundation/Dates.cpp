/*
 * Does calendar arithmetic, date formatting and date parsing on ICU, with process-wide device
 * settings standing in wherever a caller passes an empty zone or locale. The functions in dates
 * turn an instant into milliseconds, set a calendar copied from a small cache, and convert the
 * answer back. DateFormatter builds its ICU formatter on first use and rebuilds it when the
 * effective pattern or locale changes, so new device settings show at the next call. The settings,
 * the caches and each formatter have their own mutex.
 */
#include "platform/foundation/Dates.h"

#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"

#include <unicode/calendar.h>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <map>
#include <mutex>
#include <utility>

namespace platform {

namespace {

constexpr const char* kDefaultLocale = "zh_CN";

struct DeviceSettings {
    std::mutex mutex;
    std::string zone;   // empty: the system's
    std::string locale = kDefaultLocale;
};

// The reset function restores the fields in place and under the lock, because the static reference
// goes on pointing at the same object.
DeviceSettings& device() {
    static DeviceSettings& kept =
        ProcessState::keep("foundation.deviceDates", new DeviceSettings, [](DeviceSettings& d) {
            std::lock_guard l(d.mutex);
            d.zone.clear();
            d.locale = kDefaultLocale;
        });
    return kept;
}

icu::UnicodeString unicode(std::string_view s) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), int32_t(s.size())));
}

std::string utf8(const icu::UnicodeString& s) {
    std::string out;
    return s.toUTF8String(out);
}

// The result is never empty: UTC stands in when ICU cannot name the host's zone. ensure() depends
// on this, since it takes an empty builtZone to mean that no zone is set yet.
std::string systemZone() {
    std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
    icu::UnicodeString id;
    if (host) host->getID(id);
    std::string zone = utf8(id);
    return zone.empty() || zone == "Etc/Unknown" ? "UTC" : zone;
}

// ICU's createTimeZone() does not fail on an unknown id but returns a zone that behaves like GMT,
// so an id has to be checked through its canonical form first.
bool isKnownZone(const std::string& id) {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString canonical;
    UBool isSystem = false;
    icu::TimeZone::getCanonicalID(unicode(id), canonical, isSystem, status);
    return U_SUCCESS(status) && !canonical.isEmpty() && canonical != icu::UnicodeString(u"Etc/Unknown");
}

// The caller owns the result; both users hand it straight to an ICU object that adopts it.
icu::TimeZone* createZone(const std::string& id) {
    return icu::TimeZone::createTimeZone(unicode(id.empty() ? dates::deviceTimeZone() : id));
}

icu::Locale localeFor(const std::string& id) {
    // The conditional yields a temporary string in either case, and binding it to a const
    // reference keeps it alive to the end of the function.
    const std::string& name = id.empty() ? dates::deviceLocale() : id;
    // A hyphen marks a language tag such as zh-Hans-CN, while zh_CN goes directly to
    // createFromName(). A tag ICU rejects falls through to it as well.
    if (name.find('-') != std::string::npos) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale tagged = icu::Locale::forLanguageTag(name, status);
        if (U_SUCCESS(status)) return tagged;
    }
    return icu::Locale::createFromName(name.c_str());
}

// UDate is a double counting milliseconds since the Unix epoch, so 1.5 seconds becomes 1500.
UDate toUDate(SystemTime t) {
    return std::chrono::duration<double, std::milli>(t.time_since_epoch()).count();
}

SystemTime fromUDate(UDate ms) {
    return SystemTime(std::chrono::duration_cast<Duration>(std::chrono::duration<double, std::milli>(ms)));
}

// A calendar in the zone (empty: the device's) and the device locale, set to `t`. Calendars are
// copied from one kept per zone and locale: making one reads the zone's rules and the locale's
// week data, which costs far more than a copy.
std::unique_ptr<icu::Calendar> calendarAt(SystemTime t, const std::string& zone) {
    static std::mutex mutex;
    static std::map<std::pair<std::string, std::string>, std::unique_ptr<icu::Calendar>> kept;
    constexpr std::size_t kKeptCalendars = 16;
    // The settings are resolved to actual names before they become the key, so a change of device
    // zone or locale selects another entry instead of reusing a stale one.
    auto key = std::make_pair(zone.empty() ? dates::deviceTimeZone() : zone, dates::deviceLocale());
    std::unique_ptr<icu::Calendar> calendar;
    {
        std::lock_guard l(mutex);
        // Callers change the calendar they receive, so the kept one is cloned under the lock and
        // never handed out.
        if (auto it = kept.find(key); it != kept.end()) calendar.reset(it->second->clone());
    }
    UErrorCode status = U_ZERO_ERROR;
    if (!calendar) {
        calendar = std::make_unique<icu::GregorianCalendar>(createZone(key.first), localeFor(key.second), status);
        std::lock_guard l(mutex);
        // A full cache is emptied whole. If another thread has stored the same key meanwhile,
        // emplace() leaves that entry alone and this call still uses its own calendar.
        if (kept.size() >= kKeptCalendars) kept.clear();
        kept.emplace(std::move(key), calendar->clone());
    }
    calendar->setTime(toUDate(t), status);
    return calendar;
}

UCalendarDateFields fieldOf(dates::Unit unit) {
    switch (unit) {
        case dates::Unit::Year: return UCAL_YEAR;
        case dates::Unit::Month: return UCAL_MONTH;
        case dates::Unit::Day: return UCAL_DATE;
        case dates::Unit::Hour: return UCAL_HOUR_OF_DAY;
        case dates::Unit::Minute: return UCAL_MINUTE;
        case dates::Unit::Second: return UCAL_SECOND;
        case dates::Unit::WeekOfYear: return UCAL_WEEK_OF_YEAR;
        case dates::Unit::Weekday: return UCAL_DAY_OF_WEEK;
        case dates::Unit::WeekdayOrdinal: return UCAL_DAY_OF_WEEK_IN_MONTH;
    }
    return UCAL_SECOND;
}

}  // namespace

namespace dates {

std::string deviceTimeZone() {
    auto& d = device();
    std::lock_guard l(d.mutex);
    // The host's zone is looked up on first need and then remembered, so a later change on the
    // host is noticed only after the setting is cleared.
    if (d.zone.empty()) d.zone = systemZone();
    return d.zone;
}

// An empty id goes back to the host's zone. An unknown id returns false and leaves the current
// setting as it was.
bool setDeviceTimeZone(const std::string& id) {
    auto& d = device();
    if (id.empty()) {
        std::lock_guard l(d.mutex);
        d.zone.clear();
        return true;
    }
    if (!isKnownZone(id)) return false;
    std::lock_guard l(d.mutex);
    d.zone = id;
    return true;
}

std::string deviceLocale() {
    auto& d = device();
    std::lock_guard l(d.mutex);
    return d.locale;
}

void setDeviceLocale(const std::string& id) {
    auto& d = device();
    std::lock_guard l(d.mutex);
    d.locale = id.empty() ? kDefaultLocale : id;
}

SystemTime now() {
    // With a main run loop present, time comes from its clock, so a virtual clock also governs the
    // dates computed here.
    if (RunLoop* loop = RunLoop::mainIfAny()) return loop->clock().wallNow();
    return std::chrono::time_point_cast<Duration>(std::chrono::system_clock::now());
}

Components components(SystemTime t, const std::string& timeZone) {
    auto cal = calendarAt(t, timeZone);
    UErrorCode status = U_ZERO_ERROR;
    Components c;
    c.year = cal->get(UCAL_YEAR, status);
    // Era 0 is BC, where ICU counts years upwards into the past: 1 BC becomes 0 and 2 BC becomes
    // -1, giving one continuous scale.
    if (cal->get(UCAL_ERA, status) == 0) c.year = 1 - c.year;   // years before 1 AD count down
    // ICU numbers months from 0 but weekdays from 1 for Sunday, so only the month is shifted.
    c.month = cal->get(UCAL_MONTH, status) + 1;
    c.day = cal->get(UCAL_DATE, status);
    c.hour = cal->get(UCAL_HOUR_OF_DAY, status);
    c.minute = cal->get(UCAL_MINUTE, status);
    c.second = cal->get(UCAL_SECOND, status);
    c.weekday = cal->get(UCAL_DAY_OF_WEEK, status);
    c.weekdayOrdinal = cal->get(UCAL_DAY_OF_WEEK_IN_MONTH, status);
    c.weekOfYear = cal->get(UCAL_WEEK_OF_YEAR, status);
    return c;
}

// Splits the span over the requested units only. From 15 January to 20 March 2024, Month with Day
// gives 2 and 5, while Day alone gives 65. Fields not requested keep their defaults, and counts
// are negative when the target is earlier.
Components difference(SystemTime from, SystemTime to, Unit units, const std::string& timeZone) {
    auto cal = calendarAt(from, timeZone);
    const UDate target = toUDate(to);
    Components c;
    struct Step {
        Unit unit;
        int Components::*field;
    };
    // The order matters: fieldDifference() moves the calendar forward by what it counted, so each
    // smaller unit measures only the remainder left by the larger ones.
    static constexpr Step kSteps[] = {
        {Unit::Year, &Components::year},     {Unit::Month, &Components::month}, {Unit::WeekOfYear, &Components::weekOfYear},
        {Unit::Day, &Components::day},       {Unit::Hour, &Components::hour},   {Unit::Minute, &Components::minute},
        {Unit::Second, &Components::second},
    };
    for (const auto& step : kSteps) {
        if (!has(units, step.unit)) continue;
        UErrorCode status = U_ZERO_ERROR;
        int32_t n = cal->fieldDifference(target, fieldOf(step.unit), status);
        if (U_SUCCESS(status)) c.*step.field = n;
    }
    return c;
}

SystemTime date(const Components& c, const std::string& timeZone) {
    auto cal = calendarAt(SystemTime{}, timeZone);
    // Clearing removes the starting instant, including its milliseconds, which set() does not
    // cover.
    cal->clear();
    // The weekday and week fields of c are not used. The calendar is lenient, so out-of-range
    // values carry over: 30 February 2024 becomes 1 March.
    cal->set(c.year, c.month - 1, c.day, c.hour, c.minute, c.second);
    UErrorCode status = U_ZERO_ERROR;
    return fromUDate(cal->getTime(status));
}

SystemTime startOfDay(SystemTime t, const std::string& timeZone) {
    auto cal = calendarAt(t, timeZone);
    cal->set(UCAL_HOUR_OF_DAY, 0);
    cal->set(UCAL_MINUTE, 0);
    cal->set(UCAL_SECOND, 0);
    // Without this the result would keep the milliseconds of t, and two instants of one day would
    // give different starts.
    cal->set(UCAL_MILLISECOND, 0);
    UErrorCode status = U_ZERO_ERROR;
    return fromUDate(cal->getTime(status));
}

// The calendar supplies the length of the step, which depends on the date and zone. One month
// after 31 January 2024 is 29 February, as ICU pins the day to the shorter month. On failure t
// comes back unchanged.
SystemTime adding(SystemTime t, Unit unit, int amount, const std::string& timeZone) {
    auto cal = calendarAt(t, timeZone);
    UErrorCode status = U_ZERO_ERROR;
    const UDate before = cal->getTime(status);
    cal->add(fieldOf(unit), amount, status);
    const UDate after = cal->getTime(status);
    if (U_FAILURE(status)) return t;
    // Keep the sub-millisecond part the calendar does not carry.
    return t + std::chrono::duration_cast<Duration>(std::chrono::duration<double, std::milli>(after - before));
}

// The answer depends on the zone: 15:00 and 17:00 UTC share a day in UTC but not in Asia/Shanghai,
// where they are 23:00 and 01:00.
bool isSameDay(SystemTime a, SystemTime b, const std::string& timeZone) {
    Components x = components(a, timeZone);
    Components y = components(b, timeZone);
    return x.year == y.year && x.month == y.month && x.day == y.day;
}

}  // namespace dates

struct DateFormatter::Impl {
    std::mutex m;
    std::unique_ptr<icu::SimpleDateFormat> formatter;
    std::string builtPattern;
    std::string builtLocale;
    std::string builtZone;
    bool built = false;

    // The ICU formatter for the current pattern and (possibly device) settings; nullptr when the
    // pattern does not compile.
    icu::SimpleDateFormat* ensure(const std::string& pattern, const std::string& locale, const std::string& zone) {
        const std::string wantLocale = locale.empty() ? dates::deviceLocale() : locale;
        const std::string wantZone = zone.empty() ? dates::deviceTimeZone() : zone;
        // The flag is set before compiling, so a pattern that fails is tried once and then
        // answered with nullptr until the pattern or locale changes.
        if (!built || pattern != builtPattern || wantLocale != builtLocale) {
            built = true;
            builtPattern = pattern;
            builtLocale = wantLocale;
            // A new formatter starts with ICU's default zone, so forgetting the old name forces
            // the zone to be applied below.
            builtZone.clear();
            UErrorCode status = U_ZERO_ERROR;
            const icu::Locale loc = localeFor(wantLocale);
            formatter = std::make_unique<icu::SimpleDateFormat>(unicode(pattern), loc, status);
            if (U_FAILURE(status)) {
                formatter.reset();
                return nullptr;
            }
            // A Gregorian calendar is set explicitly because some locales default to another one,
            // such as the Buddhist calendar for th_TH, whose years differ. Leniency is stored in
            // the calendar, so it is switched off after this.
            formatter->adoptCalendar(new icu::GregorianCalendar(loc, status));
            formatter->setLenient(false);
        }
        if (!formatter) return nullptr;
        // A change of zone alone is applied to the existing formatter, which avoids the costly
        // rebuild.
        if (wantZone != builtZone) {
            formatter->adoptTimeZone(createZone(wantZone));
            builtZone = wantZone;
        }
        return formatter.get();
    }
};

DateFormatter::DateFormatter(std::string pattern, std::string locale, std::string timeZone)
    : pattern_(std::move(pattern)), locale_(std::move(locale)), timeZone_(std::move(timeZone)),
      impl_(std::make_unique<Impl>()) {}

DateFormatter::~DateFormatter() = default;

// Only the text is stored; the next format() or parse() notices the difference and rebuilds.
void DateFormatter::setPattern(std::string pattern) {
    std::lock_guard l(impl_->m);
    pattern_ = std::move(pattern);
}

void DateFormatter::setTimeZone(std::string id) {
    std::lock_guard l(impl_->m);
    timeZone_ = std::move(id);
}

void DateFormatter::setLocale(std::string id) {
    std::lock_guard l(impl_->m);
    locale_ = std::move(id);
}

// The lock covers the ICU call too, as the formatter's calendar is changed while formatting. A
// pattern that does not compile gives an empty string.
std::string DateFormatter::format(SystemTime t) const {
    std::lock_guard l(impl_->m);
    icu::SimpleDateFormat* f = impl_->ensure(pattern_, locale_, timeZone_);
    if (!f) return {};
    icu::UnicodeString out;
    f->format(toUDate(t), out);
    return utf8(out);
}

std::optional<SystemTime> DateFormatter::parse(std::string_view text) const {
    std::lock_guard l(impl_->m);
    icu::SimpleDateFormat* f = impl_->ensure(pattern_, locale_, timeZone_);
    if (!f) return std::nullopt;
    // Two-digit years fall in the 100 years that start 80 years before now (the clock's now).
    UErrorCode status = U_ZERO_ERROR;
    {
        auto cal = calendarAt(dates::now(), timeZone_);
        // The window is set at each parse because it moves with the clock. In mid-2024 it starts
        // in mid-1944, so 50 reads as 1950 and 30 as 2030.
        cal->add(UCAL_YEAR, -80, status);
        f->set2DigitYearStart(cal->getTime(status), status);
    }
    const icu::UnicodeString input = unicode(text);
    icu::ParsePosition position(0);
    UDate when = f->parse(input, position);
    // ICU is content with a matching prefix, so the end position is checked as well: a full date
    // followed by a stray letter is refused.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) return std::nullopt;
    return fromUDate(when);
}

namespace {

// The one-off conveniences keep a formatter per pattern: making ICU's formatter costs far more
// than formatting, and a kept one still follows the device settings at each use.
constexpr std::size_t kKeptFormatters = 64;

// Sharing ownership lets a caller go on using a formatter after another thread has emptied the
// map.
std::shared_ptr<DateFormatter> keptFormatter(const std::string& pattern) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<DateFormatter>, std::less<>> kept;
    std::lock_guard l(mutex);
    if (auto it = kept.find(pattern); it != kept.end()) return it->second;
    if (kept.size() >= kKeptFormatters) kept.clear();
    auto formatter = std::make_shared<DateFormatter>(pattern);
    kept.emplace(pattern, formatter);
    return formatter;
}

}  // namespace

std::optional<std::string> DateFormatter::patternFromTemplate(const std::string& skeleton, const std::string& locale) {
    // A locale's best pattern for a skeleton is fixed data, and ICU takes a long while to load
    // the generator: each answer is remembered.
    static std::mutex mutex;
    static std::map<std::pair<std::string, std::string>, std::optional<std::string>> answers;
    auto key = std::make_pair(locale.empty() ? dates::deviceLocale() : locale, skeleton);
    {
        std::lock_guard l(mutex);
        if (auto it = answers.find(key); it != answers.end()) return it->second;
    }
    // The generator is loaded without the lock, so two threads may work out the same answer; the
    // second emplace() then changes nothing. Failures are remembered as nullopt too.
    std::optional<std::string> answer;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(localeFor(key.first), status));
    if (U_SUCCESS(status) && generator) {
        icu::UnicodeString best = generator->getBestPattern(unicode(skeleton), status);
        if (U_SUCCESS(status) && !best.isEmpty()) answer = utf8(best);
    }
    std::lock_guard l(mutex);
    if (answers.size() >= kKeptFormatters) answers.clear();
    answers.emplace(std::move(key), answer);
    return answer;
}

std::string DateFormatter::format(SystemTime t, const std::string& pattern) { return keptFormatter(pattern)->format(t); }

std::optional<SystemTime> DateFormatter::parse(std::string_view text, const std::string& pattern) {
    return keptFormatter(pattern)->parse(text);
}

}  // namespace platform
