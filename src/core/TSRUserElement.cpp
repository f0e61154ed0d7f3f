/*
 * Turns three shapes of JSON dictionary into new user records, each factory copying just the keys
 * its shape carries. Fields that a factory doesn't touch keep the record's defaults, such as "0"
 * for loveValue.
 */
#include "core/TSRUserElement.h"

#include "platform/foundation/Json.h"

std::shared_ptr<TSRUserElement> TSRUserElement::userElementFromFriendUserDic(const nlohmann::json& dic) {
    auto e = std::make_shared<TSRUserElement>();
    e->userId = platform::json::text(dic, "userId");
    e->userAvatar = platform::json::text(dic, "userAvatar");
    e->userNickName = platform::json::text(dic, "userNickName");
    // The fallback matters beyond display: TSRUserProfileDao::updateStateForUserElement refuses a
    // record whose note is unset, but accepts an empty one.
    e->userNote = platform::json::text(dic, "userNote").value_or("");
    e->userVIPState = platform::json::text(dic, "vipState");
    e->userIndustry = platform::json::text(dic, "userIndustry");
    e->userCompany = platform::json::text(dic, "userCompany");
    e->userJob = platform::json::text(dic, "userJob");
    return e;
}

std::shared_ptr<TSRUserElement> TSRUserElement::userFromDictionary(const nlohmann::json& dic) {
    auto e = std::make_shared<TSRUserElement>();
    e->userId = platform::json::text(dic, "userId");
    // JSON keys are case-sensitive, so the spelling used by the other two factories would not
    // match here.
    e->userNickName = platform::json::text(dic, "userNickname");
    return e;
}

std::shared_ptr<TSRUserElement> TSRUserElement::userFromLikeDictionary(const nlohmann::json& dic) {
    auto e = std::make_shared<TSRUserElement>();
    e->userId = platform::json::text(dic, "userId");
    e->userNickName = platform::json::text(dic, "userNickName");
    e->userVIPState = platform::json::text(dic, "vipState");
    return e;
}
