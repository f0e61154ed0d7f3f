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
// author has the about-me entries of what others did to their statuses, kept when the status is
// deleted (an entry carries its own copy of the status's text and cover); pictures uploaded with
// a status are kept in the sandbox folder and served at "/feed/pictures/" (the address of the
// small rendition names "thumbnail", the larger "bmiddle"). With the demo member the feed
// starts from the statuses of the fixture reply friend/getallmessage.json, re-dated so that
// the newest is 12 minutes older than the first feed request (one of them the demo member's own,
// whose likes and comment show in the member's about-me list); the recommended users come from
// member/meet.json, after the other members, less those the viewer follows. Who follows whom is
// the name cards' state.

namespace sandbox {

using platform::testing::FixtureReply;

namespace {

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

// The feed, with the demo statuses on a sandbox with the demo member, and one about-me entry
// for each of their likes and comments, as if they had been made in the sandbox at the status's
// time.
Feed& SandboxServer::feedLocked() {
    Feed& f = state_.feed;
    const bool seed = options_.demoMember && !f.seeded;
    if (!seed && f.oneEntryEach && f.likesMatched) return f;
    if (seed || !f.oneEntryEach) {
        const bool duplicated = f.wordsSeeded && !f.oneEntryEach;
        f.seeded = f.seeded || seed;
        f.wordsSeeded = f.oneEntryEach = true;
        if (seed) seedStatusesLocked();
        if (duplicated) dropSeededDuplicatesLocked();
        else enterActsLocked();
    }
    if (!f.likesMatched) dropWithdrawnLikesLocked();
    f.likesMatched = true;
    saveLocked();
    return f;
}

void SandboxServer::seedStatusesLocked() {
    Feed& f = state_.feed;
    const json demoStatuses = platform::json::array(feedFixtureBody(options_.fixtures / "friend" / "getallmessage.json"), "messageList");
    long long newest = 0;
    for (const auto& s : demoStatuses) newest = std::max(newest, feedNumber(s.value("dateline", "0")));
    const long long shift = feedNow() - kNewestDemoAge - newest;
    std::vector<json> seeded(demoStatuses.begin(), demoStatuses.end());
    // Oldest first, as they were posted.
    std::reverse(seeded.begin(), seeded.end());
    for (auto& s : seeded) {
        s["doid"] = std::to_string(f.nextStatus++);
        const std::string when = std::to_string(feedNumber(s.value("dateline", "0")) + shift);
        s["dateline"] = when;
        renumberComments(s, f.nextComment);
        for (auto& c : s["commentList"]) {
            c["dateline"] = when;
            for (auto& r : c["son"]) r["dateline"] = when;
        }
        f.statuses.push_back(s);
    }
}

namespace {

// What tells one act from another: on whose status, which status, who, a like ("0") or a
// comment ("1") and what it said.
std::string actKey(const json& entry) {
    return json::array({entry.value("owner", ""), entry.value("doid", ""), entry.value("operationUserId", ""),
                        entry.value("operationType", ""), entry.value("message", "")})
        .dump();
}

// The key of the like `liker` gives `status`.
std::string likeKey(const json& status, const std::string& liker) {
    return actKey({{"owner", status.value("uid", "")}, {"doid", status.value("doid", "")}, {"operationUserId", liker},
                   {"operationType", "0"}, {"message", ""}});
}

}  // namespace

// Every like, comment and reply on a status that has no about-me entry gets its one, at its own
// time (a like: the status's).
void SandboxServer::enterActsLocked() {
    Feed& f = state_.feed;
    std::multiset<std::string> entered;
    for (const auto& w : f.words) entered.insert(actKey(w));
    const std::vector<json> statuses = f.statuses;
    for (const auto& s : statuses) {
        auto enter = [&](const json& act, const char* type, const std::string& message) {
            const std::string actor = act.value("uid", "");
            const json key{{"owner", s.value("uid", "")}, {"doid", s.value("doid", "")}, {"operationUserId", actor},
                           {"operationType", type}, {"message", message}};
            if (auto it = entered.find(actKey(key)); it != entered.end()) {
                entered.erase(it);
                return;
            }
            addWordsLocked(s, actor, act.value("username", ""), type, message,
                           act.value("dateline", s.value("dateline", "0")));
        };
        for (const auto& u : platform::json::array(s, "likeUserList")) enter(u, "0", "");
        for (const auto& c : platform::json::array(s, "commentList")) {
            enter(c, "1", c.value("message", ""));
            for (const auto& r : platform::json::array(c, "son")) enter(r, "1", r.value("message", ""));
        }
    }
}

// An earlier sandbox gave every like and comment an entry at its status's time when the list
// first opened, those made on the sandbox before then too, which had theirs: such a later entry
// of an act with an earlier one at another time goes.
void SandboxServer::dropSeededDuplicatesLocked() {
    Feed& f = state_.feed;
    std::map<std::string, std::string> datelines;
    for (const auto& s : f.statuses) datelines[s.value("doid", "")] = s.value("dateline", "");
    std::multiset<std::string> earlier;
    std::vector<json> kept;
    for (auto& w : f.words) {
        const std::string key = actKey(w);
        const auto status = datelines.find(w.value("doid", ""));
        if (status == datelines.end() || w.value("operationTime", "") != status->second) {
            earlier.insert(key);
        } else if (auto it = earlier.find(key); it != earlier.end()) {
            earlier.erase(it);
            continue;
        }
        kept.push_back(std::move(w));
    }
    f.words = std::move(kept);
}

// An earlier sandbox kept the entry of a withdrawn like and gave a like made again one more: of
// the like entries of a status, those of likes it no longer has go, and of one like's several the
// latest stays.
void SandboxServer::dropWithdrawnLikesLocked() {
    Feed& f = state_.feed;
    std::set<std::string> statuses, likes;
    for (const auto& s : f.statuses) {
        statuses.insert(s.value("doid", ""));
        for (const auto& u : platform::json::array(s, "likeUserList")) likes.insert(likeKey(s, u.value("uid", "")));
    }
    std::set<std::string> kept;
    std::vector<json> words;
    for (auto it = f.words.rbegin(); it != f.words.rend(); ++it) {
        if (it->value("operationType", "") == "0" && statuses.count(it->value("doid", ""))) {
            const std::string key = actKey(*it);
            if (!likes.count(key) || !kept.insert(key).second) continue;
        }
        words.push_back(std::move(*it));
    }
    f.words.assign(std::make_move_iterator(words.rbegin()), std::make_move_iterator(words.rend()));
}

std::string SandboxServer::takeFeedId(long long Feed::*counter) { return std::to_string((feedLocked().*counter)++); }

// A stored address as the sandbox serves it: fixture addresses on its own site, an uploaded
// picture's name under "/feed/pictures/".
std::string SandboxServer::feedAddress(const std::string& address) const {
    return address.find("://") != std::string::npos ? onOwnSite(address) : url("/feed/pictures/" + address);
}

// What a reply shows of a user: who they are, else the name the request gave.
json SandboxServer::feedAuthor(const std::string& uid, const std::string& nickName) {
    if (auto who = identityLocked(uid)) {
        const auto card = cardProfileLocked(uid, uid);
        return {{"username", who->nickName.empty() ? nickName : who->nickName},
                {"userAvatar", who->avatar},
                {"vipState", who->vipState},
                {"loveValue", card ? card->value("loveValue", "0") : std::string("0")}};
    }
    return {{"username", nickName}, {"userAvatar", avatarUrlOf(uid)}, {"vipState", "0"}, {"loveValue", "0"}};
}

json SandboxServer::feedStatusReply(const json& s, const char* textKey) {
    json dic = s;
    const json author = feedAuthor(s.value("uid", ""), s.value("username", ""));
    dic["username"] = author["username"];
    dic["userAvatar"] = author["userAvatar"];
    dic["vipState"] = author["vipState"];
    if (std::string(textKey) != "message") {
        dic[textKey] = s.value("message", "");
        dic.erase("message");
    }
    dic["messageContentPic"] = json::array();
    for (const auto& p : platform::json::array(s, "messageContentPic")) dic["messageContentPic"].push_back(feedAddress(p.get<std::string>()));
    for (auto& c : dic["commentList"]) {
        const json commenter = feedAuthor(c.value("uid", ""), c.value("username", ""));
        c["username"] = commenter["username"];
        c["userAvatar"] = commenter["userAvatar"];
        for (auto& r : c["son"]) {
            const json replier = feedAuthor(r.value("uid", ""), r.value("username", ""));
            r["username"] = replier["username"];
            r["userAvatar"] = replier["userAvatar"];
        }
    }
    return dic;
}

json* SandboxServer::findStatusLocked(const std::string& doid) {
    for (auto& s : feedLocked().statuses) {
        if (s.value("doid", "") == doid) return &s;
    }
    return nullptr;
}

// One page of the statuses `keep` selects, newest first: the newest page, or the page older
// than "currentMessageId".
json SandboxServer::feedPage(const Request& r, const std::function<bool(const json&)>& keep) {
    std::vector<const json*> list;
    for (const auto& s : feedLocked().statuses) {
        if (keep(s)) list.push_back(&s);
    }
    std::sort(list.begin(), list.end(),
              [](const json* a, const json* b) { return feedNumber(a->value("doid", "")) > feedNumber(b->value("doid", "")); });
    const bool older = r.field("loadType") == "2" && !r.field("currentMessageId").empty();
    const long long before = feedNumber(r.field("currentMessageId"));
    json messages = json::array();
    for (const json* s : list) {
        if (older && feedNumber(s->value("doid", "")) >= before) continue;
        if (messages.size() == kFeedPageSize) break;
        messages.push_back(feedStatusReply(*s, "message"));
    }
    return json{{"resultCode", "0"}, {"messageList", messages}};
}

// An about-me entry for the author of `status`, unless the author acted.
void SandboxServer::addWordsLocked(const json& status, const std::string& actor, const std::string& actorName,
                                   const char* type, const std::string& message, std::string when) {
    if (actor == status.value("uid", "")) return;
    if (when.empty()) when = std::to_string(feedNow());
    const json user = feedAuthor(actor, actorName);
    const auto& pictures = platform::json::array(status, "messageContentPic");
    const std::string id = takeFeedId(&Feed::nextWords);
    feedLocked().words.push_back({{"id", id},
                                  {"owner", status.value("uid", "")},
                                  {"doid", status.value("doid", "")},
                                  {"userAvatar", user["userAvatar"]},
                                  {"userNickName", user["username"]},
                                  {"message", message},
                                  {"operationType", type},
                                  {"operationTime", when},
                                  {"coverPic", pictures.empty() ? std::string() : feedAddress(pictures[0].get<std::string>())},
                                  {"domessage", status.value("message", "")},
                                  {"operationUserId", actor}});
}

void SandboxServer::addFeedHandlers() {
    addOperations({
        {"friend", "getallmessage", &SandboxServer::friendGetAllMessage},
        {"friend", "getfriendmessage", &SandboxServer::friendGetFriendMessage},
        {"friend", "getafriendmessage", &SandboxServer::friendGetAFriendMessage},
        {"friend", "getmessage", &SandboxServer::friendGetMessage},
        {"friend", "sendmessage", &SandboxServer::friendSendMessage},
        {"friend", "praise", &SandboxServer::friendPraise},
        {"friend", "delpraise", &SandboxServer::friendDeletePraise},
        {"friend", "delmessage", &SandboxServer::friendDeleteMessage},
        {"friend", "comment", &SandboxServer::friendComment},
        {"friend", "getafriendwords", &SandboxServer::friendGetAFriendWords},
        {"friend", "delawords", &SandboxServer::friendDeleteWords},
        {"friend", "editbackgroundpic", &SandboxServer::friendEditBackgroundPicture},
        {"member", "meet", &SandboxServer::memberMeet},
    });
    // Pictures uploaded with a status.
    handlers_.addRoute("/feed/pictures/", [this](const Request& r) -> std::optional<FixtureReply> {
        const std::string name = feedPictureFile(r.path.substr(std::string("/feed/pictures/").size()));
        if (!name.ends_with(".jpg") || !isToken(name.substr(0, name.size() - 4))) return std::nullopt;
        auto bytes = platform::files::read(options_.folder / "feed" / name);
        if (!bytes) return std::nullopt;
        return FixtureReply::text(std::move(*bytes), "image/jpeg");
    });
}

SandboxServer::Answer SandboxServer::friendGetAllMessage(const Request& r) {
    return feedPage(r, [](const json&) { return true; });
}

// The statuses of the users the member follows, and the member's own.
SandboxServer::Answer SandboxServer::friendGetFriendMessage(const Request& r) {
    const std::string viewer = r.field("userId");
    auto shown = followingLocked(viewer);
    shown.push_back(viewer);
    return feedPage(r, [&](const json& s) { return std::find(shown.begin(), shown.end(), s.value("uid", "")) != shown.end(); });
}

SandboxServer::Answer SandboxServer::friendGetAFriendMessage(const Request& r) {
    const std::string uid = r.field("userId");
    json body = feedPage(r, [&](const json& s) { return s.value("uid", "") == uid; });
    body["loveValue"] = feedAuthor(uid, "")["loveValue"];
    return body;
}

SandboxServer::Answer SandboxServer::friendGetMessage(const Request& r) {
    const json* s = findStatusLocked(r.field("messageId"));
    if (!s) return resultCode("1");
    json body = feedStatusReply(*s, "messageContent");
    body["resultCode"] = "0";
    return body;
}

SandboxServer::Answer SandboxServer::friendSendMessage(const Request& r) {
    const std::string uid = r.field("userId");
    const std::string text = r.field("textContent1");
    if (!isToken(uid) || text.empty()) return resultCode("1");
    Feed& f = feedLocked();
    json pictures = json::array();
    for (const auto& file : r.files) {
        const std::string name = "upload" + takeFeedId(&Feed::nextPicture);
        if (!platform::files::createDirectories(options_.folder / "feed") ||
            !platform::files::writeAtomically(options_.folder / "feed" / (name + ".jpg"), file.data)) {
            return resultCode("500");
        }
        pictures.push_back(name + "_thumbnail.jpg");
    }
    // Who can be mentioned: the members and the users the sandbox has cards for.
    std::map<std::string, std::string> nickNames;
    for (const auto& [id, m] : state_.members) {
        if (auto who = identityLocked(id)) nickNames[who->nickName] = id;
    }
    for (const auto& s : f.statuses) {
        nickNames.emplace(feedAuthor(s.value("uid", ""), "")["username"].get<std::string>(), s.value("uid", ""));
    }
    f.statuses.push_back({{"doid", takeFeedId(&Feed::nextStatus)},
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
}

SandboxServer::Answer SandboxServer::friendPraise(const Request& r) {
    json* s = findStatusLocked(r.field("messageId"));
    if (!s) return resultCode("1");
    const std::string uid = r.field("userId");
    for (const auto& l : platform::json::array(*s, "likeUserList")) {
        if (l.value("uid", "") == uid) return resultCode("2");
    }
    (*s)["likeUserList"].push_back({{"uid", uid}, {"username", r.field("userNickName")}});
    addWordsLocked(*s, uid, r.field("userNickName"), "0", "");
    saveLocked();
    return resultCode("0");
}

SandboxServer::Answer SandboxServer::friendDeletePraise(const Request& r) {
    json* s = findStatusLocked(r.field("messageId"));
    if (!s) return resultCode("1");
    auto& likers = (*s)["likeUserList"];
    if (!likers.is_array()) return resultCode("2");
    const auto it =
        std::find_if(likers.begin(), likers.end(), [&](const json& l) { return l.value("uid", "") == r.field("userId"); });
    if (it == likers.end()) return resultCode("2");
    likers.erase(it);
    // The like's about-me entry goes with it.
    const std::string key = likeKey(*s, r.field("userId"));
    std::erase_if(feedLocked().words, [&](const json& w) { return actKey(w) == key; });
    saveLocked();
    return resultCode("0");
}

SandboxServer::Answer SandboxServer::friendDeleteMessage(const Request& r) {
    auto& statuses = feedLocked().statuses;
    const auto it = std::find_if(statuses.begin(), statuses.end(),
                                 [&](const json& s) { return s.value("doid", "") == r.field("messageId"); });
    if (it == statuses.end()) return resultCode("1");
    if (it->value("uid", "") != r.field("userId")) return resultCode("2");
    statuses.erase(it);
    saveLocked();
    return resultCode("0");
}

SandboxServer::Answer SandboxServer::friendComment(const Request& r) {
    json* s = findStatusLocked(r.field("messageId"));
    if (!s) return resultCode("1");
    const bool isReply = r.field("grade") == "2";
    json comment{{"id", takeFeedId(&Feed::nextComment)},
                 {"upid", isReply ? r.field("upId") : "0"},
                 {"doid", s->value("doid", "")},
                 {"uid", r.field("userId")},
                 {"username", r.field("userNickName")},
                 {"message", r.field("textContent")},
                 {"grade", isReply ? "2" : "1"},
                 {"dateline", std::to_string(feedNow())}};
    auto& comments = (*s)["commentList"];
    if (!comments.is_array()) comments = json::array();
    if (isReply) {
        const auto it = std::find_if(comments.begin(), comments.end(),
                                     [&](const json& c) { return c.value("id", "") == r.field("upId"); });
        if (it == comments.end()) return resultCode("1");
        (*it)["son"].push_back(comment);
    } else {
        comment["son"] = json::array();
        comments.push_back(comment);
    }
    addWordsLocked(*s, r.field("userId"), r.field("userNickName"), "1", r.field("textContent"));
    saveLocked();
    return json{{"resultCode", "0"}, {"commentList", feedStatusReply(*s, "message")["commentList"]}};
}

// The about-me list of a member, newest first.
SandboxServer::Answer SandboxServer::friendGetAFriendWords(const Request& r) {
    Feed& f = feedLocked();
    const std::string owner = r.field("userId");
    const long long before = feedNumber(r.field("minWordsId"));
    json list = json::array();
    for (auto it = f.words.rbegin(); it != f.words.rend() && list.size() < kFeedPageSize; ++it) {
        if (it->value("owner", "") != owner || (before > 0 && feedNumber(it->value("id", "")) >= before)) continue;
        json entry = *it;
        entry.erase("owner");
        list.push_back(entry);
    }
    return json{{"resultCode", "0"}, {"wordsList", list}};
}

SandboxServer::Answer SandboxServer::friendDeleteWords(const Request& r) {
    auto& words = feedLocked().words;
    const auto it = std::find_if(words.begin(), words.end(), [&](const json& w) { return w.value("id", "") == r.field("wordsId"); });
    if (it == words.end()) return resultCode("1");
    words.erase(it);
    saveLocked();
    return resultCode("0");
}

SandboxServer::Answer SandboxServer::friendEditBackgroundPicture(const Request& r) {
    const std::string uid = r.field("userId");
    if (!isToken(uid) || r.files.empty()) return resultCode("1");
    if (!platform::files::createDirectories(options_.folder / "feed") ||
        !platform::files::writeAtomically(options_.folder / "feed" / ("cover" + uid + ".jpg"), r.files[0].data)) {
        return resultCode("500");
    }
    return resultCode("0");
}

// The recommended users: the other members, then those of member/meet.json, a page at a time,
// each as who they are, but never one the viewer follows; the first page also brings the
// carousel's pictures.
SandboxServer::Answer SandboxServer::memberMeet(const Request& r) {
    const std::string me = r.field("userId");
    const auto followed = followingLocked(me);
    const auto recommended = [&](const std::string& id) {
        return id != me && std::find(followed.begin(), followed.end(), id) == followed.end();
    };
    const json demoMeet = fixtureBody("member", "meet");
    json everyone = json::array();
    for (const auto& [id, m] : state_.members) {
        if (!recommended(id)) continue;
        const json p = profileOf(m);
        everyone.push_back({{"userId", id}, {"userAvatar", identityLocked(id).value_or(Identity{}).avatar},
                            {"userNickName", p.value("userNickName", "")}, {"vipState", p.value("userVIPState", "0")},
                            {"userIndustry", p.value("userIndustry", "")}, {"userCompany", p.value("userCompany", "")},
                            {"userJob", p.value("userJob", "")}});
    }
    json fixturePeople = platform::json::array(demoMeet, "meetMembers");
    showIdentitiesLocked(fixturePeople);
    for (const auto& u : fixturePeople) {
        if (recommended(u.value("userId", ""))) everyone.push_back(u);
    }
    const long long pageNumber = std::max(1LL, feedNumber(r.field("page")));
    json members = json::array();
    for (auto i = static_cast<std::size_t>(pageNumber - 1) * kMeetPageSize; i < everyone.size() && members.size() < kMeetPageSize;
         ++i) {
        members.push_back(everyone[i]);
    }
    json body{{"resultCode", "0"}, {"meetMembers", members}};
    if (pageNumber == 1) body["pics"] = platform::json::array(demoMeet, "pics");
    return body;
}

}  // namespace sandbox
