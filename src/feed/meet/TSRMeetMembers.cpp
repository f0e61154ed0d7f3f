/*
 * Turns a JSON entry into one record by positional initialisation, so the values must follow the
 * struct's field order.
 */
#include "feed/meet/TSRMeetMembers.h"

#include "platform/foundation/Json.h"

TSRMeetMembers TSRMeetMembers::fromDictionary(const nlohmann::json& entry) {
    using platform::json::text;
    return {text(entry, "userId"),       text(entry, "userAvatar"),  text(entry, "userNickName"),
            text(entry, "vipState"),     text(entry, "userIndustry"), text(entry, "userCompany"),
            text(entry, "userJob")};
}
