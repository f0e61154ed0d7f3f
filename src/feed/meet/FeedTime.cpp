/*
 * Turns Unix seconds held as text into the feed's short time label, testing today first, then
 * yesterday, then the calendar year.
 */
#include "feed/meet/FeedTime.h"

#include "core/DateYH.h"
#include "core/TSRTimeTools.h"


std::string FeedTime::relativeText(const std::optional<std::string>& seconds) {
    const std::string value = seconds.value_or("");
    const auto when = TSRTimeTools::getDateObjectByTimeStampStr(value);
    if (DateYH::isToday(when)) {
        const auto delta = DateYH::deltaWithNow(when);
        if (delta.hour >= 1) return std::to_string(delta.hour) + "小时前";
        if (delta.minute >= 1) return std::to_string(delta.minute) + "分钟前";
        return "刚刚";
    }
    if (DateYH::isYesterday(when)) {
        return "昨天 " + TSRTimeTools::getHoursAndMinuteStrFromTimeStamp(TSRTimeTools::longLongValue(value));
    }
    // "yyyy-MM-dd HH:mm", without its year within this year.
    const std::string full = TSRTimeTools::getStandardDateStr3FromTimeStampStr(value);
    // Dropping five characters removes "yyyy-": "2024-03-05 09:07" becomes "03-05 09:07". The size
    // test keeps substr from throwing on a shorter text.
    return DateYH::isThisYear(when) && full.size() > 5 ? full.substr(5) : full;
}
