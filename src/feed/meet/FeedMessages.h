#pragma once

#include "feed/meet/TSRCircleOfFriendMessageElement.h"

#include "platform/foundation/NotificationCenter.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// What the feed shows of its replies. Main thread.
namespace FeedMessages {

// Posted when the client has learnt that a status is gone; its value is the status id (text).
inline constexpr const char* kStatusGoneNotification = "TSRFeedStatusGoneNotification";

// The server said the status is gone (its author deleted it: the detail, a comment or a like was
// answered "1", or the member's own deletion took): it leaves every list of the feed store, and
// the lists on screen that show it drop it (kStatusGoneNotification), so that nobody is offered
// it again.
void statusGone(const std::string& messageId);

// A list on screen that drops each status found gone: `redraw` runs after a status has left
// `list`. The list and what `redraw` touches must outlive the token (members of the screen that
// holds it).
[[nodiscard]] platform::ObserverToken dropGoneStatuses(std::vector<std::shared_ptr<TSRCircleOfFriendMessageElement>>& list,
                                                       std::function<void()> redraw);

}  // namespace FeedMessages
