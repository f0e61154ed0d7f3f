/*
 * Checks date formatting, parsing and calendar arithmetic against one fixed instant, kT, whose
 * wall-clock reading is known in several time zones. The fixture sets the device's zone and locale
 * before each test and resets them afterwards, because calls that name no zone or locale depend on
 * them. Some tests change these settings midway to show that existing formatters and kept results
 * follow. Tests that need a known present set the fixture's clock instead of reading the real one.
 */
#include "platform/foundation/Dates.h"
#include "platform/testing/MainLoopTest.h"

#include <thread>
#include <tuple>

using namespace platform;
using dates::Unit;

namespace {

// Pins the device time zone and locale for each test.
class DatesTest : public platform::testing::MainLoopTest {
protected:
    DatesTest() {
        EXPECT_TRUE(dates::setDeviceTimeZone("Asia/Shanghai"));
        dates::setDeviceLocale("zh_CN");
    }
    // The settings belong to the dates namespace, not to the fixture, so without this reset a
    // test's zone and locale would carry over into whatever runs next.
    ~DatesTest() override {
        dates::setDeviceTimeZone("");
        dates::setDeviceLocale("");
    }
    // 2015-03-04 05:06:07 UTC, a Wednesday: 13:06:07 in Shanghai.
    const SystemTime kT = fromUnixSeconds(1425445567);
};

TEST_F(DatesTest, FormatsThePatternsInUse) {
    struct Case {
        const char* pattern;
        const char* expected;
    };
    // Characters such as 年 and 昨天 are not pattern letters and pass through unchanged. With h, hour
    // 13 becomes an unpadded 1; the words 下午 and 星期三 come from the zh_CN locale.
    const Case cases[] = {
        {"yyyy-MM-dd HH:mm:ss", "2015-03-04 13:06:07"},
        {"yyyy-MM-dd", "2015-03-04"},
        {"HH:mm", "13:06"},
        {"MM/dd/yyyy", "03/04/2015"},
        {"yyyy-MM-dd HH:mm", "2015-03-04 13:06"},
        {"yy年MM月dd日 HH:mm", "15年03月04日 13:06"},
        {"MM-dd HH:mm", "03-04 13:06"},
        {"昨天 HH:mm", "昨天 13:06"},
        {"MM月 dd日", "03月 04日"},
        {"yyyyMMddHHmmss", "20150304130607"},
        {"yyyy年MM月dd日HH:mm:ss", "2015年03月04日13:06:07"},
        {"ah:mm", "下午1:06"},
        {"EEEE", "星期三"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(DateFormatter::format(kT, c.pattern), c.expected);
    }
    // The explicit locale replaces the device's zh_CN, but the zone is still the device's, hence
    // +0800. Setting UTC on the same formatter then moves the hour from 13 to 05.
    DateFormatter english("EEE MMM dd HH:mm:ss Z yyyy", "en_US");
    EXPECT_EQ(english.format(kT), "Wed Mar 04 13:06:07 +0800 2015");
    english.setTimeZone("UTC");
    EXPECT_EQ(english.format(kT), "Wed Mar 04 05:06:07 +0000 2015");
}

TEST_F(DatesTest, CalendarYearAndWeekYearDifferAtTheYearsEnd) {
    // This Tuesday lies in the week that holds 1 January 2015. YYYY is the year of the week, so it
    // gives 2015 where yyyy gives 2014; using it with MM-dd shows a date a year ahead.
    const SystemTime dec30 = dates::date({.year = 2014, .month = 12, .day = 30, .hour = 12});
    EXPECT_EQ(DateFormatter::format(dec30, "yyyy-MM-dd"), "2014-12-30");
    EXPECT_EQ(DateFormatter::format(dec30, "YYYY-MM-dd"), "2015-12-30");
}

TEST_F(DatesTest, ParsesStrictlyWithAFailureSignal) {
    EXPECT_EQ(DateFormatter::parse("2015-03-04 13:06:07", "yyyy-MM-dd HH:mm:ss"), kT);
    EXPECT_EQ(DateFormatter::parse("2015-03-04", "yyyy-MM-dd"), dates::startOfDay(kT));
    // In turn: no time part, a month out of range, text left over after a full match, empty input
    // and a word. Each must give nullopt, not a partly parsed or rolled-over date.
    const char* bad[] = {"2015-03-04", "2015-13-04 10:00:00", "2015-03-04 10:00:00 extra", "", "yesterday"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_EQ(DateFormatter::parse(text, "yyyy-MM-dd HH:mm:ss"), std::nullopt);
    }
    DateFormatter weibo("EEE MMM dd HH:mm:ss Z yyyy", "en_US_POSIX");
    // The offset in the text decides the instant. Read in the device's zone instead, 05:06:07
    // would come out eight hours earlier.
    EXPECT_EQ(weibo.parse("Wed Mar 04 05:06:07 +0000 2015"), kT);
}

TEST_F(DatesTest, TwoDigitYearsParseNearTheClocksNow) {
    // Two digits leave the century open, so the result depends on the present; setting the clock
    // keeps it the same whenever the test runs.
    clock_.setWallNow(fromUnixSeconds(1425445567));   // 2015
    auto parsed = DateFormatter::parse("15年03月04日 13:06", "yy年MM月dd日 HH:mm");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(dates::components(*parsed).year, 2015);
}

TEST_F(DatesTest, FormattersFollowTheDeviceTimeZoneUnlessPinned) {
    DateFormatter device("HH:mm");
    DateFormatter pinned("HH:mm", {}, "UTC");
    EXPECT_EQ(device.format(kT), "13:06");
    ASSERT_TRUE(dates::setDeviceTimeZone("America/New_York"));
    EXPECT_EQ(device.format(kT), "00:06");
    EXPECT_EQ(pinned.format(kT), "05:06");
    // An unknown zone name is refused and the zone set before it stays in force.
    EXPECT_FALSE(dates::setDeviceTimeZone("Mars/Olympus"));
    EXPECT_EQ(dates::deviceTimeZone(), "America/New_York");
}

// The one-off formatting, the calendars and the hour pattern are kept between calls; they still
// follow the device's time zone and locale when those change.
TEST_F(DatesTest, KeptFormattersAndCalendarsFollowTheDeviceSettings) {
    // Gathers a one-off format, the hour, the start of the day and whether the locale's hour
    // pattern is a 12-hour one, so that one comparison catches a stale value in any of them.
    auto read = [&] {
        const auto hourPattern = DateFormatter::patternFromTemplate("j").value_or("");
        return std::make_tuple(DateFormatter::format(kT, "ah:mm"), dates::components(kT).hour,
                               unixSeconds(dates::startOfDay(kT)), hourPattern.find('h') != std::string::npos);
    };
    // Midnight of 2015-03-04 in Shanghai, and in New York.
    const double shanghaiMidnight = 1425398400;
    const double newYorkMidnight = 1425445200;
    EXPECT_EQ(read(), std::make_tuple(std::string("下午1:06"), 13, shanghaiMidnight, false));
    ASSERT_TRUE(dates::setDeviceTimeZone("America/New_York"));
    // New York is five hours behind UTC here, so kT is 00:06:07 there, and h writes hour 0 as 12.
    // The locale has not changed, so the wording stays Chinese and the pattern stays 24-hour.
    EXPECT_EQ(read(), std::make_tuple(std::string("上午12:06"), 0, newYorkMidnight, false));
    dates::setDeviceLocale("en_US");
    EXPECT_EQ(read(), std::make_tuple(std::string("AM12:06"), 0, newYorkMidnight, true));
    // The pattern has no seconds, so they parse as zero, seven seconds before kT. This holds only
    // if parsing uses New York too.
    EXPECT_EQ(DateFormatter::parse("2015-03-04 00:06", "yyyy-MM-dd HH:mm"), kT - std::chrono::seconds(7));
    ASSERT_TRUE(dates::setDeviceTimeZone("Asia/Shanghai"));
    dates::setDeviceLocale("zh_CN");
    EXPECT_EQ(read(), std::make_tuple(std::string("下午1:06"), 13, shanghaiMidnight, false));
}

TEST_F(DatesTest, ComponentsInTheDeviceTimeZone) {
    const dates::Components c = dates::components(kT);
    EXPECT_EQ(c.year, 2015);
    EXPECT_EQ(c.month, 3);
    EXPECT_EQ(c.day, 4);
    EXPECT_EQ(c.hour, 13);
    EXPECT_EQ(c.minute, 6);
    EXPECT_EQ(c.second, 7);
    EXPECT_EQ(c.weekday, 4);   // Sunday is 1
    // The 4th falls within the first seven days, so it is the first Wednesday of the month.
    EXPECT_EQ(c.weekdayOrdinal, 1);
    EXPECT_EQ(dates::components(kT, "UTC").hour, 5);
    EXPECT_EQ(dates::date(c), kT);
    // Out-of-range fields roll over.
    EXPECT_EQ(dates::components(dates::date({.year = 2015, .month = 13, .day = 1})).year, 2016);
}

TEST_F(DatesTest, DifferencesLetHoursPassTwentyThree) {
    const SystemTime later = kT + std::chrono::hours(30) + std::chrono::minutes(5) + std::chrono::seconds(9);
    struct Case {
        const char* name;
        SystemTime from, to;
        Unit units;
        dates::Components expected;
    };
    // The largest unit asked for takes the overflow: 30 h 5 min 9 s stays 30 hours, or becomes 1
    // day 6 hours once days are included. Anything below the smallest unit is dropped, so minutes
    // alone give 1805, and a backwards span makes the fields negative.
    const Case cases[] = {
        {"hours only", kT, later, Unit::Hour | Unit::Minute | Unit::Second, {.hour = 30, .minute = 5, .second = 9}},
        {"days too", kT, later, Unit::Day | Unit::Hour | Unit::Minute, {.day = 1, .hour = 6, .minute = 5}},
        {"backwards", later, kT, Unit::Hour | Unit::Minute, {.hour = -30, .minute = -5}},
        {"months", kT, dates::adding(kT, Unit::Month, 14), Unit::Year | Unit::Month | Unit::Day, {.year = 1, .month = 2}},
        {"minutes only", kT, later, Unit::Minute, {.minute = 30 * 60 + 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dates::difference(c.from, c.to, c.units), c.expected);
    }
}

TEST_F(DatesTest, StartOfDayAddingAndSameDay) {
    const SystemTime start = dates::startOfDay(kT);
    EXPECT_EQ(DateFormatter::format(start, "yyyy-MM-dd HH:mm:ss"), "2015-03-04 00:00:00");
    EXPECT_EQ(dates::startOfDay(kT, "UTC"), fromUnixSeconds(1425427200));
    const SystemTime yesterday = dates::adding(kT, Unit::Day, -1);
    EXPECT_EQ(DateFormatter::format(yesterday, "MM-dd HH:mm"), "03-03 13:06");
    EXPECT_TRUE(dates::isSameDay(kT, start));
    EXPECT_FALSE(dates::isSameDay(kT, yesterday));
    // 23:30 in Shanghai is the next day in UTC+8 terms only.
    const SystemTime lateUtc = fromUnixSeconds(1425511800);   // 2015-03-04 23:30 UTC
    // In Shanghai this instant is already 07:30 on the 5th, while kT is on the 4th; in UTC both
    // fall on the 4th.
    EXPECT_FALSE(dates::isSameDay(kT, lateUtc));
    EXPECT_TRUE(dates::isSameDay(kT, lateUtc, "UTC"));
    // Across a daylight-saving change a calendar day is 23 hours long.
    const SystemTime beforeSpring = dates::date({.year = 2015, .month = 3, .day = 7, .hour = 12}, "America/New_York");
    // Noon to noon over the night of 8 March, when New York's clocks skip an hour. Adding a day
    // keeps the wall-clock time, not a span of 24 hours.
    EXPECT_EQ(dates::adding(beforeSpring, Unit::Day, 1, "America/New_York") - beforeSpring, std::chrono::hours(23));
}

TEST_F(DatesTest, NowComesFromTheMainLoopsClock) {
    clock_.setWallNow(kT);
    EXPECT_EQ(dates::now(), kT);
    advance(90);
    EXPECT_EQ(dates::now(), kT + std::chrono::seconds(90));
}

TEST_F(DatesTest, PatternsFromTemplatesPerLocale) {
    auto zh = DateFormatter::patternFromTemplate("j", "zh_CN");
    auto en = DateFormatter::patternFromTemplate("j", "en_US");
    ASSERT_TRUE(zh);
    ASSERT_TRUE(en);
    EXPECT_NE(zh->find('H'), std::string::npos);   // 24-hour
    EXPECT_NE(en->find('h'), std::string::npos);   // 12-hour
}

TEST_F(DatesTest, OneFormatterFromSeveralThreads) {
    DateFormatter shared("yyyy-MM-dd HH:mm:ss");
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                // Each thread has its own range of times (0 to 199 s after kT, 1000 to 1199 s and
                // so on), so state leaking between threads would give a wrong time and be counted.
                // Whole seconds survive the round trip, as the pattern has no fractions.
                SystemTime when = kT + std::chrono::seconds(t * 1000 + i);
                if (shared.parse(shared.format(when)) != when) ++wrong;
            }
        });
    }
    // The threads use shared and wrong by reference, so they must finish before the count is read
    // and those locals go away.
    for (auto& th : threads) th.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
