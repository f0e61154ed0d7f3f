/*
 * Checks the texts, timestamps and calendar answers that TSRTimeTools and DateYH give for chosen
 * instants. The fixture fixes its clock before each test, so the age of an instant is a known
 * number and the expected text can be written out. Expected dates and times are China Standard
 * Time, eight hours ahead of UTC, and hold only if the code works in that zone.
 */
#include "CoreTest.h"

#include "core/DateYH.h"
#include "core/TSRTimeTools.h"

#include "platform/foundation/Log.h"

#include <string>

namespace {

// 2024-03-01 12:00:00 in China Standard Time.
constexpr long long kNow = 1709265600;

class TimeToolsTest : public CoreTest {
protected:
    // GoogleTest builds a new fixture for each test, so a clock moved by setNow is back at kNow in
    // the next one.
    TimeToolsTest() { clock_.setWallNow(platform::fromUnixSeconds(kNow)); }
    void setNow(long long seconds) { clock_.setWallNow(platform::fromUnixSeconds(static_cast<double>(seconds))); }
};

}  // namespace

// Units are rounded down: 3599 seconds is 3599 / 60 = 59 minutes. An instant ahead of the clock,
// age -10, reads as zero seconds. V2 looks at elapsed time before the calendar: at 86399 seconds
// the instant already lies on the previous day, yet the text is 23 hours, and it becomes yesterday
// at 86400.
TEST_F(TimeToolsTest, RelativeTextsPickTheirRowByAge) {
    struct Case {
        long long age;
        const char* english;
        const char* demo;
        const char* v2;
    };
    const Case cases[] = {
        {-10, "0 second ago", "0秒前", "刚刚"},
        {1, "1 second ago", "1秒前", "刚刚"},
        {2, "2 seconds ago", "2 秒前", "刚刚"},
        {59, "59 seconds ago", "59 秒前", "刚刚"},
        {60, "1 minute ago", "1 分钟前", "1分钟前"},
        {3599, "59 minutes ago", "59 分钟前", "59分钟前"},
        {3600, "1 hour ago", "1 小时前", "1小时前"},
        {86399, "23 hours ago", "23 小时前", "23小时前"},
        {86400, "1 day ago", "1 天前", "昨天 12:00"},
        {172800, "2 days ago", "2 天前", "2024-02-28"},
        {604799, "6 days ago", "6 天前", "2024-02-23"},
        {604800, "02/23/2024", "2024-02-23", "2024-02-23"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.age);
        const long long t = kNow - c.age;
        EXPECT_EQ(TSRTimeTools::getTimeDescriptionByTimeStamp(t), c.english);
        EXPECT_EQ(TSRTimeTools::getTimeDemoDescriptionByTimeStamp(t), c.demo);
        EXPECT_EQ(TSRTimeTools::getTimeDescriptionByTimeStampV2(std::to_string(t)), c.v2);
        // In spite of its name this one gives the English wording, not the demo column's.
        EXPECT_EQ(TSRTimeTools::getTimeDemoDescriptionByDatetime(std::to_string(t)), c.english);
    }
}

TEST_F(TimeToolsTest, RelativeTextsFromDateTexts) {
    EXPECT_EQ(TSRTimeTools::getTimeDescriptionByDateAndtime("2024-03-01 11:00:00"), "1 hour ago");
    EXPECT_EQ(TSRTimeTools::getTimeDemoDescriptionByDateAndtime("2024-03-01 11:58:00"), "2 分钟前");
}

TEST_F(TimeToolsTest, FixedPatternsUseTheCalendarYearInTheDeviceZone) {
    // 2024-12-30 10:00:00 CST: the week-based year would already be 2025.
    const long long t = 1735524000;
    const std::string s = std::to_string(t);
    EXPECT_EQ(TSRTimeTools::getDateAndTimeStrFromTimeStamp(t), "2024-12-30 10:00:00");
    EXPECT_EQ(TSRTimeTools::getDateStrFromTimeStamp(t), "2024-12-30");
    EXPECT_EQ(TSRTimeTools::getHoursAndMinuteStrFromTimeStamp(t), "10:00");
    EXPECT_EQ(TSRTimeTools::getStandardDateAndTimeStrFromTimeStampStr(s), "2024-12-30 10:00:00");
    EXPECT_EQ(TSRTimeTools::getStandardDateStrFromTimeStampStr(s), "2024-12-30");
    EXPECT_EQ(TSRTimeTools::getStandardDateStr3FromTimeStampStr(s), "2024-12-30 10:00");
    EXPECT_EQ(TSRTimeTools::getChineseStandardDateAndTimeStrFromTimeStampStr(s), "24年12月30日 10:00");
    EXPECT_EQ(TSRTimeTools::getChineseDateStrFromTimeStampStr(s), "2024年12月30日");
    // Text without a number counts as timestamp 0, which is 08:00 on this day in China Standard
    // Time.
    EXPECT_EQ(TSRTimeTools::getStandardDateStrFromTimeStampStr("not a number"), "1970-01-01");
    EXPECT_EQ(TSRTimeTools::getCurrentDateTimeOfStandardFormat(), "2024-03-01 12:00:00");
    EXPECT_EQ(TSRTimeTools::getCurrentDateStrStandardFormat(), "2024-03-01");
}

