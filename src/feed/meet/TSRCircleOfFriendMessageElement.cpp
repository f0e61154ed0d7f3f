/*
 * Derives a status's display values on demand: both time texts come from the same stored seconds,
 * and the comment count is the size of whichever list the variant holds.
 */
#include "feed/meet/TSRCircleOfFriendMessageElement.h"

#include "feed/meet/FeedTime.h"

#include "core/TSRTimeTools.h"

std::string TSRCircleOfFriendMessageElement::pubTime() const { return FeedTime::relativeText(pubTime_); }

std::string TSRCircleOfFriendMessageElement::pubDate() const {
    return TSRTimeTools::getStandardDateStrFromTimeStampStr(pubTime_.value_or(""));
}

std::size_t TSRCircleOfFriendMessageElement::commentCount() const {
    return std::visit([](const auto& list) { return list.size(); }, commentList);
}
