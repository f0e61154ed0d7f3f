/*
 * Turns one JSON object of a list reply into a contact record, passing each key through the same
 * text helper so that all fields are converted alike.
 */
#include "core/TSRConnectionsElement.h"

#include "platform/foundation/Json.h"

TSRConnectionsElement TSRConnectionsElement::elementFromDictionary(const nlohmann::json& dic) {
    using platform::json::text;
    TSRConnectionsElement e;
    e.contactId = text(dic, "contactId");
    e.isTessaroUser = text(dic, "isTessaroUser");
    e.userId = text(dic, "userId");
    e.userNickName = text(dic, "userNickName");
    e.userAvatar = text(dic, "userAvatar");
    e.contactName = text(dic, "contactName");
    e.mobileNumber = text(dic, "mobileNumber");
    // The key strings belong to the reply, so renaming a field must leave them unchanged.
    e.userVIPState = text(dic, "vipState");
    e.userIndustry = text(dic, "userIndustry");
    e.userCompany = text(dic, "userCompany");
    e.userJob = text(dic, "userJob");
    e.userConnectionsLevel = text(dic, "level");
    return e;
}
