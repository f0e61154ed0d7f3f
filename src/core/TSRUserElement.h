#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

namespace platform::ui {
class Image;
}

// The record of one user as the client shows it anywhere (cards, lists, chats, gardens,
// the profile form). A plain value holder: every field but avatarFile is text, numbers and
// flags included, and "unset" (nullopt) is told apart from the empty text. Records are shared
// between screens through std::shared_ptr where one object is handed around. Main thread.
struct TSRUserElement {
    using Text = std::optional<std::string>;

    Text userId = "";
    Text userAvatar = "";
    Text userNickName = "";
    Text userRealName = "";
    Text mobileNumber = "";
    Text userVIPState = "0";
    Text userVIPExpireDate = "0";
    Text userCity = "";
    Text userSex = "";
    Text userEducation = "";
    Text userSchool = "";
    Text userSignature = "";
    Text userIndustry = "";
    Text userCompany = "";
    Text userJob = "";
    Text userFavorites = "";
    Text userSalary = "";
    Text loveValue = "0";
    Text userDream = "";
    Text totalLikeNumber = "0";
    Text userTotalGrowthValue = "0";
    Text orchardForbiddenFlag;
    Text circleOfFriendsForbiddenFlag;
    Text dontSeeHisCircleOfFriendsFlag;
    Text mutualCount = "0";
    Text followMeCount = "0";
    Text iFollowCount = "0";
    // A new avatar chosen in the profile form, uploaded by the profile update.
    std::shared_ptr<const platform::ui::Image> avatarFile;
    Text mobileNumberVisibleFlag = "";
    Text likeTime = "";
    Text visitTime = "";
    Text userNameInAddressBook = "";
    Text userNote = "";
    Text relationType = "0";
    Text backgroundImageUrl = "";
    Text userAlipay = "";
    Text alipayRealName = "";

    // Factories: a new record whose listed fields come from the dictionary. A key that is
    // absent (or not text) leaves its field unset, overriding the new record's value, unless
    // a fallback is named.
    // "userId", "userAvatar", "userNickName", "userNote" ("" when absent), "vipState",
    // "userIndustry", "userCompany", "userJob".
    static std::shared_ptr<TSRUserElement> userElementFromFriendUserDic(const nlohmann::json& dic);
    // "userId" and "userNickname" (lower-case n) as the nickname.
    static std::shared_ptr<TSRUserElement> userFromDictionary(const nlohmann::json& dic);
    // "userId", "userNickName", "vipState".
    static std::shared_ptr<TSRUserElement> userFromLikeDictionary(const nlohmann::json& dic);
};
