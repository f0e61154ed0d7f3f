#include "tools/sandbox/SandboxServer.h"

#include "tools/sandbox/SandboxSupport.h"

#include "platform/foundation/Dates.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Paths.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

// The feed on the sandbox ("/api/friend.php") and the meet tab's recommended users
// ("/api/member.php" "meet"). Statuses keep their pictures, comments, replies and likes; each
// author has the about-me entries of what others did to their statuses; pictures uploaded with
// a status are kept in the sandbox folder and served at "/feed/pictures/" (the address of the
// small rendition names "thumbnail", the larger "bmiddle"). With the demo member the feed
// starts from the statuses of the fixture reply friend/getallmessage.json, re-dated so that
// the newest is 12 minutes older than the first feed request (one of them the demo member's own,
// whose likes and comment show in the member's about-me list); the recommended users come from
// member/meet.json, after the other members. Who follows whom is the name cards' state.

namespace sandbox {

using platform::testing::FixtureReply;
using platform::testing::FixtureRequest;

namespace {

using Answer = std::optional<nlohmann::json>;
using nlohmann::json;

constexpr std::size_t kFeedPageSize = 10;
constexpr std::size_t kMeetPageSize = 4;
constexpr long long kNewestDemoAge = 12 * 60;

long long feedNow() { return std::llround(platform::unixSeconds(platform::dates::now())); }

long long feedNumber(const std::string& text) {
    long long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        v = v * 10 + (c - '0');
    }
    return v;
}

json feedFixtureBody(const std::filesystem::path& file) {
    auto parsed = platform::json::parse(platform::files::read(file).value_or("{}"));
    return parsed ? platform::json::object(*parsed, "resultBody") : json::object();
}

// The picture file a served name stands for: "<base>_thumbnail.jpg" and "<base>_bmiddle.jpg"
// both name "<base>.jpg".
std::string feedPictureFile(const std::string& name) {
    for (const char* rendition : {"_thumbnail.", "_bmiddle."}) {
        if (auto at = name.find(rendition); at != std::string::npos) {
            return name.substr(0, at) + "." + name.substr(at + std::string(rendition).size());
        }
    }
    return name;
}

// "@name" mentions of the text whose name is one of `nickNames` (user id by nickname).
json feedMentions(const std::string& text, const std::map<std::string, std::string>& nickNames) {
    json mentioned = json::array();
    for (auto at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) {
        for (const auto& [nick, uid] : nickNames) {
            if (!nick.empty() && text.compare(at + 1, nick.size(), nick) == 0) {
                mentioned.push_back({{"uid", uid}, {"username", nick}});
                break;
            }
        }
    }
    return mentioned;
}

// Sets a new comment id on every comment of a status and on its replies.
void renumberComments(json& status, long long& next) {
    for (auto& c : status["commentList"]) {
        c["id"] = std::to_string(next++);
        c["doid"] = status["doid"];
        for (auto& r : c["son"]) {
            r["id"] = std::to_string(next++);
            r["upid"] = c["id"];
            r["doid"] = status["doid"];
        }
    }
}

}  // namespace

