#include "tools/sandbox/SandboxServer.h"

#include "tools/sandbox/SandboxSupport.h"

#include "platform/foundation/Paths.h"

// The name cards' operations of "/api/member.php": the user search ("searchall"), a user's
// profile as the viewer sees it ("getinfo"), following and unfollowing, the note and the report. The viewer's relations and
// notes are kept per viewer in the state; users who are not members come from the fixture
// friend lists; the fields a user has not set come from <fixtures>/namecard/profiles.json.

namespace sandbox {

using platform::testing::FixtureRequest;

namespace {

using Answer = std::optional<nlohmann::json>;

nlohmann::json readFixture(const std::filesystem::path& file) {
    auto text = platform::files::read(file);
    if (!text) return nlohmann::json::object();
    auto parsed = nlohmann::json::parse(*text, nullptr, false);
    return parsed.is_discarded() ? nlohmann::json::object() : parsed;
}

// The fixture friend entry of `userId` and the relation its list stands for.
std::optional<std::pair<nlohmann::json, std::string>> fixtureFriend(const std::filesystem::path& fixtures,
                                                                    const std::string& userId) {
    const auto friends = readFixture(fixtures / "member" / "getfriend.json");
    const auto& body = friends.contains("resultBody") ? friends["resultBody"] : friends;
    const std::pair<const char*, const char*> lists[] = {
        {"mutualConcernList", "1"}, {"followList", "2"}, {"fansList", "3"}};
    for (const auto& [list, relation] : lists) {
        if (!body.contains(list) || !body[list].is_array()) continue;
        for (const auto& entry : body[list]) {
            if (entry.value("userId", "") == userId) return std::make_pair(entry, std::string(relation));
        }
    }
    const auto found = readFixture(fixtures / "member" / "searchall.json");
    const auto& result = found.contains("resultBody") ? found["resultBody"] : found;
    if (result.contains("userList") && result["userList"].is_array()) {
        for (const auto& entry : result["userList"]) {
            if (entry.value("userId", "") == userId) return std::make_pair(entry, std::string("0"));
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<nlohmann::json> SandboxServer::cardProfileLocked(const std::string& viewer, const std::string& target) {
    nlohmann::json body;
    std::string relation = "0";
    if (const nlohmann::json* m = findMember(target)) {
        body = profileOf(*m);
    } else if (auto entry = fixtureFriend(options_.fixtures, target)) {
        // A fixture friend: a member's profile with the list entry's fields.
        nlohmann::json member = {{"userId", target}, {"profile", nlohmann::json::object()}};
        body = profileOf(member);
        for (const char* key : {"userNickName", "userAvatar", "userIndustry", "userCompany", "userJob", "userSignature"}) {
            if (entry->first.contains(key)) body[key] = entry->first[key];
        }
        if (entry->first.contains("vipState")) body["userVIPState"] = entry->first["vipState"];
        body["bkname"] = entry->first.value("userNote", "");
        relation = entry->second;
    } else {
        return std::nullopt;
    }
    const auto extra = readFixture(options_.fixtures / "namecard" / "profiles.json");
    if (extra.contains(target)) {
        // The extra fields fill what the user has not set; what a member saved wins.
        for (const auto& [key, value] : extra[target].items()) {
            const auto& mine = body[key];
            if (!mine.is_string() || mine == "" || mine == "0") body[key] = value;
        }
    }
    const auto& card = state_["cards"][viewer];
    if (card.contains("relations") && card["relations"].contains(target)) relation = card["relations"][target];
    if (card.contains("notes") && card["notes"].contains(target)) body["bkname"] = card["notes"][target];
    body["relationType"] = viewer == target ? "0" : relation;
    return body;
}

// Handlers run with mutex_ held.
void SandboxServer::addNameCardHandlers() {
    // The friend lists of the fixture, with the notes the viewer has set since.
    handlers_.addApi("member", "getfriend", [this](const FixtureRequest& r) -> Answer {
        auto lists = readFixture(options_.fixtures / "member" / "getfriend.json");
        if (!lists.contains("resultBody")) return std::nullopt;
        auto body = lists["resultBody"];
        const auto& card = state_["cards"][r.field("userId")];
        if (!card.contains("notes")) return body;
        for (const char* list : {"mutualConcernList", "followList", "fansList"}) {
            if (!body.contains(list) || !body[list].is_array()) continue;
            for (auto& entry : body[list]) {
                const std::string id = entry.value("userId", "");
                if (card["notes"].contains(id)) entry["userNote"] = card["notes"][id];
            }
        }
        return body;
    });
    // The members whose number, mobile or nickname holds the keyword, so that the members of
    // one sandbox find each other, else the fixture friend with that number (the VIP gift looks
    // users up by number); with none, the fixture's list of strangers. Each with the VIP level
    // held now and the real name and mobile number masked.
    handlers_.addApi("member", "searchall", [this](const FixtureRequest& r) -> Answer {
        const std::string keyword = r.field("keyword");
        if (keyword.empty()) return std::nullopt;
        nlohmann::json found = nlohmann::json::array();
        for (const auto& [id, member] : state_["members"].items()) {
            const auto& profile = member["profile"];
            const bool matches = id == keyword || member.value("mobile", "") == keyword ||
                                 profile.value("userNickName", "").find(keyword) != std::string::npos;
            if (matches) found.push_back(searchEntryLocked(id, profileOf(member)));
        }
        if (found.empty() && isToken(keyword)) {
            if (auto friendCard = cardProfileLocked("", keyword)) found.push_back(searchEntryLocked(keyword, *friendCard));
        }
        if (found.empty()) return std::nullopt;
        return nlohmann::json{{"resultCode", "0"}, {"userList", std::move(found)}};
    });
    handlers_.addApi("member", "getinfo", [this](const FixtureRequest& r) -> Answer {
        auto profile = cardProfileLocked(r.field("userId"), r.field("targetUserId"));
        if (!profile) return resultCode("1");
        return profile;
    });
    handlers_.addApi("member", "attention", [this](const FixtureRequest& r) -> Answer {
        const std::string viewer = r.field("userId"), target = r.field("targetUserId");
        auto profile = cardProfileLocked(viewer, target);
        if (!profile || viewer == target) return resultCode("1");
        const std::string relation = (*profile)["relationType"];
        if (relation == "1" || relation == "2") return resultCode("2");
        state_["cards"][viewer]["relations"][target] = relation == "3" ? "1" : "2";
        saveLocked();
        return resultCode("0");
    });
    handlers_.addApi("member", "cancelattention", [this](const FixtureRequest& r) -> Answer {
        const std::string viewer = r.field("userId"), target = r.field("targetUserId");
        auto profile = cardProfileLocked(viewer, target);
        if (!profile) return resultCode("1");
        const std::string relation = (*profile)["relationType"];
        if (relation != "1" && relation != "2") return resultCode("2");
        state_["cards"][viewer]["relations"][target] = relation == "1" ? "3" : "0";
        saveLocked();
        return resultCode("0");
    });
    handlers_.addApi("member", "updatebkname", [this](const FixtureRequest& r) -> Answer {
        const std::string viewer = r.field("userId"), target = r.field("targetUserId");
        auto profile = cardProfileLocked(viewer, target);
        if (!profile) return resultCode("2");
        const std::string relation = (*profile)["relationType"];
        if (relation != "1" && relation != "2") return resultCode("1");
        state_["cards"][viewer]["notes"][target] = r.field("noteContent");
        saveLocked();
        return resultCode("0");
    });
    handlers_.addApi("member", "report", [this](const FixtureRequest& r) -> Answer {
        const std::string viewer = r.field("userId"), target = r.field("targetUserId");
        if (!cardProfileLocked(viewer, target)) return resultCode("1");
        state_["reports"].push_back({{"userId", viewer},
                                     {"targetUserId", target},
                                     {"reportReason", r.field("reportReason")},
                                     {"chatIds", r.field("chatIds")}});
        saveLocked();
        return resultCode("0");
    });
}

}  // namespace sandbox
