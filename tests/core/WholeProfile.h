#pragma once

#include <nlohmann/json.hpp>

#include <string>

// A whole profile reply body of `id` (every field the profile store keeps, empty texts and "0"
// counters), with `extra` over it.
inline nlohmann::json wholeProfile(const std::string& id, const nlohmann::json& extra = nlohmann::json::object()) {
    nlohmann::json body = {{"resultCode", "0"}, {"userId", id}};
    for (const char* key :
         {"userNickName", "bkname", "userAvatar", "userRealName", "mobileNumber", "mobileNumberVisibleFlag",
          "userVIPExpireDate", "userCity", "userSex", "userEducation", "userSchool", "userSignature", "userIndustry",
          "userCompany", "userJob", "userFavorites", "userSalary", "userAlipay", "alipayRealName",
          "orchardForbiddenFlag", "circleOfFriendsForbiddenFlag", "dontSeeHisCircleOfFriendsFlag"}) {
        body[key] = "";
    }
    for (const char* key : {"userVIPState", "loveValue", "totalLikeNumber", "userTotalGrowthValue", "mutualCount",
                            "followMeCount", "iFollowCount", "relationType"}) {
        body[key] = "0";
    }
    for (const auto& [k, v] : extra.items()) body[k] = v;
    return body;
}
