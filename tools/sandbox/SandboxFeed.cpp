#include "tools/sandbox/SandboxServer.h"

#include "tools/sandbox/SandboxSupport.h"

#include "platform/foundation/Dates.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

// The feed on the sandbox ("/api/friend.php") and the meet tab's recommended users
// ("/api/member.php" "meet"): statuses with pictures, comments, replies and likes that stick,
// the about-me entries of each author, uploaded pictures kept in the sandbox folder and served
// at "/feed/pictures/", and, with the demo member, a few friends' statuses to start from
// (resources/sandbox/feed/demo.json), stamped relative to the first feed request's "now".

namespace sandbox {

using platform::testing::FixtureReply;
using platform::testing::FixtureRequest;

namespace {

using Answer = std::optional<nlohmann::json>;
using nlohmann::json;

constexpr std::size_t kFeedPageSize = 10;
constexpr std::size_t kMeetPageSize = 6;

long long feedNow() {
    return static_cast<long long>(std::llround(platform::unixSeconds(platform::dates::now())));
}

long long numberOf(const std::string& text) {
    long long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        v = v * 10 + (c - '0');
    }
    return v;
}

// The picture file a served name stands for: "<base>_thumbnail.<ext>" and "<base>_bmiddle.<ext>"
// both name "<base>.<ext>".
std::string pictureFileOf(const std::string& name) {
    for (const char* rendition : {"_thumbnail.", "_bmiddle."}) {
        if (auto pos = name.find(rendition); pos != std::string::npos) {
            return name.substr(0, pos) + "." + name.substr(pos + std::string(rendition).size());
        }
    }
    return name;
}

// "@name" mentions of the text whose name is one of `nickNames` (uid by nickname).
json mentionsIn(const std::string& text, const std::map<std::string, std::string>& nickNames) {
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

}  // namespace

void SandboxServer::addFeedHandlers() {
    const auto demoFile = options_.fixtures / "feed" / "demo.json";
    const json demo = platform::json::parse(platform::files::read(demoFile).value_or("{}")).value_or(json::object());
    const bool withDemo = options_.demoMember;

    // Everything below runs with mutex_ held.
    auto feed = [this, demo, withDemo]() -> json& {
        json& f = state_["feed"];
        if (!f.is_object()) f = {{"nextId", 1000}, {"nextComment", 1}, {"nextWords", 1}, {"nextPicture", 1},
                                 {"statuses", json::array()}, {"words", json::array()}};
        if (withDemo && !f.value("seeded", false)) {
            f["seeded"] = true;
            const long long now = feedNow();
            for (const auto& s : platform::json::array(demo, "statuses")) {
                json status = s;
                status["doid"] = std::to_string(f["nextId"].get<long long>());
                f["nextId"] = f["nextId"].get<long long>() + 1;
                status["dateline"] = std::to_string(now - s.value("minutesAgo", 0) * 60);
                status.erase("minutesAgo");
                for (auto& c : status["comments"]) {
                    c["id"] = std::to_string(f["nextComment"].get<long long>());
                    f["nextComment"] = f["nextComment"].get<long long>() + 1;
                    c["dateline"] = status["dateline"];
                    for (auto& r : c["son"]) {
                        r["id"] = std::to_string(f["nextComment"].get<long long>());
                        f["nextComment"] = f["nextComment"].get<long long>() + 1;
                        r["dateline"] = status["dateline"];
                    }
                }
                f["statuses"].push_back(status);
            }
            saveLocked();
        }
        return f;
    };
    // Who a user is: a member's profile, else a demo author, else what the request said.
    auto author = [this, demo](const std::string& uid, const std::string& nickName = {}) -> json {
        if (const auto* m = findMember(uid)) {
            const json p = profileOf(*m);
            return {{"username", p.value("userNickName", "")}, {"userAvatar", p.value("userAvatar", "")},
                    {"vipState", p.value("userVIPState", "0")}, {"loveValue", p.value("loveValue", "0")}};
        }
        const json& a = platform::json::object(platform::json::object(demo, "authors"), uid);
        if (!a.empty()) {
            return {{"username", a.value("username", "")}, {"userAvatar", url("/feed/avatars/" + uid + ".png")},
                    {"vipState", a.value("vipState", "0")}, {"loveValue", a.value("loveValue", "0")}};
        }
        return {{"username", nickName}, {"userAvatar", ""}, {"vipState", "0"}, {"loveValue", "0"}};
    };
    auto pictureUrl = [this](const std::string& name) { return url("/feed/pictures/" + name); };
    auto commentDic = [author](const json& c, const std::string& doid) {
        json dic{{"id", c.value("id", "")}, {"upid", c.value("upid", "0")}, {"doid", doid},
                 {"uid", c.value("uid", "")}, {"message", c.value("message", "")}, {"grade", c.value("grade", "1")},
                 {"dateline", c.value("dateline", "")}};
        const json who = author(c.value("uid", ""), c.value("username", ""));
        dic["username"] = who["username"];
        dic["userAvatar"] = who["userAvatar"];
        return dic;
    };
    auto commentTree = [commentDic](const json& status) {
        json list = json::array();
        for (const auto& c : platform::json::array(status, "comments")) {
            json dic = commentDic(c, status.value("doid", ""));
            dic["son"] = json::array();
            for (const auto& r : platform::json::array(c, "son")) dic["son"].push_back(commentDic(r, status.value("doid", "")));
            list.push_back(dic);
        }
        return list;
    };
    auto statusDic = [author, pictureUrl, commentTree](const json& s, const char* textKey) {
        const json who = author(s.value("uid", ""), s.value("username", ""));
        json dic{{"doid", s.value("doid", "")},   {"uid", s.value("uid", "")},
                 {"username", who["username"]},  {"userAvatar", who["userAvatar"]},
                 {"vipState", who["vipState"]},  {"dateline", s.value("dateline", "")},
                 {textKey, s.value("message", "")}, {"messageContentPic", json::array()},
                 {"likeUserList", json::array()}, {"mentionedUserList", platform::json::array(s, "mentioned")}};
        for (const auto& p : platform::json::array(s, "pictures")) dic["messageContentPic"].push_back(pictureUrl(p.get<std::string>()));
        for (const auto& l : platform::json::array(s, "likers")) {
            dic["likeUserList"].push_back({{"uid", l.value("uid", "")}, {"username", author(l.value("uid", ""), l.value("username", ""))["username"]}});
        }
        dic["commentList"] = commentTree(s);
        return dic;
    };
    auto findStatus = [feed](const std::string& doid) -> json* {
        for (auto& s : feed()["statuses"]) {
            if (s.value("doid", "") == doid) return &s;
        }
        return nullptr;
    };
    // One page of the statuses `keep` selects, newest first: the newest page, or the page
    // older than `currentMessageId`.
    auto page = [feed, statusDic](const FixtureRequest& r, const std::function<bool(const json&)>& keep) {
        std::vector<const json*> list;
        for (const auto& s : feed()["statuses"]) {
            if (keep(s)) list.push_back(&s);
        }
        std::sort(list.begin(), list.end(), [](const json* a, const json* b) {
            return numberOf(a->value("doid", "")) > numberOf(b->value("doid", ""));
        });
        const bool older = r.field("loadType") == "2" && !r.field("currentMessageId").empty();
        const long long before = numberOf(r.field("currentMessageId"));
        json messages = json::array();
        for (const json* s : list) {
            if (older && numberOf(s->value("doid", "")) >= before) continue;
            if (messages.size() == kFeedPageSize) break;
            messages.push_back(statusDic(*s, "message"));
        }
        return json{{"resultCode", "0"}, {"messageList", messages}};
    };
    auto addWords = [this, feed, author](const json& status, const std::string& actor, const std::string& actorName,
                                        const char* type, const std::string& message) {
        if (actor == status.value("uid", "")) return;
        json& f = feed();
        const json who = author(actor, actorName);
        const auto& pictures = platform::json::array(status, "pictures");
        f["words"].push_back({{"id", std::to_string(f["nextWords"].get<long long>())},
                              {"doid", status.value("doid", "")},
                              {"owner", status.value("uid", "")},
                              {"userAvatar", who["userAvatar"]},
                              {"userNickName", who["username"]},
                              {"message", message},
                              {"operationType", type},
                              {"operationTime", std::to_string(feedNow())},
                              {"coverPic", pictures.empty() ? std::string() : url("/feed/pictures/" + pictures[0].get<std::string>())},
                              {"domessage", status.value("message", "")},
                              {"operationUserId", actor}});
        f["nextWords"] = f["nextWords"].get<long long>() + 1;
    };

    handlers_.addApi("friend", "getallmessage", [page](const FixtureRequest& r) -> Answer {
        return page(r, [](const json&) { return true; });
    });
    // The followed users are the member's friends of the friend list, and the member.
    handlers_.addApi("friend", "getfriendmessage", [this, page](const FixtureRequest& r) -> Answer {
        std::set<std::string> followed{r.field("userId")};
        const json friends = platform::json::parse(platform::files::read(options_.fixtures / "member" / "getfriend.json")
                                                       .value_or("{}"))
                                 .value_or(json::object());
        for (const auto& [key, list] : platform::json::object(friends, "resultBody").items()) {
            if (!list.is_array()) continue;
            for (const auto& f : list) followed.insert(f.value("userId", ""));
        }
        return page(r, [&](const json& s) { return followed.count(s.value("uid", "")) > 0; });
    });
    handlers_.addApi("friend", "getafriendmessage", [page, author](const FixtureRequest& r) -> Answer {
        const std::string uid = r.field("userId");
        json body = page(r, [&](const json& s) { return s.value("uid", "") == uid; });
        body["loveValue"] = author(uid)["loveValue"];
        return body;
    });
    handlers_.addApi("friend", "getmessage", [findStatus, statusDic](const FixtureRequest& r) -> Answer {
        const json* s = findStatus(r.field("messageId"));
        if (!s) return resultCode("1");
        json body = statusDic(*s, "messageContent");
        body["resultCode"] = "0";
        return body;
    });
    handlers_.addApi("friend", "sendmessage", [this, feed, demo, author](const FixtureRequest& r) -> Answer {
        const std::string uid = r.field("userId");
        const std::string text = r.field("textContent1");
        if (uid.empty() || text.empty()) return resultCode("1");
        json& f = feed();
        json pictures = json::array();
        for (const auto& file : r.files) {
            const std::string name = "upload" + std::to_string(f["nextPicture"].get<long long>()) + ".jpg";
            f["nextPicture"] = f["nextPicture"].get<long long>() + 1;
            if (auto w = platform::files::createDirectories(options_.folder / "feed"); !w) return resultCode("500");
            if (auto w = platform::files::writeAtomically(options_.folder / "feed" / name, file.data); !w) return resultCode("500");
            pictures.push_back(name.substr(0, name.size() - 4) + "_thumbnail.jpg");
        }
        std::map<std::string, std::string> nickNames;
        for (const auto& [id, m] : state_["members"].items()) nickNames[m["profile"].value("userNickName", "")] = id;
        for (const auto& [id, a] : platform::json::object(demo, "authors").items()) nickNames[a.value("username", "")] = id;
        json status{{"doid", std::to_string(f["nextId"].get<long long>())},
                    {"uid", uid},
                    {"username", r.field("userNickName")},
                    {"dateline", std::to_string(feedNow())},
                    {"message", text},
                    {"pictures", pictures},
                    {"comments", json::array()},
                    {"likers", json::array()},
                    {"mentioned", mentionsIn(text, nickNames)}};
        f["nextId"] = f["nextId"].get<long long>() + 1;
        f["statuses"].push_back(status);
        saveLocked();
        return resultCode("0");
    });
    handlers_.addApi("friend", "praise", [this, findStatus, addWords](const FixtureRequest& r) -> Answer {
        json* s = findStatus(r.field("messageId"));
        if (!s) return resultCode("1");
        const std::string uid = r.field("userId");
        for (const auto& l : (*s)["likers"]) {
            if (l.value("uid", "") == uid) return resultCode("2");
        }
        (*s)["likers"].push_back({{"uid", uid}, {"username", r.field("userNickName")}});
        addWords(*s, uid, r.field("userNickName"), "0", "");
        saveLocked();
        return resultCode("0");
    });
    handlers_.addApi("friend", "delpraise", [this, findStatus](const FixtureRequest& r) -> Answer {
        json* s = findStatus(r.field("messageId"));
        if (!s) return resultCode("1");
        auto& likers = (*s)["likers"];
        for (auto it = likers.begin(); it != likers.end(); ++it) {
            if (it->value("uid", "") == r.field("userId")) {
                likers.erase(it);
                saveLocked();
                return resultCode("0");
            }
        }
        return resultCode("2");
    });
    handlers_.addApi("friend", "delmessage", [this, feed](const FixtureRequest& r) -> Answer {
        auto& statuses = feed()["statuses"];
        for (auto it = statuses.begin(); it != statuses.end(); ++it) {
            if (it->value("doid", "") != r.field("messageId")) continue;
            if (it->value("uid", "") != r.field("userId")) return resultCode("2");
            statuses.erase(it);
            saveLocked();
            return resultCode("0");
        }
        return resultCode("1");
    });
    handlers_.addApi("friend", "comment", [this, feed, findStatus, commentTree, addWords](const FixtureRequest& r) -> Answer {
        json* s = findStatus(r.field("messageId"));
        if (!s) return resultCode("1");
        json& f = feed();
        json comment{{"id", std::to_string(f["nextComment"].get<long long>())},
                     {"upid", r.field("grade") == "2" ? r.field("upId") : "0"},
                     {"uid", r.field("userId")},
                     {"username", r.field("userNickName")},
                     {"message", r.field("textContent")},
                     {"grade", r.field("grade") == "2" ? "2" : "1"},
                     {"dateline", std::to_string(feedNow())}};
        f["nextComment"] = f["nextComment"].get<long long>() + 1;
        if (comment["grade"] == "2") {
            bool found = false;
            for (auto& c : (*s)["comments"]) {
                if (c.value("id", "") == r.field("upId")) {
                    c["son"].push_back(comment);
                    found = true;
                }
            }
            if (!found) return resultCode("1");
        } else {
            comment["son"] = json::array();
            (*s)["comments"].push_back(comment);
        }
        addWords(*s, r.field("userId"), r.field("userNickName"), "1", r.field("textContent"));
        saveLocked();
        return json{{"resultCode", "0"}, {"commentList", commentTree(*s)}};
    });
    handlers_.addApi("friend", "getafriendwords", [feed](const FixtureRequest& r) -> Answer {
        const std::string owner = r.field("userId");
        const long long before = numberOf(r.field("minWordsId"));
        json list = json::array();
        const auto& words = feed()["words"];
        for (auto it = words.rbegin(); it != words.rend() && list.size() < kFeedPageSize; ++it) {
            if (it->value("owner", "") != owner) continue;
            if (before > 0 && numberOf(it->value("id", "")) >= before) continue;
            json entry = *it;
            entry.erase("owner");
            list.push_back(entry);
        }
        return json{{"resultCode", "0"}, {"wordsList", list}};
    });
    handlers_.addApi("friend", "delawords", [this, feed](const FixtureRequest& r) -> Answer {
        auto& words = feed()["words"];
        for (auto it = words.begin(); it != words.end(); ++it) {
            if (it->value("id", "") == r.field("wordsId")) {
                words.erase(it);
                saveLocked();
                return resultCode("0");
            }
        }
        return resultCode("1");
    });
    handlers_.addApi("friend", "editbackgroundpic", [this](const FixtureRequest& r) -> Answer {
        const std::string uid = r.field("userId");
        if (!isToken(uid) || r.files.empty()) return resultCode("1");
        if (auto w = platform::files::createDirectories(options_.folder / "feed"); !w) return resultCode("500");
        if (auto w = platform::files::writeAtomically(options_.folder / "feed" / ("cover" + uid + ".jpg"), r.files[0].data); !w) {
            return resultCode("500");
        }
        return resultCode("0");
    });

    // The recommended users: the other members, then the demo list, a page at a time; the
    // first page also brings the carousel's pictures.
    handlers_.addApi("member", "meet", [this, demo](const FixtureRequest& r) -> Answer {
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
        for (const auto& u : platform::json::array(demo, "recommended")) {
            json user = u;
            user["userAvatar"] = url("/feed/avatars/" + u.value("userId", "") + ".png");
            everyone.push_back(user);
        }
        const long long pageNumber = std::max(1LL, numberOf(r.field("page")));
        json members = json::array();
        for (std::size_t i = static_cast<std::size_t>(pageNumber - 1) * kMeetPageSize;
             i < everyone.size() && members.size() < kMeetPageSize; ++i) {
            members.push_back(everyone[i]);
        }
        json body{{"resultCode", "0"}, {"meetMembers", members}};
        if (pageNumber == 1) {
            body["pics"] = json::array();
            for (const auto& b : platform::json::array(demo, "banners")) body["pics"].push_back(url("/feed/pictures/" + b.get<std::string>()));
        }
        return body;
    });

    // Pictures: uploaded ones from the sandbox folder, the demo ones from the fixtures.
    handlers_.addRoute("/feed/pictures/", [this](const FixtureRequest& r) -> std::optional<FixtureReply> {
        const std::string name = pictureFileOf(r.path.substr(std::string("/feed/pictures/").size()));
        const auto dot = name.rfind('.');
        if (dot == std::string::npos || !isToken(name.substr(0, dot))) return std::nullopt;
        const std::string extension = name.substr(dot + 1);
        if (extension != "jpg" && extension != "png") return std::nullopt;
        auto bytes = platform::files::read(options_.folder / "feed" / name);
        if (!bytes) bytes = platform::files::read(options_.fixtures / "feed" / "pictures" / name);
        if (!bytes) return std::nullopt;
        return FixtureReply::text(*bytes, extension == "png" ? "image/png" : "image/jpeg");
    });
    handlers_.addRoute("/feed/avatars/", [this](const FixtureRequest& r) -> std::optional<FixtureReply> {
        std::string id = r.path.substr(std::string("/feed/avatars/").size());
        if (!id.ends_with(".png")) return std::nullopt;
        id.resize(id.size() - 4);
        if (!isToken(id)) return std::nullopt;
        auto bytes = platform::files::read(options_.fixtures / "feed" / "avatars" / (id + ".png"));
        if (!bytes) return std::nullopt;
        return FixtureReply::text(*bytes, "image/png");
    });
}

}  // namespace sandbox
