#include "tools/sandbox/SandboxServer.h"

#include "tools/sandbox/SandboxSupport.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/Paths.h"

#include <array>

// The members of the sandbox and the account operations of "/api/member.php": registration
// with a texted code, login, the profile and its avatar, the password and the bound number.

namespace sandbox {

using platform::testing::FixtureRequest;

namespace {

using Answer = std::optional<nlohmann::json>;

bool isMobile(const std::string& s) {
    if (s.size() != 11 || s[0] != '1' || (s[1] != '3' && s[1] != '5' && s[1] != '8')) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// The profile keys a member has, in the order the profile reply lists them, with the values a
// new member starts with.
const std::array<std::pair<const char*, const char*>, 30> kProfileKeys = {{
    {"userNickName", ""}, {"bkname", ""}, {"userAvatar", ""}, {"userRealName", ""}, {"mobileNumber", ""},
    {"mobileNumberVisibleFlag", "1"}, {"userVIPState", "0"}, {"userVIPExpireDate", "0"}, {"userCity", ""},
    {"userSex", ""}, {"userEducation", ""}, {"userSchool", ""}, {"userSignature", ""}, {"userIndustry", ""},
    {"userCompany", ""}, {"userJob", ""}, {"userFavorites", ""}, {"userSalary", ""}, {"loveValue", "0"},
    {"totalLikeNumber", "0"}, {"userTotalGrowthValue", "0"}, {"orchardForbiddenFlag", "0"},
    {"circleOfFriendsForbiddenFlag", "0"}, {"dontSeeHisCircleOfFriendsFlag", "0"}, {"mutualCount", "0"},
    {"followMeCount", "0"}, {"iFollowCount", "0"}, {"relationType", "0"}, {"userAlipay", ""},
    {"alipayRealName", ""},
}};

// The profile fields the profile update may change.
const char* const kEditable[] = {"userNickName", "userRealName", "mobileNumberVisibleFlag", "userCity",
                                 "userEducation", "userSchool", "userSalary", "userIndustry", "userCompany",
                                 "userJob", "userFavorites", "userSignature", "userSex"};

}  // namespace

nlohmann::json* SandboxServer::findMember(const std::string& userId) {
    auto& members = state_["members"];
    auto it = members.find(userId);
    return it == members.end() ? nullptr : &*it;
}

nlohmann::json* SandboxServer::findMemberByMobile(const std::string& mobile) {
    for (auto& [id, m] : state_["members"].items()) {
        if (m.value("mobile", "") == mobile) return &m;
    }
    return nullptr;
}

std::string SandboxServer::newMemberLocked(const std::string& mobile, const std::string& password,
                                           const std::string& nickName, const std::string& userId) {
    std::string id = userId;
    if (id.empty()) {
        long long next = state_.value("nextId", 100201LL);
        while (findMember(std::to_string(next))) ++next;
        id = std::to_string(next);
        state_["nextId"] = next + 1;
    }
    nlohmann::json profile = nlohmann::json::object();
    for (const auto& [key, initial] : kProfileKeys) profile[key] = initial;
    profile["userNickName"] = nickName;
    profile["mobileNumber"] = mobile;
    state_["members"][id] = {{"userId", id},
                             {"mobile", mobile},
                             {"passwordMd5", platform::digest::md5Hex(password)},
                             {"ePwd", randomHex(8)},
                             {"profile", profile}};
    saveLocked();
    return id;
}

platform::Result<std::string> SandboxServer::addMember(const std::string& mobile, const std::string& password,
                                                       const std::string& nickName, const std::string& userId) {
    std::string id, ePwd;
    {
        std::lock_guard l(mutex_);
        if (!userId.empty() && (!isToken(userId) || findMember(userId))) {
            return platform::Error(platform::ErrorCode::InvalidArgument, "user id taken or not a token: " + userId);
        }
        if (findMemberByMobile(mobile)) return platform::Error(platform::ErrorCode::InvalidArgument, "mobile taken");
        id = newMemberLocked(mobile, password, nickName, userId);
        ePwd = state_["members"][id]["ePwd"].get<std::string>();
    }
    createImAccount(id, ePwd);
    return id;
}

std::optional<nlohmann::json> SandboxServer::member(const std::string& userId) const {
    std::lock_guard l(mutex_);
    const auto& members = state_["members"];
    auto it = members.find(userId);
    if (it == members.end()) return std::nullopt;
    return *it;
}

std::optional<std::string> SandboxServer::imPassword(const std::string& userId) const {
    auto m = member(userId);
    if (!m) return std::nullopt;
    return m->value("ePwd", "");
}

nlohmann::json SandboxServer::profileOf(const nlohmann::json& member) const {
    nlohmann::json body = {{"resultCode", "0"}, {"userId", member.value("userId", "")}};
    const auto& profile = member["profile"];
    for (const auto& [key, initial] : kProfileKeys) body[key] = profile.value(key, initial);
    // The picture the member uploaded, else the one drawn for it (the demo member's).
    if (profile.value("hasAvatar", false)) body["userAvatar"] = url("/avatars/" + member.value("userId", "") + ".jpg");
    else if (auto drawn = avatarUrlOf(member.value("userId", "")); !drawn.empty()) body["userAvatar"] = drawn;
    return body;
}

// Handlers run with mutex_ held.
void SandboxServer::addMemberHandlers() {
    handlers_.addApi("member", "login", [this](const FixtureRequest& r) -> Answer {
        const std::string account = r.field("userAccount");
        nlohmann::json* m = findMember(account);
        if (!m) m = findMemberByMobile(account);
        if (!m || m->value("passwordMd5", "") != r.field("password")) return resultCode("1");
        return nlohmann::json{{"resultCode", "0"}, {"userId", (*m)["userId"]}, {"ePwd", (*m)["ePwd"]}};
    });
    handlers_.addApi("member", "checkuid", [this](const FixtureRequest& r) -> Answer {
        const std::string mobile = r.field("mobile");
        if (!isMobile(mobile)) return resultCode("1");
        const std::string c = randomDigits(6);
        codes_[mobile] = c;
        sentCodes_[mobile] = c;
        texts_.push_back({mobile, "您的验证码是" + c + "。"});
        return resultCode("0");
    });
    handlers_.addApi("member", "reg", [this](const FixtureRequest& r) -> Answer {
        const std::string mobile = r.field("mobileNumber");
        const std::string inviter = r.field("userId");
        const std::string password = r.field("userPassword");
        if (!inviter.empty() && !findMember(inviter)) return resultCode("1");
        if (password.size() < 6) return resultCode("2");
        if (!isMobile(mobile)) return resultCode("4");
        if (findMemberByMobile(mobile)) return resultCode("5");
        auto sent = codes_.find(mobile);
        if (sent == codes_.end() || sent->second != r.field("verifycode")) return resultCode("8");
        codes_.erase(sent);
        const std::string id = newMemberLocked(mobile, password, r.field("userNickName"), {});
        const std::string ePwd = state_["members"][id]["ePwd"].get<std::string>();
        createImAccount(id, ePwd);
        return nlohmann::json{{"resultCode", "0"}, {"newTessaroId", id}, {"ePwd", ePwd}};
    });
    handlers_.addApi("member", "checkuidandverify", [this](const FixtureRequest& r) -> Answer {
        const std::string mobile = r.field("mobile");
        auto sent = codes_.find(mobile);
        nlohmann::json* m = findMemberByMobile(mobile);
        if (!m || sent == codes_.end() || sent->second != r.field("verifycode")) return resultCode("1");
        return nlohmann::json{{"resultCode", "0"}, {"uid", (*m)["userId"]}};
    });
    handlers_.addApi("member", "editpwd", [this](const FixtureRequest& r) -> Answer {
        nlohmann::json* m = findMember(r.field("userId"));
        if (!m) return resultCode("3");
        const std::string oldPwd = r.field("oldPwd");
        if (!oldPwd.empty() || r.field("mobile").empty()) {
            if (m->value("passwordMd5", "") != platform::digest::md5Hex(oldPwd)) return resultCode("3");
        } else {
            auto sent = codes_.find(r.field("mobile"));
            if (m->value("mobile", "") != r.field("mobile") || sent == codes_.end() ||
                sent->second != r.field("verifycode")) {
                return resultCode("3");
            }
        }
        if (r.field("newPwd").size() < 6) return resultCode("1");
        (*m)["passwordMd5"] = platform::digest::md5Hex(r.field("newPwd"));
        saveLocked();
        return resultCode("0");
    });
    handlers_.addApi("member", "updatemobile", [this](const FixtureRequest& r) -> Answer {
        nlohmann::json* m = findMember(r.field("userId"));
        const std::string mobile = r.field("mobileNumber");
        if (!m) return resultCode("3");
        if (!isMobile(mobile)) return resultCode("1");
        if (findMemberByMobile(mobile)) return resultCode("2");
        (*m)["mobile"] = mobile;
        (*m)["profile"]["mobileNumber"] = mobile;
        saveLocked();
        return resultCode("0");
    });
    handlers_.addApi("member", "updateuinfo", [this](const FixtureRequest& r) -> Answer {
        const std::string id = r.field("userId");
        nlohmann::json* m = findMember(id);
        if (!m) return resultCode("1");
        for (const char* key : kEditable) {
            if (r.hasField(key)) (*m)["profile"][key] = r.field(key);
        }
        for (const auto& file : r.files) {
            if (file.name != "avatarFile" || !isToken(id)) continue;
            const auto folder = options_.folder / "avatars";
            if (platform::files::createDirectories(folder) &&
                platform::files::writeAtomically(folder / (id + ".jpg"), file.data)) {
                (*m)["profile"]["hasAvatar"] = true;
            }
        }
        saveLocked();
        return resultCode("0");
    });
}

}  // namespace sandbox
