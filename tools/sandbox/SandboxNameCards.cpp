#include "tools/sandbox/SandboxServer.h"

#include "tools/sandbox/SandboxSupport.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Paths.h"

// Who is who on the sandbox, and the name cards' operations of "/api/member.php": the user
// search ("searchall"), a user's profile as the viewer sees it ("getinfo"), following and
// unfollowing, the note and the report. A member is what the state keeps; a person of the
// fixtures is their entry in <fixtures>/people.json (one nickname, level and profile each) with
// the drawn avatar, and their relation to a viewer is the list of the fixture friends' reply
// that holds them. The viewer's relations and notes are kept with the viewer.

namespace sandbox {

namespace {

// The profile keys a card shows of a person of the fixtures, from their entry.
const char* const kPersonKeys[] = {"userNickName", "userVIPState", "userVIPExpireDate", "userCity",
                                   "userIndustry", "userCompany", "userJob", "userSignature",
                                   "loveValue", "mutualCount", "followMeCount", "iFollowCount"};

// The relation a fixture friends' list stands for, by the list's key.
constexpr std::pair<const char*, const char*> kFriendLists[] = {
    {"mutualConcernList", "1"}, {"followList", "2"}, {"fansList", "3"}};

}  // namespace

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
    return Identity{field("userNickName"), m ? field("userAvatar") : avatarUrlOf(userId), std::to_string(vipLevelLocked(userId)),
                    field("userIndustry"),  field("userCompany"),                            field("userJob")};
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
    std::string relation = "0";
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
        const auto friends = fixtureBody("member", "getfriend");
        for (const auto& [list, listRelation] : kFriendLists) {
            for (const auto& entry : platform::json::array(friends, list)) {
                if (platform::json::text(entry, "userId") != target) continue;
                relation = listRelation;
                body["bkname"] = platform::json::text(entry, "userNote").value_or("");
            }
        }
    }
    if (const Member* v = findMember(viewer)) {
        if (auto it = v->relations.find(target); it != v->relations.end()) relation = it->second;
        if (auto it = v->notes.find(target); it != v->notes.end()) body["bkname"] = it->second;
    }
    body["relationType"] = viewer == target ? "0" : relation;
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

// The friend lists of the fixture, with the notes the viewer has set since.
SandboxServer::Answer SandboxServer::memberGetFriend(const Request& r) {
    auto body = fixtureBody("member", "getfriend");
    if (body.empty()) return std::nullopt;
    showIdentitiesLocked(body);
    const Member* viewer = findMember(r.field("userId"));
    if (!viewer) return body;
    for (const auto& [list, relation] : kFriendLists) {
        if (!body.contains(list) || !body[list].is_array()) continue;
        for (auto& entry : body[list]) {
            const auto note = viewer->notes.find(platform::json::text(entry, "userId").value_or(""));
            if (note != viewer->notes.end()) entry["userNote"] = note->second;
        }
    }
    return body;
}

// The members whose number, mobile or nickname holds the keyword, so that the members of one
// sandbox find each other, else the person of the fixtures with that number (the VIP gift looks
// users up by number); with none, the fixture's list of strangers. Each with the VIP level held
// now and the real name and mobile number masked.
SandboxServer::Answer SandboxServer::memberSearchAll(const Request& r) {
    const std::string keyword = r.field("keyword");
    if (keyword.empty()) return std::nullopt;
    nlohmann::json found = nlohmann::json::array();
    for (const auto& [id, member] : state_.members) {
        const auto nick = member.profile.find("userNickName");
        const bool matches = id == keyword || member.mobile == keyword ||
                             (nick != member.profile.end() && nick->second.find(keyword) != std::string::npos);
        if (matches) found.push_back(searchEntryLocked(id, profileOf(member)));
    }
    if (found.empty() && isToken(keyword)) {
        if (auto card = cardProfileLocked("", keyword)) found.push_back(searchEntryLocked(keyword, *card));
    }
    if (found.empty()) {
        auto strangers = fixtureBody("member", "searchall");
        if (strangers.empty()) return std::nullopt;
        showIdentitiesLocked(strangers);
        return strangers;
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
    auto profile = cardProfileLocked(viewer, target);
    Member* v = findMember(viewer);
    if (!profile || !v || viewer == target) return resultCode("1");
    const std::string relation = (*profile)["relationType"];
    if (relation == "1" || relation == "2") return resultCode("2");
    v->relations[target] = relation == "3" ? "1" : "2";
    saveLocked();
    return resultCode("0");
}

SandboxServer::Answer SandboxServer::memberCancelAttention(const Request& r) {
    const std::string viewer = r.field("userId"), target = r.field("targetUserId");
    auto profile = cardProfileLocked(viewer, target);
    Member* v = findMember(viewer);
    if (!profile || !v) return resultCode("1");
    const std::string relation = (*profile)["relationType"];
    if (relation != "1" && relation != "2") return resultCode("2");
    v->relations[target] = relation == "1" ? "3" : "0";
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
