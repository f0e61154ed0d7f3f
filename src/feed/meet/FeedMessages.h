#pragma once

#include "feed/meet/TSRCircleOfFriendMessageElement.h"

#include "platform/foundation/NotificationCenter.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// What the feed shows of its replies. Main thread.
namespace FeedMessages {

// Posted when the client has learnt that a status is gone; its value is the status id (text).
inline constexpr const char* kStatusGoneNotification = "TSRFeedStatusGoneNotification";

// The server's answer to deleting a status: on "0" the stored copy goes and "删除成功" shows;
// "1", "2" and "500" show what went wrong; any other answer shows nothing. True when the status
// is gone.
bool applyDeleteReply(const nlohmann::json& body, const std::string& messageId);

// The server said the status is gone (its author deleted it: the detail, a comment or a like was
// answered "1"): it leaves every list of the feed store, and the lists on screen that show it drop
// it (kStatusGoneNotification), so that nobody is offered it again.
void statusGone(const std::string& messageId);

// A list on screen that drops each status found gone: `redraw` runs after a status has left
// `list`. The list and what `redraw` touches must outlive the token (members of the screen that
// holds it).
[[nodiscard]] platform::ObserverToken dropGoneStatuses(std::vector<std::shared_ptr<TSRCircleOfFriendMessageElement>>& list,
                                                       std::function<void()> redraw);

}  // namespace FeedMessages
