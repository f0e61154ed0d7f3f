/*
 * Turns a server reply into announcement records. A refused reply gives no list at all, while a
 * successful one without object elements gives an empty list, so a caller can tell failure from
 * nothing published.
 */
#include "me/TSRAnnouncement.h"

#include "core/ReplyCode.h"
#include "core/TSRBaseHttpRequest.h"

#include "platform/foundation/Json.h"

std::optional<std::vector<TSRAnnouncement>> TSRAnnouncement::listFromResultBody(const nlohmann::json& body) {
    if (!replySucceeded(body)) return std::nullopt;
    std::vector<TSRAnnouncement> list;
    for (const auto& item : platform::json::array(body, "announcement")) {
        if (!item.is_object()) continue;
        list.push_back({platform::json::text(item, "subject").value_or(""),
                        platform::json::text(item, "message").value_or(""),
                        platform::json::text(item, "starttime").value_or("")});
    }
    return list;
}
