/*
 * Pins down how chat dates are turned into text and how the calendar helpers compare, shift and
 * split them. The fixture fixes the current time, and individual tests move it, or switch locale
 * and time zone, before asking for a result; helpers that depend on today read that time. Two
 * notions of a day occur side by side: some functions follow calendar days, others count fixed
 * 24-hour lengths, and the New York cases show where they part. The last test runs the row
 * formatter on several threads at once.
 */
#include "ChatTest.h"

#include "chat/DateCategory.h"
#include "chat/DateFormatterCategory.h"

#include <cmath>
#include <thread>
#include <vector>

using platform::SystemTime;

namespace {

// Tests that say nothing else run at this Friday noon. Calling setNow again inside a test replaces
// it.
class DateCategoryTest : public ChatTest {
protected:
    // 2024-03-01 is a Friday; 2024 is a leap year.
    DateCategoryTest() { setNow("2024-03-01 12:00:00"); }
};

}  // namespace

// Values above 140,000,000,000 are read as milliseconds and divided by 1000; the rest, negative
// ones included, are taken as seconds. So 1,709,265,600,000 and 1,709,265,600 name the same
// moment, and -1,000 stays a thousand seconds before 1970.
TEST_F(DateCategoryTest, MillisecondsStartAboveTheThreshold) {
    struct Case {
        double value;
        double seconds;
    };
    const Case cases[] = {
        {0, 0},
        {140'000'000'001.0, 140'000'000.001},
        {1'709'265'600'000.0, 1'709'265'600},
        {1'709'265'600, 1'709'265'600},
        {-1'000, -1'000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_DOUBLE_EQ(platform::unixSeconds(DateCategory::dateWithTimeIntervalInMilliSecondSince1970(c.value)), c.seconds);
    }
    // The threshold itself counts as seconds: far past what the clock holds, so held at its end
    // rather than overflowing.
    EXPECT_GT(platform::unixSeconds(DateCategory::dateWithTimeIntervalInMilliSecondSince1970(140'000'000'000.0)), 9e9);
    // 9.2e18 counts as milliseconds, yet the 9.2e15 seconds left after dividing still exceed the
    // clock's range and are held at its end. The negative value never passes the threshold, so it
    // is held at the lower end as seconds.
    EXPECT_GT(platform::unixSeconds(DateCategory::dateWithTimeIntervalInMilliSecondSince1970(9.2e18)), 9e9);
    EXPECT_LT(platform::unixSeconds(DateCategory::dateWithTimeIntervalInMilliSecondSince1970(-9.2e18)), -9e9);
    // NaN compares false with everything, so it needs an answer of its own: the start of 1970.
    EXPECT_EQ(platform::unixSeconds(DateCategory::dateWithTimeIntervalInMilliSecondSince1970(std::nan(""))), 0);

    EXPECT_DOUBLE_EQ(DateCategory::timeIntervalSince1970InMilliSecond(platform::fromUnixSeconds(1.2345)), 1234.5);
    EXPECT_EQ(DateCategory::formattedTimeFromTimeInterval(1'709'265'600'000), "12:00");
    // Exactly 86,400 seconds less than the moment above, given in seconds this time, hence the
    // same hour yesterday.
    EXPECT_EQ(DateCategory::formattedTimeFromTimeInterval(1'709'179'200), "昨天 12:00");
    EXPECT_EQ(DateCategory::formattedTimeFromTimeInterval(0), "1970-01-01");
}

// Today shows the time, yesterday a prefix and the time, and any other day, future ones included,
// just the date. In the 12-hour form today's hours are named in four bands starting at 0, 7, 12
// and 18, while yesterday uses AM and PM instead. The cases sit on both sides of each boundary.
TEST_F(DateCategoryTest, FormattedTimeBandsFor24And12HourLocales) {
    struct Case {
        const char* now;
        const char* date;
        const char* twentyFourHour;   // zh_CN
        const char* twelveHour;       // en_US
    };
    const Case cases[] = {
        {"2024-03-01 12:00:00", "2024-03-01 00:00:00", "00:00", "凌晨 12:00"},
        {"2024-03-01 12:00:00", "2024-03-01 06:59:00", "06:59", "凌晨 6:59"},
        {"2024-03-01 12:00:00", "2024-03-01 07:00:00", "07:00", "上午 7:00"},
        {"2024-03-01 12:00:00", "2024-03-01 11:59:00", "11:59", "上午 11:59"},
        {"2024-03-01 12:00:00", "2024-03-01 12:00:00", "12:00", "下午 12:00"},
        {"2024-03-01 12:00:00", "2024-03-01 17:59:00", "17:59", "下午 5:59"},
        {"2024-03-01 12:00:00", "2024-03-01 18:00:00", "18:00", "晚上 6:00"},
        {"2024-03-01 12:00:00", "2024-03-01 23:59:59", "23:59", "晚上 11:59"},
        // Late yesterday is yesterday, and late the day before is not: days are calendar days,
        // not hours truncated toward today.
        {"2024-03-01 12:00:00", "2024-02-29 23:30:00", "昨天 23:30", "昨天 PM11:30"},
        {"2024-03-01 12:00:00", "2024-02-29 00:00:00", "昨天 00:00", "昨天 AM12:00"},
        {"2024-03-01 12:00:00", "2024-02-28 23:30:00", "2024-02-28", "2024-02-28"},
        // Tomorrow is another day, its first hour too.
        {"2024-03-01 12:00:00", "2024-03-02 00:30:00", "2024-03-02", "2024-03-02"},
        {"2024-03-01 12:00:00", "2024-03-02 01:00:00", "2024-03-02", "2024-03-02"},
        {"2024-03-01 12:00:00", "2023-03-01 12:00:00", "2023-03-01", "2023-03-01"},
        // Across the year's end today stays the calendar day.
        {"2025-01-01 00:10:00", "2025-01-01 00:05:00", "00:05", "凌晨 12:05"},
        {"2025-01-01 00:10:00", "2024-12-31 23:50:00", "昨天 23:50", "昨天 PM11:50"},
        {"2024-12-31 23:50:00", "2024-12-31 08:00:00", "08:00", "上午 8:00"},
        {"2024-12-31 23:50:00", "2024-12-30 08:00:00", "昨天 08:00", "昨天 AM8:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.now) + " / " + c.date);
        setNow(c.now);
        // Each pass ends in en_US, so the 24-hour locale has to be set again before the first
        // check.
        platform::dates::setDeviceLocale("zh_CN");
        EXPECT_EQ(DateCategory::formattedTime(at(c.date)), c.twentyFourHour);
        platform::dates::setDeviceLocale("en_US");
        EXPECT_EQ(DateCategory::formattedTime(at(c.date)), c.twelveHour);
    }
}

TEST_F(DateCategoryTest, FormattedTimeOnAShortDay) {
    // New York skips 02:00-03:00 on 2024-03-10, a day of 23 hours.
    ASSERT_TRUE(platform::dates::setDeviceTimeZone("America/New_York"));
    // 00:10 the day before is only 23 hours 20 minutes ago, because the day between the two
    // midnights is an hour short; it still counts as yesterday.
    setNow("2024-03-11 00:30:00");
    EXPECT_EQ(DateCategory::formattedTime(at("2024-03-10 00:10:00")), "昨天 00:10");
    // 23 hours 40 minutes ago, less than a full day, yet two calendar days back. Neither elapsed
    // hours nor a fixed 24-hour step would get this right.
    EXPECT_EQ(DateCategory::formattedTime(at("2024-03-09 23:50:00")), "2024-03-09");
    setNow("2024-03-10 12:00:00");
    EXPECT_EQ(DateCategory::formattedTime(at("2024-03-10 23:30:00")), "23:30");
    EXPECT_EQ(DateCategory::formattedTime(at("2024-03-11 00:10:00")), "2024-03-11");
}

// Units are cut off, not rounded: 119.5 seconds is still one minute. A future date has a negative
// age and falls into the under-a-minute answer. From 30 days (2,592,000 seconds) up to 365 days
// (31,536,000 seconds) the date itself is shown, without a year; after that, whole years of 365
// days are counted.
TEST_F(DateCategoryTest, TimeIntervalDescriptionCountsUnroundedUnits) {
    struct Case {
        double secondsAgo;
        const char* text;
    };
    // With 29 days in February 2024, 30 days before noon on 1 March is 31 January, and one second
    // short of 365 days before it is 2 March 2023, not 1 March.
    const Case cases[] = {
        {-100, "刚刚"},
        {0, "刚刚"},
        {59.9, "刚刚"},
        {60, "1分钟前"},
        {119.5, "1分钟前"},
        {3599, "59分钟前"},
        {3600, "1小时前"},
        {86'399, "23小时前"},
        {86'400, "1天前"},
        {2'591'999, "29天前"},
        {2'592'000, "01-31 12:00"},
        {31'535'999, "03-02 12:00"},
        {31'536'000, "1年前"},
        {3 * 31'536'000 + 5, "3年前"},
    };
    const SystemTime now = at("2024-03-01 12:00:00");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.secondsAgo);
        EXPECT_EQ(DateCategory::timeIntervalDescription(now - platform::seconds(c.secondsAgo)), c.text);
    }
}

// The first description goes by elapsed time up to six hours: 06:00:01 is 21,599 seconds ago and
// gives five hours, while 06:00:00 reaches 21,600 and switches to the today form. The second
// ignores elapsed time and goes by the distance between day starts: today, yesterday, a weekday
// name below seven days, then the full date. 24 February is six days back and keeps its weekday;
// 23 February is seven and does not.
TEST_F(DateCategoryTest, FormattedDateDescriptionAndMinuteDescription) {
    struct Case {
        const char* date;
        const char* formattedDateDescription;
        const char* minuteDescription;
    };
    const Case cases[] = {
        {"2024-03-01 12:00:05", "刚刚", "下午12:00"},
        {"2024-03-01 11:59:01", "刚刚", "上午11:59"},
        {"2024-03-01 11:59:00", "1分钟前", "上午11:59"},
        {"2024-03-01 11:00:01", "59分钟前", "上午11:00"},
        {"2024-03-01 11:00:00", "1小时前", "上午11:00"},
        {"2024-03-01 06:00:01", "5小时前", "上午6:00"},
        {"2024-03-01 06:00:00", "今天 06:00", "上午6:00"},
        {"2024-03-01 00:00:00", "今天 00:00", "上午12:00"},
        {"2024-02-29 23:59:00", "昨天 23:59", "昨天 下午11:59"},
        {"2024-02-29 00:00:00", "昨天 00:00", "昨天 上午12:00"},
        {"2024-02-28 09:00:00", "2024-02-28 09:00", "星期三 上午9:00"},
        {"2024-02-24 09:00:00", "2024-02-24 09:00", "星期六 上午9:00"},
        {"2024-02-23 09:00:00", "2024-02-23 09:00", "2024-02-23 上午9:00"},
        // A later day has a negative distance: the weekday pattern.
        {"2024-03-03 09:00:00", "刚刚", "星期日 上午9:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(DateCategory::formattedDateDescription(at(c.date)), c.formattedDateDescription);
        EXPECT_EQ(DateCategory::minuteDescription(at(c.date)), c.minuteDescription);
    }
}

TEST_F(DateCategoryTest, DescriptionsCompareDayStartsByFixedLength) {
    // After the 23-hour day in New York the two day starts are not a day apart, so yesterday
    // falls to the longer patterns (no client screen shows these two descriptions).
    ASSERT_TRUE(platform::dates::setDeviceTimeZone("America/New_York"));
    setNow("2024-03-11 12:00:00");
    // The two midnights are 82,800 seconds apart, not 86,400, so the test for yesterday does not
    // match here or in the next line. formattedTime compares calendar days and still says
    // yesterday.
    EXPECT_EQ(DateCategory::formattedDateDescription(at("2024-03-10 10:00:00")), "2024-03-10 10:00");
    EXPECT_EQ(DateCategory::minuteDescription(at("2024-03-10 10:00:00")), "星期日 上午10:00");
    EXPECT_EQ(DateCategory::formattedTime(at("2024-03-10 10:00:00")), "昨天 10:00");
    // A day later both midnights lie after the clock change and are 86,400 seconds apart again, so
    // yesterday is recognised.
    setNow("2024-03-12 12:00:00");
    EXPECT_EQ(DateCategory::formattedDateDescription(at("2024-03-11 10:00:00")), "昨天 10:00");
}

TEST_F(DateCategoryTest, CalendarTests) {
    using namespace DateCategory;
    // Half past midnight makes elapsed time misleading: 23:59:59 on 29 February is only 30 minutes
    // and 1 second ago but must be yesterday, while 23:59:59 tonight is over 23 hours ahead and
    // must be today.
    setNow("2024-03-01 00:30:00");
    struct Case {
        const char* date;
        bool today, yesterday, tomorrow, thisMonth, thisYear, lastYear, nextYear, weekend;
    };
    // 1 March 2023 and 2025 share day and month with today, so they fail isThisMonth only if the
    // year is compared too. The weekend column is true for Saturday and Sunday, and a workday is
    // its exact opposite.
    const Case cases[] = {
        {"2024-03-01 00:00:00", true, false, false, true, true, false, false, false},
        {"2024-03-01 23:59:59", true, false, false, true, true, false, false, false},
        {"2024-02-29 00:00:00", false, true, false, false, true, false, false, false},
        {"2024-02-29 23:59:59", false, true, false, false, true, false, false, false},
        {"2024-02-28 23:59:59", false, false, false, false, true, false, false, false},
        {"2024-03-02 12:00:00", false, false, true, true, true, false, false, true},
        {"2024-03-03 12:00:00", false, false, false, true, true, false, false, true},
        {"2023-03-01 00:30:00", false, false, false, false, false, true, false, false},
        {"2025-03-01 00:30:00", false, false, false, false, false, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        const SystemTime d = at(c.date);
        EXPECT_EQ(isToday(d), c.today);
        EXPECT_EQ(isYesterday(d), c.yesterday);
        EXPECT_EQ(isTomorrow(d), c.tomorrow);
        EXPECT_EQ(isThisMonth(d), c.thisMonth);
        EXPECT_EQ(isThisYear(d), c.thisYear);
        EXPECT_EQ(isLastYear(d), c.lastYear);
        EXPECT_EQ(isNextYear(d), c.nextYear);
        EXPECT_EQ(isTypicallyWeekend(d), c.weekend);
        EXPECT_EQ(isTypicallyWorkday(d), !c.weekend);
    }

    const SystemTime now = at("2024-03-01 00:30:00");
    // Comparisons are strict: a moment is neither earlier nor later than itself. The fixed clock
    // is what makes the same check possible for future and past, where a millisecond either way
    // decides.
    EXPECT_FALSE(isEarlierThanDate(now, now));
    EXPECT_FALSE(isLaterThanDate(now, now));
    EXPECT_FALSE(isInFuture(now));
    EXPECT_FALSE(isInPast(now));
    EXPECT_TRUE(isInFuture(now + platform::seconds(0.001)));
    EXPECT_TRUE(isInPast(now - platform::seconds(0.001)));
    EXPECT_TRUE(isEqualToDateIgnoringTime(at("2024-03-01 00:00:00"), at("2024-03-01 23:59:59")));
    EXPECT_FALSE(isSameMonthAsDate(at("2024-03-01 00:00:00"), at("2023-03-01 00:00:00")));
    EXPECT_TRUE(isSameYearAsDate(at("2024-01-01 00:00:00"), at("2024-12-31 23:59:59")));
}

TEST_F(DateCategoryTest, SameWeekNeedsEqualWeekNumbersLessThanAWeekApart) {
    using namespace DateCategory;
    const SystemTime friday = at("2024-03-01 12:00:00");
    EXPECT_TRUE(isSameWeekAsDate(friday, at("2024-02-29 12:00:00")));
    EXPECT_TRUE(isThisWeek(at("2024-02-29 12:00:00")));
    // Exactly 604,800 seconds is already too far apart; the same distance forward or back lands in
    // next or last week.
    EXPECT_FALSE(isSameWeekAsDate(friday, friday + std::chrono::seconds(604'800)));
    EXPECT_TRUE(isNextWeek(friday + std::chrono::seconds(604'800)));
    EXPECT_TRUE(isLastWeek(friday - std::chrono::seconds(604'800)));
    // A day a year later with the same week number is another week.
    bool found = false;
    // Searches for the matching day instead of naming it, since week numbers depend on the
    // calendar's rules for the first week. Steps of 24 hours from noon visit each date once, and
    // the loop ends at the first match.
    for (SystemTime d = at("2025-02-15 12:00:00"); d < at("2025-03-15 12:00:00") && !found; d += std::chrono::hours(24)) {
        if (week(d) != week(friday)) continue;
        found = true;
        EXPECT_FALSE(isSameWeekAsDate(friday, d));
    }
    // Without this the test would pass having compared nothing if no day had the same number.
    EXPECT_TRUE(found);
}

TEST_F(DateCategoryTest, ArithmeticAndComponents) {
    using namespace DateCategory;
    const SystemTime start = at("2024-03-01 00:00:00");
    // Differences are cut toward zero, not down: 59 minutes before gives 0 and 90 minutes before
    // gives -1. The Before variants swap the sign, so the same 90 minutes give 1.
    EXPECT_EQ(hoursAfterDate(start - std::chrono::minutes(59), start), 0);
    EXPECT_EQ(hoursAfterDate(start - std::chrono::minutes(90), start), -1);
    EXPECT_EQ(hoursBeforeDate(start - std::chrono::minutes(90), start), 1);
    EXPECT_EQ(minutesAfterDate(start + std::chrono::seconds(119), start), 1);
    EXPECT_EQ(minutesBeforeDate(start + std::chrono::seconds(119), start), -1);
    EXPECT_EQ(daysAfterDate(start + std::chrono::hours(47), start), 1);
    EXPECT_EQ(daysBeforeDate(start, start + std::chrono::hours(49)), 2);

    // A shift by days is a multiple of 24 hours. The 30,000 days used further down come to
    // 2,592,000,000 seconds, more than a signed 32-bit number holds, so the multiplication has to
    // be done in a wider type.
    EXPECT_EQ(dateByAddingDays(start, 2), start + std::chrono::hours(48));
    EXPECT_EQ(dateBySubtractingDays(start, 2), start - std::chrono::hours(48));
    EXPECT_EQ(dateByAddingHours(start, 30), start + std::chrono::hours(30));
    EXPECT_EQ(dateBySubtractingMinutes(start, 30), start - std::chrono::minutes(30));
    // Far offsets do not wrap around 32 bits.
    EXPECT_EQ(dateByAddingDays(start, 30'000), start + std::chrono::hours(24LL * 30'000));
    // These helpers start from the fixture's noon, and tomorrow and yesterday keep that time of
    // day instead of moving to midnight.
    EXPECT_EQ(dateWithHoursBeforeNow(3), at("2024-03-01 09:00:00"));
    EXPECT_EQ(dateWithMinutesFromNow(90), at("2024-03-01 13:30:00"));
    EXPECT_EQ(dateTomorrow(), at("2024-03-02 12:00:00"));
    EXPECT_EQ(dateYesterday(), at("2024-02-29 12:00:00"));

    EXPECT_EQ(dateAtStartOfDay(at("2024-03-01 17:45:12")), start);
    EXPECT_EQ(distanceInDaysToDate(start, at("2024-03-04 00:00:00")), 3);
    EXPECT_EQ(distanceInDaysToDate(start, at("2024-02-27 00:00:00")), -3);
    // Two hours across midnight is no whole day, so the distance is 0 although the dates differ.
    EXPECT_EQ(distanceInDaysToDate(at("2024-02-29 23:00:00"), at("2024-03-01 01:00:00")), 0);

    // The second date is the starting point. One month after 31 January is held at 29 February,
    // the last day of that month; one more day and 12 hours then reach noon on 1 March.
    const platform::dates::Components offset =
        componentsWithOffsetFromDate(at("2024-03-01 12:00:00"), at("2024-01-31 00:00:00"));
    EXPECT_EQ(offset.year, 0);
    EXPECT_EQ(offset.month, 1);
    EXPECT_EQ(offset.day, 1);
    EXPECT_EQ(offset.hour, 12);

    const SystemTime d = at("2024-03-01 17:45:12");
    EXPECT_EQ(year(d), 2024);
    EXPECT_EQ(month(d), 3);
    EXPECT_EQ(day(d), 1);
    EXPECT_EQ(hour(d), 17);
    EXPECT_EQ(minute(d), 45);
    EXPECT_EQ(seconds(d), 12);
    // Weekdays count from Sunday as 1, which makes Friday 6.
    EXPECT_EQ(weekday(d), 6);
    EXPECT_EQ(nthWeekday(d), 1);
    // The ordinal says which Friday of the month it is: the 1st, the 8th, then the 15th as the
    // third.
    EXPECT_EQ(nthWeekday(at("2024-03-15 12:00:00")), 3);
    EXPECT_EQ(week(at("2024-03-08 12:00:00")), week(d) + 1);

    // The result comes from the current time, not from the argument: d is 17:45 in both calls, and
    // the answer moves from 12 to 13 as the clock reaches the half hour.
    setNow("2024-03-01 12:29:59");
    EXPECT_EQ(nearestHour(d), 12);
    setNow("2024-03-01 12:30:00");
    EXPECT_EQ(nearestHour(d), 13);
}

TEST_F(DateCategoryTest, EachFormatterIsNewAndFollowsItsPattern) {
    auto standard = DateFormatterCategory::defaultDateFormatter();
    auto other = DateFormatterCategory::defaultDateFormatter();
    ASSERT_NE(standard.get(), other.get());
    // Changing one formatter must leave the other alone. A shared instance would make the first
    // check below print 08:05 only.
    other->setPattern("HH:mm");
    EXPECT_EQ(standard->format(at("2024-03-01 08:05:09")), "2024-03-01 08:05:09");
    EXPECT_EQ(other->format(at("2024-03-01 08:05:09")), "08:05");
    EXPECT_EQ(DateFormatterCategory::dateFormatterWithFormat("yyyy/MM/dd")->format(at("2024-03-01 08:05:09")), "2024/03/01");
    EXPECT_EQ(DateFormatterCategory::dateFormatter()->pattern(), "");
}

// The chat builds its rows on a queue of its own while the screen formats on the main thread.
TEST_F(DateCategoryTest, FormattedTimeFromSeveralThreadsAtOnce) {
    const SystemTime yesterday = at("2024-02-29 23:30:00");
    const SystemTime today = at("2024-03-01 08:15:00");
    std::vector<std::thread> threads;
    // One counter per thread, each written by its owner alone, so counting needs no lock.
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop goes on changing it while the thread runs; the
        // rest is shared by reference and stays alive until the joins.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                if (DateCategory::formattedTime(yesterday) != "昨天 23:30") ++wrong[t];
                if (DateCategory::formattedTime(today) != "08:15") ++wrong[t];
            }
        });
    }
    // Joining comes before the counters are read, so every increment is finished and visible.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}
