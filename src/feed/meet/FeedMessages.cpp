/*
 * Links the feed store with the lists on screen: statusGone deletes a status and posts its id, and
 * each observer made by dropGoneStatuses erases the matching entries from its own list.
 */
#include "feed/meet/FeedMessages.h"

#include "feed/meet/TSRMeetDao.h"

#include <any>

void FeedMessages::statusGone(const std::string& messageId) {
    if (messageId.empty()) return;
    // The store is cleared before the post, so an observer that reads it again while redrawing
    // does not find the status.
    TSRMeetDao::deleteMessageWithMessageId(messageId);
    platform::NotificationCenter::defaultCenter().postValue(kStatusGoneNotification, messageId);
}

platform::ObserverToken FeedMessages::dropGoneStatuses(std::vector<std::shared_ptr<TSRCircleOfFriendMessageElement>>& list,
                                                       std::function<void()> redraw) {
    return platform::NotificationCenter::defaultCenter().addObserver(
        kStatusGoneNotification, [&list, redraw = std::move(redraw)](const platform::Notification& n) {
            const auto* messageId = std::any_cast<std::string>(&n.value);
            if (!messageId) return;
            const auto dropped = std::erase_if(list, [&](const auto& s) { return s && s->messageId == *messageId; });
            if (dropped > 0 && redraw) redraw();
        });
}