void SandboxServer::addFeedHandlers() {
    const json demoStatuses = platform::json::array(feedFixtureBody(options_.fixtures / "friend" / "getallmessage.json"),
                                                    "messageList");
    const json demoMeet = feedFixtureBody(options_.fixtures / "member" / "meet.json");
    const bool withDemo = options_.demoMember;

    // Everything below runs with mutex_ held. The feed's state: {"next": {"status", "comment",
    // "words", "picture"}, "statuses": [status dictionaries as the replies give them, with
    // stored addresses], "words": [about-me entries with their "owner"]}.
    auto feed = [this, demoStatuses, withDemo]() -> json& {
        json& f = state_["feed"];
        if (!f.is_object()) {
            f = {{"next", {{"status", 1000}, {"comment", 1}, {"words", 1}, {"picture", 1}}},
                 {"statuses", json::array()},
                 {"words", json::array()}};
        }
        if (withDemo && !f.value("seeded", false)) {
            f["seeded"] = true;
            long long newest = 0;
            for (const auto& s : demoStatuses) newest = std::max(newest, feedNumber(s.value("dateline", "0")));
            const long long shift = feedNow() - kNewestDemoAge - newest;
            long long nextComment = f["next"]["comment"].get<long long>();
            std::vector<json> seeded(demoStatuses.begin(), demoStatuses.end());
            // Oldest first, as they were posted.
            std::reverse(seeded.begin(), seeded.end());
            for (auto& s : seeded) {
                s["doid"] = std::to_string(f["next"]["status"].get<long long>());
                f["next"]["status"] = f["next"]["status"].get<long long>() + 1;
                const std::string when = std::to_string(feedNumber(s.value("dateline", "0")) + shift);
                s["dateline"] = when;
                renumberComments(s, nextComment);
                for (auto& c : s["commentList"]) {
                    c["dateline"] = when;
                    for (auto& r : c["son"]) r["dateline"] = when;
                }
                f["statuses"].push_back(s);
            }
            f["next"]["comment"] = nextComment;
            saveLocked();
        }
        return f;
    };
    auto take = [](json& f, const char* counter) {
        const long long id = f["next"][counter].get<long long>();
        f["next"][counter] = id + 1;
        return std::to_string(id);
    };
    // A stored address as the sandbox serves it: fixture addresses on its own site, an uploaded
    // picture's name under "/feed/pictures/".
    auto served = [this](const std::string& address) {
        return address.find("://") != std::string::npos ? onOwnSite(address) : url("/feed/pictures/" + address);
    };
    // What a reply shows of a user: a member's profile, else the user's card as the name cards
    // know it, else the name the request gave.
    auto who = [this](const std::string& uid, const std::string& nickName) -> json {
        if (const auto* m = findMember(uid)) {
            const json p = profileOf(*m);
            return {{"username", p.value("userNickName", nickName)}, {"userAvatar", p.value("userAvatar", "")},
                    {"vipState", p.value("userVIPState", "0")}, {"loveValue", p.value("loveValue", "0")}};
        }
        if (auto card = cardProfileLocked(uid, uid)) {
            return {{"username", card->value("userNickName", nickName)}, {"userAvatar", onOwnSite(card->value("userAvatar", ""))},
                    {"vipState", card->value("userVIPState", "0")}, {"loveValue", card->value("loveValue", "0")}};
        }
        return {{"username", nickName}, {"userAvatar", avatarUrlOf(uid)}, {"vipState", "0"}, {"loveValue", "0"}};
    };
    auto reply = [served, who](const json& s, const char* textKey) {
        json dic = s;
        const json author = who(s.value("uid", ""), s.value("username", ""));
        dic["username"] = author["username"];
        dic["userAvatar"] = author["userAvatar"];
        dic["vipState"] = author["vipState"];
        if (std::string(textKey) != "message") {
            dic[textKey] = s.value("message", "");
            dic.erase("message");
        }
        dic["messageContentPic"] = json::array();
        for (const auto& p : platform::json::array(s, "messageContentPic")) dic["messageContentPic"].push_back(served(p.get<std::string>()));
        for (auto& c : dic["commentList"]) {
            c["userAvatar"] = who(c.value("uid", ""), c.value("username", ""))["userAvatar"];
            for (auto& r : c["son"]) r["userAvatar"] = who(r.value("uid", ""), r.value("username", ""))["userAvatar"];
        }
        return dic;
    };
    auto findStatus = [feed](const std::string& doid) -> json* {
        for (auto& s : feed()["statuses"]) {
            if (s.value("doid", "") == doid) return &s;
        }
        return nullptr;
    };
    // One page of the statuses `keep` selects, newest first: the newest page, or the page
    // older than "currentMessageId".
    auto page = [feed, reply](const FixtureRequest& r, const std::function<bool(const json&)>& keep) {
        std::vector<const json*> list;
        for (const auto& s : feed()["statuses"]) {
            if (keep(s)) list.push_back(&s);
        }
        std::sort(list.begin(), list.end(), [](const json* a, const json* b) {
            return feedNumber(a->value("doid", "")) > feedNumber(b->value("doid", ""));
        });
        const bool older = r.field("loadType") == "2" && !r.field("currentMessageId").empty();
        const long long before = feedNumber(r.field("currentMessageId"));
        json messages = json::array();
        for (const json* s : list) {
            if (older && feedNumber(s->value("doid", "")) >= before) continue;
            if (messages.size() == kFeedPageSize) break;
            messages.push_back(reply(*s, "message"));
        }
        return json{{"resultCode", "0"}, {"messageList", messages}};
    };
    // An about-me entry for the author of `status`, unless the author acted.
    auto addWords = [this, feed, take, served, who](const json& status, const std::string& actor,
                                                    const std::string& actorName, const char* type,
                                                    const std::string& message, std::string when = {}) {
        if (actor == status.value("uid", "")) return;
        if (when.empty()) when = std::to_string(feedNow());
        json& f = feed();
        const json user = who(actor, actorName);
        const auto& pictures = platform::json::array(status, "messageContentPic");
        f["words"].push_back({{"id", take(f, "words")},
                              {"owner", status.value("uid", "")},
                              {"doid", status.value("doid", "")},
                              {"userAvatar", user["userAvatar"]},
                              {"userNickName", user["username"]},
                              {"message", message},
                              {"operationType", type},
                              {"operationTime", when},
                              {"coverPic", pictures.empty() ? std::string() : served(pictures[0].get<std::string>())},
                              {"domessage", status.value("message", "")},
                              {"operationUserId", actor}});
    };

    handlers_.addApi("friend", "getallmessage", [page](const FixtureRequest& r) -> Answer {
        return page(r, [](const json&) { return true; });
    });
    // The statuses of the users the member follows, and the member's own.
    handlers_.addApi("friend", "getfriendmessage", [this, page](const FixtureRequest& r) -> Answer {
        const std::string viewer = r.field("userId");
        std::map<std::string, bool> followed{{viewer, true}};
        return page(r, [&](const json& s) {
            const std::string uid = s.value("uid", "");
            if (!followed.count(uid)) {
                const auto card = cardProfileLocked(viewer, uid);
                const std::string relation = card ? card->value("relationType", "0") : "0";
                followed[uid] = relation == "1" || relation == "2";
            }
            return followed[uid];
        });
    });
    handlers_.addApi("friend", "getafriendmessage", [page, who](const FixtureRequest& r) -> Answer {
        const std::string uid = r.field("userId");
        json body = page(r, [&](const json& s) { return s.value("uid", "") == uid; });
        body["loveValue"] = who(uid, "")["loveValue"];
        return body;
    });
    handlers_.addApi("friend", "getmessage", [findStatus, reply](const FixtureRequest& r) -> Answer {
        const json* s = findStatus(r.field("messageId"));
        if (!s) return resultCode("1");
        json body = reply(*s, "messageContent");
        body["resultCode"] = "0";
        return body;
    });
    handlers_.addApi("friend", "sendmessage", [this, feed, take, who](const FixtureRequest& r) -> Answer {
        const std::string uid = r.field("userId");
        const std::string text = r.field("textContent1");
        if (!isToken(uid) || text.empty()) return resultCode("1");
        json& f = feed();
        json pictures = json::array();
        for (const auto& file : r.files) {
            const std::string name = "upload" + take(f, "picture");
            if (!platform::files::createDirectories(options_.folder / "feed") ||
                !platform::files::writeAtomically(options_.folder / "feed" / (name + ".jpg"), file.data)) {
                return resultCode("500");
            }
            pictures.push_back(name + "_thumbnail.jpg");
        }
        // Who can be mentioned: the members and the users the sandbox has cards for.
        std::map<std::string, std::string> nickNames;
        for (const auto& [id, m] : state_["members"].items()) nickNames[m["profile"].value("userNickName", "")] = id;
        for (const auto& s : f["statuses"]) nickNames.emplace(who(s.value("uid", ""), "")["username"].get<std::string>(), s.value("uid", ""));
        f["statuses"].push_back({{"doid", take(f, "status")},
                                 {"uid", uid},
                                 {"username", r.field("userNickName")},
                                 {"dateline", std::to_string(feedNow())},
                                 {"message", text},
                                 {"messageContentPic", pictures},
                                 {"commentList", json::array()},
                                 {"likeUserList", json::array()},
                                 {"mentionedUserList", feedMentions(text, nickNames)}});
        saveLocked();
        return resultCode("0");
    });
    handlers_.addApi("friend", "praise", [this, findStatus, addWords](const FixtureRequest& r) -> Answer {
        json* s = findStatus(r.field("messageId"));
        if (!s) return resultCode("1");
        const std::string uid = r.field("userId");
        for (const auto& l : (*s)["likeUserList"]) {
            if (l.value("uid", "") == uid) return resultCode("2");
        }
        (*s)["likeUserList"].push_back({{"uid", uid}, {"username", r.field("userNickName")}});
        addWords(*s, uid, r.field("userNickName"), "0", "");
        saveLocked();
        return resultCode("0");
    });
    handlers_.addApi("friend", "delpraise", [this, findStatus](const FixtureRequest& r) -> Answer {
        json* s = findStatus(r.field("messageId"));
        if (!s) return resultCode("1");
        auto& likers = (*s)["likeUserList"];
        const auto it = std::find_if(likers.begin(), likers.end(),
                                     [&](const json& l) { return l.value("uid", "") == r.field("userId"); });
        if (it == likers.end()) return resultCode("2");
        likers.erase(it);
        saveLocked();
        return resultCode("0");
    });
    handlers_.addApi("friend", "delmessage", [this, feed](const FixtureRequest& r) -> Answer {
        auto& statuses = feed()["statuses"];
        const auto it = std::find_if(statuses.begin(), statuses.end(),
                                     [&](const json& s) { return s.value("doid", "") == r.field("messageId"); });
        if (it == statuses.end()) return resultCode("1");
        if (it->value("uid", "") != r.field("userId")) return resultCode("2");
        statuses.erase(it);
        saveLocked();
        return resultCode("0");
    });
    handlers_.addApi("friend", "comment", [this, feed, take, findStatus, reply, addWords](const FixtureRequest& r) -> Answer {
        json* s = findStatus(r.field("messageId"));
        if (!s) return resultCode("1");
        const bool isReply = r.field("grade") == "2";
        json comment{{"id", take(feed(), "comment")},
                     {"upid", isReply ? r.field("upId") : "0"},
                     {"doid", s->value("doid", "")},
                     {"uid", r.field("userId")},
                     {"username", r.field("userNickName")},
                     {"message", r.field("textContent")},
                     {"grade", isReply ? "2" : "1"},
                     {"dateline", std::to_string(feedNow())}};
        if (isReply) {
            auto& comments = (*s)["commentList"];
            const auto it = std::find_if(comments.begin(), comments.end(),
                                         [&](const json& c) { return c.value("id", "") == r.field("upId"); });
            if (it == comments.end()) return resultCode("1");
            (*it)["son"].push_back(comment);
        } else {
            comment["son"] = json::array();
            (*s)["commentList"].push_back(comment);
        }
        addWords(*s, r.field("userId"), r.field("userNickName"), "1", r.field("textContent"));
        saveLocked();
        return json{{"resultCode", "0"}, {"commentList", reply(*s, "message")["commentList"]}};
    });
    // The likes and comments the demo statuses came with tell their author, as if they had
    // been made in the sandbox.
    auto seedDemoWords = [feed, addWords, withDemo] {
        json& f = feed();
        if (!withDemo || f.value("wordsSeeded", false)) return;
        f["wordsSeeded"] = true;
        for (const auto& s : f["statuses"]) {
            const std::string when = s.value("dateline", "0");
            for (const auto& u : platform::json::array(s, "likeUserList"))
                addWords(s, u.value("uid", ""), u.value("username", ""), "0", "", when);
            for (const auto& c : platform::json::array(s, "commentList"))
                addWords(s, c.value("uid", ""), c.value("username", ""), "1", c.value("message", ""), when);
        }
    };
    handlers_.addApi("friend", "getafriendwords", [feed, seedDemoWords](const FixtureRequest& r) -> Answer {
        seedDemoWords();
        const std::string owner = r.field("userId");
        const long long before = feedNumber(r.field("minWordsId"));
        json list = json::array();
        const auto& words = feed()["words"];
        for (auto it = words.rbegin(); it != words.rend() && list.size() < kFeedPageSize; ++it) {
            if (it->value("owner", "") != owner || (before > 0 && feedNumber(it->value("id", "")) >= before)) continue;
            json entry = *it;
            entry.erase("owner");
            list.push_back(entry);
        }
        return json{{"resultCode", "0"}, {"wordsList", list}};
    });
    handlers_.addApi("friend", "delawords", [this, feed](const FixtureRequest& r) -> Answer {
        auto& words = feed()["words"];
        const auto it = std::find_if(words.begin(), words.end(),
                                     [&](const json& w) { return w.value("id", "") == r.field("wordsId"); });
        if (it == words.end()) return resultCode("1");
        words.erase(it);
        saveLocked();
        return resultCode("0");
    });
    handlers_.addApi("friend", "editbackgroundpic", [this](const FixtureRequest& r) -> Answer {
        const std::string uid = r.field("userId");
        if (!isToken(uid) || r.files.empty()) return resultCode("1");
        if (!platform::files::createDirectories(options_.folder / "feed") ||
            !platform::files::writeAtomically(options_.folder / "feed" / ("cover" + uid + ".jpg"), r.files[0].data)) {
            return resultCode("500");
        }
        return resultCode("0");
    });

    // The recommended users: the other members, then those of member/meet.json, a page at a
    // time; the first page also brings the carousel's pictures.
    handlers_.addApi("member", "meet", [this, demoMeet](const FixtureRequest& r) -> Answer {
        const std::string me = r.field("userId");
        json everyone = json::array();
        for (const auto& [id, m] : state_["members"].items()) {
            if (id == me) continue;
            const json p = profileOf(m);
            everyone.push_back({{"userId", id}, {"userAvatar", p.value("userAvatar", "")},
                                {"userNickName", p.value("userNickName", "")}, {"vipState", p.value("userVIPState", "0")},
                                {"userIndustry", p.value("userIndustry", "")}, {"userCompany", p.value("userCompany", "")},
                                {"userJob", p.value("userJob", "")}});
        }
        for (const auto& u : platform::json::array(demoMeet, "meetMembers")) {
            json user = u;
            user["userAvatar"] = onOwnSite(u.value("userAvatar", ""));
            everyone.push_back(user);
        }
        const long long pageNumber = std::max(1LL, feedNumber(r.field("page")));
        json members = json::array();
        for (auto i = static_cast<std::size_t>(pageNumber - 1) * kMeetPageSize;
             i < everyone.size() && members.size() < kMeetPageSize; ++i) {
            members.push_back(everyone[i]);
        }
        json body{{"resultCode", "0"}, {"meetMembers", members}};
        if (pageNumber == 1) {
            body["pics"] = json::array();
            for (const auto& p : platform::json::array(demoMeet, "pics")) body["pics"].push_back(onOwnSite(p.get<std::string>()));
        }
        return body;
    });

    // Pictures uploaded with a status.
    handlers_.addRoute("/feed/pictures/", [this](const FixtureRequest& r) -> std::optional<FixtureReply> {
        const std::string name = feedPictureFile(r.path.substr(std::string("/feed/pictures/").size()));
        if (!name.ends_with(".jpg") || !isToken(name.substr(0, name.size() - 4))) return std::nullopt;
        auto bytes = platform::files::read(options_.folder / "feed" / name);
        if (!bytes) return std::nullopt;
        return FixtureReply::text(std::move(*bytes), "image/jpeg");
    });
}

}  // namespace sandbox
