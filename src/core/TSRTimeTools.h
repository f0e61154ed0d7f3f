#pragma once

#include "platform/foundation/Clock.h"

#include <optional>
#include <string>

// Turns the server's Unix times (whole seconds, usually as decimal text) into the texts the
// screens show, and date texts back into times, in the device's time zone and the Gregorian
// calendar; "now" is the main run loop's wall clock. Seconds are 64-bit throughout, so times
// after 2038 stay right. Class methods only; main thread (the relative-text styles and the
// garden countdown keep one formatter each).
class TSRTimeTools {
public:
    using Date = platform::SystemTime;

    // Relative texts.
    // English keys from the "InfoPlist" string table ("second ago", "minutes ago", ...).
    static std::string getTimeDescriptionByTimeStamp(long long seconds);
    // Chinese with a blank before the unit (" 分钟前").
    static std::string getTimeDemoDescriptionByTimeStamp(long long seconds);
    // Chinese with "刚刚" and "昨天 HH:mm".
    static std::string getTimeDescriptionByTimeStampV2(const std::string& seconds);
    static std::string getTimeDescriptionByDateAndtime(const std::optional<std::string>& dateAndTime);
    static std::string getTimeDemoDescriptionByDateAndtime(const std::optional<std::string>& dateAndTime);
    // The English style of the number held by the text.
    static std::string getTimeDemoDescriptionByDatetime(const std::string& seconds);

    // Fixed patterns.
    static std::string getDateAndTimeStrFromTimeStamp(long long seconds);     // yyyy-MM-dd HH:mm:ss
    static std::string getDateStrFromTimeStamp(long long seconds);            // yyyy-MM-dd
    static std::string getHoursAndMinuteStrFromTimeStamp(long long seconds);  // HH:mm
    static std::string getStandardDateAndTimeStrFromTimeStampStr(const std::string& seconds);
    static std::string getStandardDateStrFromTimeStampStr(const std::string& seconds);
    static std::string getStandardDateStr3FromTimeStampStr(const std::string& seconds);        // yyyy-MM-dd HH:mm
    static std::string getChineseStandardDateAndTimeStrFromTimeStampStr(const std::string& seconds);  // yy年MM月dd日 HH:mm
    static std::string getChineseFullDateAndTimeStrFromTimeStampStr(const std::string& seconds);  // yyyy年MM月dd日HH:mm:ss
    static std::string getChineseDateStrFromTimeStampStr(const std::string& seconds);  // yyyy年MM月dd日
    static std::string getCurrentDateTimeOfStandardFormat();
    static std::string getCurrentDateStrStandardFormat();

    // Conversions. nullopt texts stand for "1990-01-01 01:01:01" and "1990-01-01".
    // Seconds of a "yyyy-MM-dd HH:mm:ss" text, fraction dropped; 0 when it does not parse.
    static long long changeDateAndTimeToTimeStamp(const std::optional<std::string>& dateAndTime);
    static std::string getTimeStampStrFromDate(Date date);                          // "%f"
    static std::string getTimeStampStrFromDateStr(const std::optional<std::string>& date);  // "%f" of 00:00
    static Date getDateObjectByDateAndTimeStr(const std::optional<std::string>& dateAndTime);
    static std::optional<Date> getDateObjectByDateStr(const std::optional<std::string>& date);
    static Date getDateObjectByTimeStampStr(const std::string& seconds);

    // The countdown to a garden's ripeness; "now" is the stored server time
    // ("garden_current_server_system_time") when it is a non-empty text, else the clock.
    static std::string getGardenMatureTimeDescriptionByTimeStampStr(const std::string& seconds);

    // Decimal text read as a 64-bit integer the way the platform's strings do: leading blanks,
    // an optional sign, then digits up to the first other character; 0 when there are none.
    static long long longLongValue(const std::string& text);
    // Now on the main run loop's wall clock (the system clock when no loop is installed).
    static Date now();
};
