/*
 * Creates sandbox members and serves their account operations, all on the shared state_.
 * newMemberLocked is the one place here that builds a Member, reached from addMember for the
 * sandbox's own callers and from memberRegister for a client. memberCheckUid issues a texted code
 * into codes_; memberRegister, memberCheckUidAndVerify and memberEditPassword later look it up by
 * mobile number, so the code request must come first. Operations that change a member call
 * saveLocked before they reply, and refusals return a result code with the state untouched.
 */
#include "tools/sandbox/SandboxServer.h"

#include "tools/sandbox/SandboxSupport.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/Paths.h"

#include <algorithm>
#include <array>
#include <iterator>

// The members of the sandbox and the account operations of "/api/member.php": registration
// with a texted code, login, the profile and its avatar, the password and the bound number.

namespace sandbox {

namespace {

// Accepts 11 digits starting 13, 15 or 18, so a number starting 17 is refused. The length test
// comes first because s[0] and s[1] are read straight after it.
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

// What the demo member's profile says beyond its nickname and number.
const std::pair<const char*, const char*> kDemoProfile[] = {
    {"userCity", "广东省|深圳市"},
    {"userSignature", "种下一棵树，等一季花开"},
    {"userIndustry", "信息传输、软件和信息技术服务业"},
    {"userCompany", "特萨罗"},
    {"userJob", "产品经理"},
    {"userVIPState", "2"},
    {"userVIPExpireDate", "1798732800"},
};

// The users the demo member follows from the start: its friends, who follow it too, then those
// it only follows (people.json says whom each person follows). It calls 果园老王 "老王".
const char* const kDemoFollows[] = {"100002", "100003", "100004", "100015", "100025",
                                    "100031", "100040", "100005", "100023", "100024"};

// The profile fields the profile update may change.
const char* const kEditable[] = {"userNickName", "userRealName", "mobileNumberVisibleFlag", "userCity",
                                 "userEducation", "userSchool", "userSalary", "userIndustry", "userCompany",
                                 "userJob", "userFavorites", "userSignature", "userSex"};

}  // namespace

std::map<std::string, std::string> newProfile() {
    std::map<std::string, std::string> profile;
    for (const auto& [key, initial] : kProfileKeys) profile[key] = initial;
    return profile;
}

// Stores the member without checking that the id or the number is free; callers do that first,
// under the same lock. An entry with the same id would be replaced.
std::string SandboxServer::newMemberLocked(const std::string& mobile, const std::string& password,
                                           const std::string& nickName, const std::string& userId) {
    std::string id = userId;
    if (id.empty()) {
        // A number already the sandbox's, a member's or a person's, is never handed out again.
        long long next = state_.nextId;
        while (knownLocked(std::to_string(next))) ++next;
        id = std::to_string(next);
        // With nextId at 500 and both 500 and 501 known, the member gets 502 and the counter moves
        // to 503. An id given by the caller leaves the counter alone; the loop above steps over it
        // later.
        state_.nextId = next + 1;
    }
    Member m;
    m.userId = id;
    m.mobile = mobile;
    // The hash is taken over the password's MD5 hex, not the password itself. Every place that
    // sets or compares a password has to keep to this form.
    m.passwordHash = platform::digest::secretHash(platform::digest::md5Hex(password));
    m.profile = newProfile();
    m.profile["userNickName"] = nickName;
    m.profile["mobileNumber"] = mobile;
    m.orchard.created = sandboxNow();
    if (id == kDemoUserId) {
        // The demo member has a profile and a history to look at.
        for (const auto& [key, value] : kDemoProfile) m.profile[key] = value;
        m.wallet = demoWallet(m.orchard.created);
        const std::string made = std::to_string(m.orchard.created);
        m.wishes = {{"66", "1", "1002", "", made}, {"70", "1", "1007", "", made}, {"71", "3", "", "希望明年带爸妈去云南旅行", made}};
        startDemoRelationsLocked(m);
    }
    // m is moved from here, so everything that fills it has to come before; the id returned below
    // is a separate copy.
    state_.members[id] = std::move(m);
    saveLocked();
    return id;
}

void SandboxServer::startDemoRelationsLocked(Member& m) {
    // Replaces whatever follows the member had, so recorded relations may only be applied after
    // this call.
    m.follows.assign(std::begin(kDemoFollows), std::end(kDemoFollows));
    // try_emplace keeps a note that is already there, which matters when upgradeMembersLocked runs
    // this on a member read from a kept state.
    m.notes.try_emplace("100002", "老王");
    startDemoMarketLocked(m);
}

// A state an earlier sandbox wrote keeps no follows and no employee market of its members: each
// member starts as a new one would, and then follows whom it had followed on name cards and has
// the employees it had hired and not fired.
void SandboxServer::upgradeMembersLocked() {
    // The flag lets the conversion run once. A second run would reset the demo member's follows
    // and lose what it followed or unfollowed since.
    if (state_.membersSeeded) return;
    for (auto& entry : state_.members) {
        Member& m = entry.second;
        if (entry.first == kDemoUserId) startDemoRelationsLocked(m);
        for (const auto& [target, relation] : m.relations) {
            // "1" is mutual and "2" is followed by this member only; any other value means not
            // following. A demo member with "0" recorded for 100005 therefore loses that starting
            // follow, while a "2" for someone new adds one.
            const bool follows = relation == "1" || relation == "2";
            if (follows && std::find(m.follows.begin(), m.follows.end(), target) == m.follows.end()) m.follows.push_back(target);
            if (!follows) std::erase(m.follows, target);
        }
        // Fired employees leave the starting staff before the hired ones are appended, so a person
        // found in both lists ends up on the staff.
        std::erase_if(m.staff, [&](const Employee& e) {
            return std::find(m.fired.begin(), m.fired.end(), e.userId) != m.fired.end();
        });
        for (const auto& hired : m.employees) m.staff.push_back(Employee::idle(hired));
        // The old lists are now merged into follows and staff, which are what the relations are
        // read from afterwards.
        m.relations.clear();
        m.employees.clear();
        m.fired.clear();
    }
    // Set before saving, so that the stored state carries the mark along with the converted
    // members.
    state_.membersSeeded = true;
    saveLocked();
}

// The checks and the insertion share one lock, so two calls cannot both take the same id or
// number. Unlike memberRegister, this tests neither the number's format nor the password's length.
platform::Result<std::string> SandboxServer::addMember(const std::string& mobile, const std::string& password,
                                                       const std::string& nickName, const std::string& userId) {
    std::string id;
    {
        std::lock_guard l(mutex_);
        if (!userId.empty() && (!isToken(userId) || findMember(userId))) {
            return platform::Error(platform::ErrorCode::InvalidArgument, "user id taken or not a token: " + userId);
        }
        if (findMemberByMobile(mobile)) return platform::Error(platform::ErrorCode::InvalidArgument, "mobile taken");
        id = newMemberLocked(mobile, password, nickName, userId);
    }
    // Runs once the block above has released mutex_.
    createImAccount(id);
    return id;
}

// Returns a copy, since the pointer into state_ may only be used while the lock is held.
std::optional<Member> SandboxServer::member(const std::string& userId) const {
    std::lock_guard l(mutex_);
    const Member* m = state_.member(userId);
    if (!m) return std::nullopt;
    return *m;
}

std::optional<std::string> SandboxServer::newImPassword(const std::string& userId) {
    // member() takes and releases the lock itself, so the password is issued without this method
    // holding it.
    if (!member(userId)) return std::nullopt;
    return issueImPassword(userId);
}

void SandboxServer::addMemberHandlers() {
    addOperations({
        {"member", "login", &SandboxServer::memberLogin},
        {"member", "checkuid", &SandboxServer::memberCheckUid},
        {"member", "reg", &SandboxServer::memberRegister},
        {"member", "checkuidandverify", &SandboxServer::memberCheckUidAndVerify},
        {"member", "editpwd", &SandboxServer::memberEditPassword},
        {"member", "updatemobile", &SandboxServer::memberUpdateMobile},
        {"member", "updateuinfo", &SandboxServer::memberUpdateInfo},
    });
}

// The account is tried as a user id first, then as a mobile number. The password field is compared
// as sent, so it has to be the MD5 hex that newMemberLocked hashed. An unknown account and a wrong
// password give the same "1".
SandboxServer::Answer SandboxServer::memberLogin(const Request& r) {
    const std::string account = r.field("userAccount");
    const Member* m = findMember(account);
    if (!m) m = findMemberByMobile(account);
    if (!m || !platform::digest::secretMatches(r.field("password"), m->passwordHash)) return resultCode("1");
    return nlohmann::json{{"resultCode", "0"}, {"userId", m->userId}, {"ePwd", issueImPassword(m->userId)}};
}

SandboxServer::Answer SandboxServer::memberCheckUid(const Request& r) {
    const std::string mobile = r.field("mobile");
    if (!isMobile(mobile)) return resultCode("1");
    const std::string c = randomDigits(6);
    // A second request for the same number overwrites the first code, so only the latest one
    // passes. Whether the number belongs to a member is not asked, as both registration and a
    // password reset start here.
    codes_[mobile] = c;
    sentCodes_[mobile] = c;
    texts_.push_back({mobile, "您的验证码是" + c + "。"});
    return resultCode("0");
}

// The order of the checks decides which code a request with several faults gets: a short password
// on a taken number gives "2", not "5". The texted code is tested last and erased only on success,
// so a refused attempt can be repeated with it.
SandboxServer::Answer SandboxServer::memberRegister(const Request& r) {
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
    return nlohmann::json{{"resultCode", "0"}, {"newTessaroId", id}, {"ePwd", issueImPassword(id)}};
}

// Leaves the code in codes_, so the same one can then be given to memberEditPassword.
SandboxServer::Answer SandboxServer::memberCheckUidAndVerify(const Request& r) {
    const std::string mobile = r.field("mobile");
    auto sent = codes_.find(mobile);
    const Member* m = findMemberByMobile(mobile);
    if (!m || sent == codes_.end() || sent->second != r.field("verifycode")) return resultCode("1");
    return nlohmann::json{{"resultCode", "0"}, {"uid", m->userId}};
}

SandboxServer::Answer SandboxServer::memberEditPassword(const Request& r) {
    Member* m = findMember(r.field("userId"));
    if (!m) return resultCode("3");
    const std::string oldPwd = r.field("oldPwd");
    // A request with neither an old password nor a number takes this branch too, so it cannot skip
    // the comparison.
    if (!oldPwd.empty() || r.field("mobile").empty()) {
        // The old password arrives plain here and is put through MD5 first, unlike the one in
        // memberLogin.
        if (!platform::digest::secretMatches(platform::digest::md5Hex(oldPwd), m->passwordHash)) return resultCode("3");
    } else {
        auto sent = codes_.find(r.field("mobile"));
        // The number must be the member's own; a valid code sent to another number is refused.
        if (m->mobile != r.field("mobile") || sent == codes_.end() || sent->second != r.field("verifycode")) {
            return resultCode("3");
        }
    }
    if (r.field("newPwd").size() < 6) return resultCode("1");
    m->passwordHash = platform::digest::secretHash(platform::digest::md5Hex(r.field("newPwd")));
    saveLocked();
    return resultCode("0");
}

SandboxServer::Answer SandboxServer::memberUpdateMobile(const Request& r) {
    Member* m = findMember(r.field("userId"));
    const std::string mobile = r.field("mobileNumber");
    if (!m) return resultCode("3");
    if (!isMobile(mobile)) return resultCode("1");
    if (findMemberByMobile(mobile)) return resultCode("2");
    // The number is kept twice: lookups and the search use this field, the profile reply shows the
    // other. Both must change together.
    m->mobile = mobile;
    m->profile["mobileNumber"] = mobile;
    saveLocked();
    return resultCode("0");
}

SandboxServer::Answer SandboxServer::memberUpdateInfo(const Request& r) {
    const std::string id = r.field("userId");
    Member* m = findMember(id);
    if (!m) return resultCode("1");
    for (const char* key : kEditable) {
        // A field sent empty clears the value, while one not sent keeps it. Keys outside
        // kEditable, such as userVIPState, are ignored.
        if (r.hasField(key)) m->profile[key] = r.field(key);
    }
    for (const auto& file : r.files) {
        // The id becomes a file name below, hence the token test.
        if (file.name != "avatarFile" || !isToken(id)) continue;
        const auto folder = options_.folder / "avatars";
        if (platform::files::createDirectories(folder) &&
            platform::files::writeAtomically(folder / (id + ".jpg"), file.data)) {
            // Set only once the picture is written, because profileOf then points userAvatar at
            // this file.
            m->hasAvatar = true;
        }
    }
    saveLocked();
    return resultCode("0");
}

}  // namespace sandbox
