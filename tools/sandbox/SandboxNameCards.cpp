#include "tools/sandbox/SandboxServer.h"

#include "tools/sandbox/SandboxSupport.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Text.h"

#include <algorithm>

// Who is who on the sandbox and who follows whom, and the name cards' and friend lists'
// operations of "/api/member.php": the friend lists ("getfriend"), the user search
// ("searchall"), a user's profile as the viewer sees it ("getinfo"), following and unfollowing,
// the note and the report. A member is what the state keeps; a person of the fixtures is their
// entry in <fixtures>/people.json (one nickname, level, profile and the users they follow each)
// with the drawn avatar. Who follows whom is the members' follows and the people's: every
// relation, list and count a reply carries is read from them, so that one member's friends are
// the others' fans. The viewer's notes are kept with the viewer.

namespace sandbox {

namespace {

// The profile keys a card shows of a person of the fixtures, from their entry.
const char* const kPersonKeys[] = {"userNickName", "userVIPState", "userVIPExpireDate", "userCity",
                                   "userIndustry", "userCompany", "userJob", "userSignature",
                                   "loveValue"};

// The friend lists of the "getfriend" reply with the relation each stands for.
constexpr std::pair<const char*, const char*> kFriendLists[] = {
    {"mutualConcernList", "1"}, {"followList", "2"}, {"fansList", "3"}};

bool holds(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace

bool SandboxServer::knownLocked(const std::string& userId) const {
    return state_.member(userId) || !platform::json::object(people_, userId).empty();
}

std::vector<std::string> SandboxServer::followingLocked(const std::string& userId) const {
    std::vector<std::string> out;
    if (const Member* m = state_.member(userId)) {
        out = m->follows;
    } else {
        for (const auto& id : platform::json::array(platform::json::object(people_, userId), "follows")) {
            if (id.is_string()) out.push_back(id.get<std::string>());
        }
    }
    std::erase_if(out, [&](const std::string& id) { return id == userId || !knownLocked(id); });
    return out;
}

std::vector<std::string> SandboxServer::followersLocked(const std::string& userId) const {
    std::vector<std::string> out;
    const auto add = [&](const std::string& id) {
        if (id != userId && holds(followingLocked(id), userId)) out.push_back(id);
    };
    for (const auto& [id, m] : state_.members) add(id);
    for (const auto& [id, person] : people_.items()) {
        if (!state_.member(id)) add(id);
    }
    return out;
}

std::string SandboxServer::relationLocked(const std::string& viewer, const std::string& target) const {
    if (viewer == target) return "0";
    const bool follows = holds(followingLocked(viewer), target), followed = holds(followingLocked(target), viewer);
    return follows ? (followed ? "1" : "2") : (followed ? "3" : "0");
}

void SandboxServer::showRelationCountsLocked(const std::string& userId, nlohmann::json& profile) const {
    const auto following = followingLocked(userId), followers = followersLocked(userId);
    const auto mutual = std::count_if(following.begin(), following.end(),
                                      [&](const std::string& id) { return holds(followers, id); });
    profile["mutualCount"] = std::to_string(mutual);
    profile["iFollowCount"] = std::to_string(static_cast<long>(following.size()) - mutual);
    profile["followMeCount"] = std::to_string(static_cast<long>(followers.size()) - mutual);
}

void SandboxServer::followLocked(Member& member, const std::string& target, bool follow) {
    if (follow == holds(member.follows, target)) return;
    if (follow) member.follows.push_back(target);
    else std::erase(member.follows, target);
    state_.followEvents.push_back({member.userId, target, follow, sandboxNow()});
}

nlohmann::json SandboxServer::profileOf(const Member& member) const {
    nlohmann::json body = {{"resultCode", "0"}, {"userId", member.userId}};
    for (const auto& [key, value] : member.profile) body[key] = value;
    // The figures are the member's own, as the orchard and the basket show them.
    body["loveValue"] = std::to_string(member.fruit.love);
    body["userTotalGrowthValue"] = std::to_string(member.orchard.growth);
    // The picture the member uploaded, else the one drawn for it (the demo member's).
    if (member.hasAvatar) body["userAvatar"] = url("/avatars/" + member.userId + ".jpg");
    else if (auto drawn = avatarUrlOf(member.userId); !drawn.empty()) body["userAvatar"] = drawn;
    return body;
}

std::optional<SandboxServer::Identity> SandboxServer::identityLocked(const std::string& userId) {
    const Member* m = findMember(userId);
    const nlohmann::json card = m ? profileOf(*m) : platform::json::object(people_, userId);
    if (card.empty()) return std::nullopt;
    const auto field = [&card](const char* key) { return platform::json::text(card, key).value_or(""); };
    std::string avatar = m ? field("userAvatar") : avatarUrlOf(userId);
    if (avatar.empty()) avatar = noAvatarUrl();
    return Identity{field("userNickName"), std::move(avatar),   std::to_string(vipLevelLocked(userId)),
                    field("userIndustry"), field("userCompany"), field("userJob")};
}

void SandboxServer::showIdentitiesLocked(nlohmann::json& value) {
    if (value.is_array()) {
        for (auto& entry : value) showIdentitiesLocked(entry);
        return;
    }
    if (!value.is_object()) return;
    for (auto& [key, inner] : value.items()) {
        if (inner.is_array() || inner.is_object()) showIdentitiesLocked(inner);
    }
    const auto id = platform::json::text(value, "userId");
    const auto who = id ? identityLocked(*id) : std::nullopt;
    if (!who) return;
    const std::pair<const char*, const std::string*> shown[] = {
        {"userNickName", &who->nickName}, {"userAvatar", &who->avatar},   {"vipState", &who->vipState},
        {"userVIPState", &who->vipState}, {"userIndustry", &who->industry}, {"userCompany", &who->company},
        {"userJob", &who->job}};
    for (const auto& [key, text] : shown) {
        if (value.contains(key)) value[key] = *text;
    }
}

std::optional<nlohmann::json> SandboxServer::cardProfileLocked(const std::string& viewer, const std::string& target) {
    nlohmann::json body;
    if (const Member* m = findMember(target)) {
        body = profileOf(*m);
    } else {
        const auto& person = platform::json::object(people_, target);
        if (person.empty()) return std::nullopt;
        // A member's profile with the person's fields, their level as held now.
        Member stranger;
        stranger.userId = target;
        stranger.profile = newProfile();
        stranger.fruit.love = 0;
        stranger.orchard.growth = 0;
        body = profileOf(stranger);
        for (const char* key : kPersonKeys) {
            if (auto v = platform::json::text(person, key)) body[key] = *v;
        }
        body["userAvatar"] = avatarUrlOf(target);
        body["userVIPState"] = std::to_string(vipLevelLocked(target));
        // The end of a term given here.
        if (const long long until = vipTermLocked(target).until; until > 0) body["userVIPExpireDate"] = std::to_string(until);
    }
    if (viewer != target && platform::json::text(body, "userAvatar").value_or("").empty()) body["userAvatar"] = noAvatarUrl();
    if (const Member* v = findMember(viewer)) {
        if (auto it = v->notes.find(target); it != v->notes.end()) body["bkname"] = it->second;
    }
    body["relationType"] = relationLocked(viewer, target);
    showRelationCountsLocked(target, body);
    return body;
}

void SandboxServer::addNameCardHandlers() {
    addOperations({
        {"member", "getfriend", &SandboxServer::memberGetFriend},
        {"member", "searchall", &SandboxServer::memberSearchAll},
        {"member", "getinfo", &SandboxServer::memberGetInfo},
        {"member", "attention", &SandboxServer::memberAttention},
        {"member", "cancelattention", &SandboxServer::memberCancelAttention},
        {"member", "updatebkname", &SandboxServer::memberUpdateNote},
        {"member", "report", &SandboxServer::memberReport},
    });
}

// The viewer's friends, followed users and fans, each named as who they are with the note the
// viewer set; and the follows and unfollows made since the watermark "oldestTime" by the viewer
// and on the viewer (none for a first synchronisation, whose lists are whole).
SandboxServer::Answer SandboxServer::memberGetFriend(const Request& r) {
    const std::string viewer = r.field("userId");
    const Member* v = findMember(viewer);
    const auto noteOn = [v](const std::string& id) -> std::string {
        if (!v) return {};
        const auto note = v->notes.find(id);
        return note == v->notes.end() ? std::string() : note->second;
    };
    const auto entry = [&](const std::string& id) {
        const auto who = identityLocked(id).value_or(Identity{});
        return nlohmann::json{{"userId", id},
                              {"userAvatar", who.avatar},
                              {"userNickName", who.nickName},
                              {"vipState", who.vipState},
                              {"userIndustry", who.industry},
                              {"userCompany", who.company},
                              {"userJob", who.job},
                              {"userNote", noteOn(id)}};
    };
    nlohmann::json body = {{"resultCode", "0"}, {"currentTime", std::to_string(sandboxNow())}};
    for (const auto& [list, relation] : kFriendLists) body[list] = nlohmann::json::array();
    auto people = followingLocked(viewer);
    for (const auto& id : followersLocked(viewer)) {
        if (!holds(people, id)) people.push_back(id);
    }
    for (const auto& id : people) {
        const std::string relation = relationLocked(viewer, id);
        for (const auto& [list, listRelation] : kFriendLists) {
            if (relation == listRelation) body[list].push_back(entry(id));
        }
    }
    body["myOperationList"] = nlohmann::json::array();
    body["operationMeList"] = nlohmann::json::array();
    const std::string since = r.field("oldestTime");
    if (!since.empty()) {
        const long long from = platform::text::integerValue(since);
        for (const auto& e : state_.followEvents) {
            if (e.time < from || !knownLocked(e.userId) || !knownLocked(e.targetUserId)) continue;
            const bool mine = e.userId == viewer, onMe = e.targetUserId == viewer;
            if (!mine && !onMe) continue;
            auto operation = entry(mine ? e.targetUserId : e.userId);
            operation["operation"] = e.followed ? "0" : "1";
            body[mine ? "myOperationList" : "operationMeList"].push_back(std::move(operation));
        }
    }
    return body;
}

// The members and the people of the fixtures a search finds, by the field searched: the user
// number ("uid") or the mobile number ("mobile") as typed, or a part of the nickname
// ("username"); any other field finds by all three. Each with the VIP level held now and the
// real name and mobile number masked; a search that finds nobody lists nobody.
SandboxServer::Answer SandboxServer::memberSearchAll(const Request& r) {
    const std::string keyword = r.field("keyword"), field = r.field("field");
    const bool any = field != "uid" && field != "mobile" && field != "username";
    nlohmann::json found = nlohmann::json::array();
    const auto consider = [&](const std::string& id, const std::string& mobile, const std::string& nickName) {
        const bool matches = !keyword.empty() && (((any || field == "uid") && id == keyword) ||
                                                  ((any || field == "mobile") && mobile == keyword) ||
                                                  ((any || field == "username") && nickName.find(keyword) != std::string::npos));
        if (!matches) return;
        if (auto card = cardProfileLocked("", id)) found.push_back(searchEntryLocked(id, *card));
    };
    for (const auto& [id, member] : state_.members) {
        const auto nickName = member.profile.find("userNickName");
        consider(id, member.mobile, nickName == member.profile.end() ? std::string() : nickName->second);
    }
    for (const auto& [id, person] : people_.items()) {
        if (!findMember(id)) {
            consider(id, platform::json::text(person, "mobileNumber").value_or(""),
                     platform::json::text(person, "userNickName").value_or(""));
        }
    }
    return nlohmann::json{{"resultCode", "0"}, {"userList", std::move(found)}};
}

SandboxServer::Answer SandboxServer::memberGetInfo(const Request& r) {
    auto profile = cardProfileLocked(r.field("userId"), r.field("targetUserId"));
    if (!profile) return resultCode("1");
    return profile;
}

SandboxServer::Answer SandboxServer::memberAttention(const Request& r) {
    const std::string viewer = r.field("userId"), target = r.field("targetUserId");
    Member* v = findMember(viewer);
    if (!v || viewer == target || !knownLocked(target)) return resultCode("1");
    if (holds(v->follows, target)) return resultCode("2");
    followLocked(*v, target, true);
    saveLocked();
    return resultCode("0");
}

SandboxServer::Answer SandboxServer::memberCancelAttention(const Request& r) {
    const std::string viewer = r.field("userId"), target = r.field("targetUserId");
    Member* v = findMember(viewer);
    if (!v || !knownLocked(target)) return resultCode("1");
    if (!holds(v->follows, target)) return resultCode("2");
    followLocked(*v, target, false);
    saveLocked();
    return resultCode("0");
}

SandboxServer::Answer SandboxServer::memberUpdateNote(const Request& r) {
    const std::string viewer = r.field("userId"), target = r.field("targetUserId");
    auto profile = cardProfileLocked(viewer, target);
    Member* v = findMember(viewer);
    if (!profile || !v) return resultCode("2");
    const std::string relation = (*profile)["relationType"];
    if (relation != "1" && relation != "2") return resultCode("1");
    v->notes[target] = r.field("noteContent");
    saveLocked();
    return resultCode("0");
}

SandboxServer::Answer SandboxServer::memberReport(const Request& r) {
    const std::string viewer = r.field("userId"), target = r.field("targetUserId");
    if (!cardProfileLocked(viewer, target)) return resultCode("1");
    state_.reports.push_back({{"userId", viewer},
                              {"targetUserId", target},
                              {"reportReason", r.field("reportReason")},
                              {"chatIds", r.field("chatIds")}});
    saveLocked();
    return resultCode("0");
}

}  // namespace sandbox