// In a signed 32-bit integer 2208960000 would wrap to -2086007296, an instant in 1903, so parsing
// and formatting both need a wider type.
TEST_F(TimeToolsTest, TimesAfter2038StayRight) {
    // 2040-01-01 00:00:00 CST does not fit 32 bits.
    EXPECT_EQ(TSRTimeTools::changeDateAndTimeToTimeStamp("2040-01-01 00:00:00"), 2208960000LL);
    EXPECT_EQ(TSRTimeTools::getDateAndTimeStrFromTimeStamp(2208960000LL), "2040-01-01 00:00:00");
    EXPECT_EQ(TSRTimeTools::getChineseDateStrFromTimeStampStr("2208960000"), "2040年01月01日");
}

TEST_F(TimeToolsTest, ParsingAndConversions) {
    platform::LogCapture log;
    // Missing text falls back to the default named in the log: 631123200 is midnight on
    // 1990-01-01, and 3661 seconds more make 01:01:01.
    EXPECT_EQ(TSRTimeTools::changeDateAndTimeToTimeStamp(std::nullopt), 631126861);
    EXPECT_TRUE(log.contains("the timeStr is 1990-01-01 01:01:01"));
    EXPECT_EQ(TSRTimeTools::changeDateAndTimeToTimeStamp("2024-03-01 12:00:00"), kNow);
    EXPECT_EQ(TSRTimeTools::changeDateAndTimeToTimeStamp("2024-13-01 00:00:00"), 0);
    EXPECT_EQ(TSRTimeTools::changeDateAndTimeToTimeStamp("2024-03-01"), 0);
    EXPECT_EQ(TSRTimeTools::getTimeStampStrFromDateStr("2024-03-01"), "1709222400.000000");
    EXPECT_EQ(TSRTimeTools::getTimeStampStrFromDateStr("garbage"), "0.000000");
    EXPECT_EQ(TSRTimeTools::getTimeStampStrFromDate(platform::fromUnixSeconds(1.5)), "1.500000");
    // Unreadable text gives no date, while missing text gives the default, midnight on 1990-01-01.
    EXPECT_FALSE(TSRTimeTools::getDateObjectByDateStr("garbage"));
    EXPECT_EQ(platform::unixSeconds(*TSRTimeTools::getDateObjectByDateStr(std::nullopt)), 631123200.0);
    // Numbers are read from the front of the text: leading spaces and a sign are accepted, and
    // reading stops at the first character that does not fit.
    EXPECT_EQ(platform::unixSeconds(TSRTimeTools::getDateObjectByTimeStampStr("42abc")), 42.0);
    EXPECT_EQ(TSRTimeTools::longLongValue("  -17x"), -17);
    EXPECT_EQ(TSRTimeTools::longLongValue("x17"), 0);
}

// The table runs before a server time is stored, so time left is counted from the clock. Minutes
// round down but not below one: 59 / 60 is 0 and shows as 1. At 86400 seconds the text turns into
// the date.
TEST_F(TimeToolsTest, GardenCountdownUsesTheStoredServerTime) {
    struct Case {
        long long left;
        const char* text;
    };
    const Case cases[] = {
        {-1, "(已成熟)"}, {0, "1分钟"}, {59, "1分钟"}, {119, "1分钟"}, {120, "2分钟"},
        {3599, "59分钟"}, {3600, "1小时"}, {86399, "23小时"}, {86400, "2024-03-02"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        EXPECT_EQ(TSRTimeTools::getGardenMatureTimeDescriptionByTimeStampStr(std::to_string(kNow + c.left)), c.text);
    }
    // A stored server time stands in for the clock; an empty one does not.
    defaults().setString("garden_current_server_system_time", "1000");
    EXPECT_EQ(TSRTimeTools::getGardenMatureTimeDescriptionByTimeStampStr("1120"), "2分钟");
    defaults().setString("garden_current_server_system_time", "");
    EXPECT_EQ(TSRTimeTools::getGardenMatureTimeDescriptionByTimeStampStr(std::to_string(kNow + 120)), "2分钟");
}

// Yesterday means the previous calendar day, not 24 hours back: 23:59:00 is just 12 hours and 1
// minute before noon and already counts.
TEST_F(TimeToolsTest, CalendarTestsAcrossMonthAndYearBoundaries) {
    const auto at = [](long long s) { return platform::fromUnixSeconds(static_cast<double>(s)); };
    // 2024-02-29 23:59:00 and 2024-03-01 00:00:00 CST.
    EXPECT_TRUE(DateYH::isYesterday(at(1709222340)));
    EXPECT_FALSE(DateYH::isYesterday(at(1709222400)));
    EXPECT_TRUE(DateYH::isToday(at(1709222400)));
    EXPECT_FALSE(DateYH::isToday(at(1709222340)));
    EXPECT_TRUE(DateYH::isThisYear(at(1709222340)));

    setNow(1735662600);   // 2025-01-01 00:30:00 CST
    EXPECT_TRUE(DateYH::isYesterday(at(1735610400)));   // 2024-12-31 10:00:00
    EXPECT_FALSE(DateYH::isThisYear(at(1735610400)));

    const auto d = DateYH::deltaWithNow(at(1735662600 - 26 * 3600 - 5 * 60 - 7));
    EXPECT_EQ(d.hour, 26);
    EXPECT_EQ(d.minute, 5);
    EXPECT_EQ(d.second, 7);
    // An instant ahead of the clock gives negative parts, each cut toward zero: -90 seconds is -1
    // minute and -30 seconds.
    const auto future = DateYH::deltaWithNow(at(1735662600 + 90));
    EXPECT_EQ(future.minute, -1);
    EXPECT_EQ(future.second, -30);
}
