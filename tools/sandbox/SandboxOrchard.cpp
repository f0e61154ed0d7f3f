#include "tools/sandbox/SandboxServer.h"

#include "tools/sandbox/SandboxSupport.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

// The orchards of the sandbox's members and the orchard operations of "/api/fruit.php" (load,
// pick, water, fertilise, book bought super fertiliser, the fruit basket, and in a friend's
// garden steal and help to water, the gardens by ripeness) and of
// "/api/mall.php" (hang a wish bottle, shake one down), with the voices of hung bottles served
// at "/wishvoices/". Every member gets an orchard the first time one is asked for: a tree of
// the third level with some ripe fruit, a few of every coloured bottle and two packs of super
// fertiliser. Watering makes fruit grow, which ripens a minute later; the white bottle and the
// common fertiliser cool down between uses; a bought pack is booked once per trade number.

namespace sandbox {

using platform::testing::FixtureReply;
using platform::testing::FixtureRequest;

namespace {

using Answer = std::optional<nlohmann::json>;

// The growth that completes each level; the last level's figure stays as the bar's end.
constexpr std::array<long long, 9> kLevelGrowth = {10, 30, 60, 100, 200, 400, 800, 1600, 3200};

struct Bottle {
    const char* numberKey;
    const char* outputKey;
    long long output;      // what one bottle yields a member without a yearly membership
    long long vipOutput;   // ... and one with it
    long long start;       // bottles a new orchard holds
};
constexpr std::array<Bottle, 8> kBottles = {{
    {"userRedBottleNumber", "redBottleSingleOutput", 30, 45, 3},
    {"userOrangeBottleNumber", "orangeBottleSingleOutput", 35, 50, 2},
    {"userYellowBottleNumber", "yellowBottleSingleOutput", 50, 75, 2},
    {"userGreenBottleNumber", "greenBottleSingleOutput", 70, 100, 1},
    {"userCyanBottleNumber", "cyanBottleSingleOutput", 100, 150, 1},
    {"userBlueBottleNumber", "blueBottleSingleOutput", 300, 500, 0},
    {"userVioletBottleNumber", "violetBottleSingleOutput", 450, 750, 0},
    {"userRainbowNumber", "rainBowBottleSingleOutput", 800, 1250, 1},
}};

constexpr long long kCommonManureGrowth = 2;
constexpr long long kSuperManureGrowth = 10;
constexpr double kSuperManurePrice = 5.0;
constexpr long long kRipeningSeconds = 60;
constexpr long long kWhiteBottleCooling = 30 * 60;
constexpr long long kCommonManureCooling = 10 * 60;
constexpr const char* kCompanyLoveTotal = "128650";
// A visitor waters a friend's tree once in this while.
constexpr long long kHelpWaterCooling = 10 * 60;

// The bottles shaken off a tree when nobody has hung one on it, in turn.
struct DemoBottle {
    const char* id;
    const char* userId;
    const char* nickName;
    const char* contentType;
    const char* content;   // the text, or for a voice the file under /wishvoices/
};
constexpr std::array<DemoBottle, 3> kDemoBottles = {{
    {"9001", "100002", "果园老王", "1", "愿你的果树年年丰收，等果子熟了一起去摘吧！"},
    {"9002", "100003", "桃花岛主", "3", "demo-voice"},
    {"9003", "100004", "阿香", "1", "今天浇了彩虹瓶，明天就能收获一大筐啦"},
}};

long long nowSeconds() {
    auto* loop = platform::RunLoop::mainIfAny();
    const auto now = loop ? loop->clock().wallNow() : platform::SystemClock().wallNow();
    return static_cast<long long>(platform::unixSeconds(now));
}

long long number(const std::string& text) { return std::atoll(text.c_str()); }
std::string text(long long n) { return std::to_string(n); }

nlohmann::json newOrchard(long long now) {
    nlohmann::json o = {{"growth", 36},          {"usable", 1280},   {"totalGains", 268}, {"used", 96},
                        {"love", 27},            {"superManure", 2}, {"growing", 0},      {"maturityTime", 0},
                        {"mature", 12},          {"lastWhite", 0},   {"lastCommon", 0},   {"booked", nlohmann::json::array()},
                        {"shakes", 0},           {"created", now},   {"stolenBy", nlohmann::json::array()},
                        {"helpedBy", nlohmann::json::object()}};
    nlohmann::json counts = nlohmann::json::array();
    for (const auto& b : kBottles) counts.push_back(b.start);
    o["bottles"] = counts;
    return o;
}

// Growing fruit that is due has ripened.
void ripen(nlohmann::json& o, long long now) {
    if (o["growing"].get<long long>() > 0 && now >= o["maturityTime"].get<long long>()) {
        o["mature"] = o["mature"].get<long long>() + o["growing"].get<long long>();
        o["growing"] = 0;
        o["maturityTime"] = 0;
    }
}

int levelOf(long long growth) {
    int level = 0;
    while (level + 1 < static_cast<int>(kLevelGrowth.size()) && growth >= kLevelGrowth[static_cast<std::size_t>(level)]) {
        ++level;
    }
    return level;
}

void addBottleCounts(nlohmann::json& body, const nlohmann::json& o, bool vip) {
    for (std::size_t i = 0; i < kBottles.size(); ++i) {
        body[kBottles[i].numberKey] = text(o["bottles"][i].get<long long>());
        body[kBottles[i].outputKey] = text(vip ? kBottles[i].vipOutput : kBottles[i].output);
    }
}

std::string latestMaturity(const nlohmann::json& o) {
    return o["growing"].get<long long>() > 0 ? text(o["maturityTime"].get<long long>()) : "0";
}

}  // namespace

nlohmann::json& SandboxServer::orchardLocked(const std::string& userId) {
    auto& orchards = state_["orchards"];
    if (!orchards.is_object()) orchards = nlohmann::json::object();
    if (!orchards.contains(userId)) orchards[userId] = newOrchard(nowSeconds());
    auto& o = orchards[userId];
    ripen(o, nowSeconds());
    return o;
}

bool SandboxServer::isVipLocked(const std::string& userId) {
    const nlohmann::json* m = findMember(userId);
    const std::string state = m ? (*m)["profile"].value("userVIPState", "0") : std::string("0");
    return state != "0" && !state.empty();
}

// Handlers run with mutex_ held.
void SandboxServer::addOrchardHandlers() {
    handlers_.addApi("fruit", "getorchard", [this](const FixtureRequest& r) -> Answer {
        const std::string target = r.field("targetUserId");
        if (!isToken(target)) return resultCode("1");
        const auto& o = orchardLocked(target);
        const nlohmann::json* m = findMember(target);
        const bool vip = isVipLocked(target);
        const long long growth = o["growth"].get<long long>();
        const int level = levelOf(growth);
        nlohmann::json body = {{"resultCode", "0"},
                               {"userId", target},
                               {"userNickName", m ? (*m)["profile"].value("userNickName", "") : ""},
                               {"userAvatar", ""},
                               {"userVIPState", m ? (*m)["profile"].value("userVIPState", "0") : "0"},
                               {"latestMaturityTime", latestMaturity(o)},
                               {"userTotalGrowthValue", text(growth)},
                               {"userTotalGainsFruitNumber", text(o["totalGains"].get<long long>())},
                               {"treeGrowthType", text(level)},
                               {"realGrowthType", text(level)},
                               {"commonManureGrowth", text(kCommonManureGrowth)},
                               {"spreadManureGrowth", text(kSuperManureGrowth)},
                               {"totalMatureFruitNumber", text(o["mature"].get<long long>())},
                               {"alreadyStealFruitNumber", "0"},
                               {"nextLevel", text(kLevelGrowth[static_cast<std::size_t>(level)])},
                               {"userUsableFruitNumber", text(o["usable"].get<long long>())},
                               {"currentGardenerUserId", "100002"},
                               {"userSupperManureNumber", text(o["superManure"].get<long long>())}};
        addBottleCounts(body, o, vip);
        return body;
    });

    handlers_.addApi("fruit", "pick", [this](const FixtureRequest& r) -> Answer {
        const std::string user = r.field("userId");
        if (!isToken(user)) return resultCode("3");
        auto& o = orchardLocked(user);
        const long long mature = o["mature"].get<long long>();
        if (mature <= 0) return resultCode(o["growing"].get<long long>() > 0 ? "1" : "2");
        // A tenth of every harvest goes to the love account.
        const long long love = mature / 10;
        o["mature"] = 0;
        o["stolenBy"] = nlohmann::json::array();
        o["usable"] = o["usable"].get<long long>() + mature - love;
        o["totalGains"] = o["totalGains"].get<long long>() + mature;
        o["love"] = o["love"].get<long long>() + love;
        saveLocked();
        return nlohmann::json{{"resultCode", "0"},
                              {"gainFruitNumber", text(mature)},
                              {"lovevalue", text(love)},
                              {"latestMaturityTime", latestMaturity(o)},
                              {"userTotalGainsFruitNumber", text(o["totalGains"].get<long long>())}};
    });

    handlers_.addApi("fruit", "water", [this](const FixtureRequest& r) -> Answer {
        const std::string user = r.field("userId");
        if (!isToken(user)) return resultCode("3");
        auto& o = orchardLocked(user);
        const long long now = nowSeconds();
        const std::string type = r.field("bottleType");
        if (type == "-1" || type == "0") {
            if (now - o["lastWhite"].get<long long>() < kWhiteBottleCooling) return resultCode("1");
            o["lastWhite"] = now;
            o["growth"] = o["growth"].get<long long>() + (type == "0" ? 2 : 1);
        } else {
            const long long t = number(type);
            const long long count = number(r.field("bottleQuantity"));
            if (t < 1 || t > static_cast<long long>(kBottles.size()) || count <= 0) return resultCode("3");
            const auto i = static_cast<std::size_t>(t - 1);
            auto& held = o["bottles"][i];
            if (count > held.get<long long>()) return resultCode("2");
            held = held.get<long long>() - count;
            const long long each = isVipLocked(user) ? kBottles[i].vipOutput : kBottles[i].output;
            o["growing"] = o["growing"].get<long long>() + each * count;
            o["maturityTime"] = now + kRipeningSeconds;
            o["growth"] = o["growth"].get<long long>() + count;
        }
        saveLocked();
        nlohmann::json body = {{"resultCode", "0"},
                               {"userTotalGainsFruitNumber", text(o["totalGains"].get<long long>())},
                               {"userTotalGrowthValue", text(o["growth"].get<long long>())}};
        addBottleCounts(body, o, isVipLocked(user));
        return body;
    });

    handlers_.addApi("fruit", "fertilize", [this](const FixtureRequest& r) -> Answer {
        const std::string user = r.field("userId");
        if (!isToken(user)) return resultCode("3");
        auto& o = orchardLocked(user);
        const long long now = nowSeconds();
        if (r.field("manureType") == "1") {
            if (now - o["lastCommon"].get<long long>() < kCommonManureCooling) return resultCode("2");
            o["lastCommon"] = now;
            o["growth"] = o["growth"].get<long long>() + kCommonManureGrowth;
        } else {
            const long long packs = number(r.field("manureNumber"));
            if (packs <= 0) return resultCode("3");
            if (packs > o["superManure"].get<long long>()) return resultCode("1");
            o["superManure"] = o["superManure"].get<long long>() - packs;
            o["growth"] = o["growth"].get<long long>() + packs * kSuperManureGrowth;
        }
        saveLocked();
        return nlohmann::json{{"resultCode", "0"},
                              {"userTotalGainsFruitNumber", text(o["totalGains"].get<long long>())},
                              {"userTotalGrowthValue", text(o["growth"].get<long long>())},
                              {"userSupperManureNumber", text(o["superManure"].get<long long>())}};
    });

    handlers_.addApi("fruit", "buymanure", [this](const FixtureRequest& r) -> Answer {
        const std::string user = r.field("userId");
        if (!isToken(user)) return resultCode("3");
        auto& o = orchardLocked(user);
        const long long packs = number(r.field("manureNumber"));
        const double paid = std::atof(r.field("moneyAmount").c_str());
        const std::string trade = r.field("buyer");
        // Only a paid order of the right amount counts, and each order once.
        if (r.field("status") != "9000" || packs <= 0 || trade.empty() ||
            std::abs(paid - packs * kSuperManurePrice) > 0.001) {
            return resultCode("1");
        }
        auto& booked = o["booked"];
        if (std::find(booked.begin(), booked.end(), trade) == booked.end()) {
            booked.push_back(trade);
            o["superManure"] = o["superManure"].get<long long>() + packs;
            saveLocked();
        }
        return nlohmann::json{{"resultCode", "0"}, {"userSupperManureNumber", text(o["superManure"].get<long long>())}};
    });

    // A visitor takes a quarter of the ripe fruit (at least one), once per crop; every
    // seventh steal in the sandbox is caught and costs the visitor two fruit.
    handlers_.addApi("fruit", "steal", [this](const FixtureRequest& r) -> Answer {
        const std::string user = r.field("userId");
        const std::string target = r.field("targetUserId");
        if (!isToken(user) || !isToken(target) || user == target) return resultCode("4");
        auto& o = orchardLocked(target);
        if (!o.contains("stolenBy")) o["stolenBy"] = nlohmann::json::array();
        const long long mature = o["mature"].get<long long>();
        if (mature <= 0) return resultCode(o["growing"].get<long long>() > 0 ? "1" : "2");
        auto& stolenBy = o["stolenBy"];
        if (std::find(stolenBy.begin(), stolenBy.end(), user) != stolenBy.end()) return resultCode("3");
        stolenBy.push_back(user);
        const long long steals = state_.value("steals", 0LL) + 1;
        state_["steals"] = steals;
        auto& mine = orchardLocked(user);
        long long taken = 0;
        if (steals % 7 == 0) {
            taken = -std::min<long long>(2, mine["usable"].get<long long>());
            o["usable"] = o["usable"].get<long long>() - taken;
        } else {
            taken = std::max<long long>(1, mature / 4);
            o["mature"] = mature - taken;
            mine["totalGains"] = mine["totalGains"].get<long long>() + taken;
        }
        mine["usable"] = mine["usable"].get<long long>() + taken;
        saveLocked();
        return nlohmann::json{{"resultCode", "0"},
                              {"stoleFruitNumber", text(taken)},
                              {"userTotalGainsFruitNumber", text(mine["totalGains"].get<long long>())}};
    });

    handlers_.addApi("fruit", "helpwater", [this](const FixtureRequest& r) -> Answer {
        const std::string user = r.field("userId");
        const std::string target = r.field("targetUserId");
        if (!isToken(user) || !isToken(target)) return resultCode("2");
        auto& o = orchardLocked(target);
        if (!o.contains("helpedBy")) o["helpedBy"] = nlohmann::json::object();
        const long long now = nowSeconds();
        auto& helpedBy = o["helpedBy"];
        if (helpedBy.contains(user) && now - helpedBy[user].get<long long>() < kHelpWaterCooling) return resultCode("1");
        helpedBy[user] = now;
        o["growth"] = o["growth"].get<long long>() + 1;
        saveLocked();
        return resultCode("0");
    });

    // The members' gardens by ripeness, ten a page: a garden with ripe fruit ripened when it was
    // made, one with growing fruit ripens when that fruit does, and one with neither some hours
    // on (its member's number decides how many). The page carries the server's time.
    handlers_.addApi("fruit", "getmanurelist", [this](const FixtureRequest& r) -> Answer {
        const long long page = std::max(1LL, number(r.field("page")));
        const long long now = nowSeconds();
        struct Row {
            long long ripe;
            nlohmann::json entry;
        };
        std::vector<Row> rows;
        std::vector<std::string> ids;
        for (const auto& [id, m] : state_["members"].items()) ids.push_back(id);
        for (const auto& id : ids) {
            const auto& o = orchardLocked(id);
            const auto& profile = (*findMember(id))["profile"];
            const long long ripe = o["mature"].get<long long>() > 0 ? o["created"].get<long long>()
                                   : o["growing"].get<long long>() > 0
                                       ? o["maturityTime"].get<long long>()
                                       : now + (number(id) % 30 + 1) * 3600;
            rows.push_back({ripe,
                            {{"userId", id},
                             {"userNickName", profile.value("userNickName", "")},
                             {"userAvatar", profile.value("userAvatar", "")},
                             {"vipState", profile.value("userVIPState", "0")},
                             {"userRipeFruitTime", text(ripe)}}});
        }
        std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.ripe < b.ripe; });
        constexpr long long kPageRows = 10;
        const long long pages = std::max(1LL, (static_cast<long long>(rows.size()) + kPageRows - 1) / kPageRows);
        nlohmann::json list = nlohmann::json::array();
        for (long long i = (page - 1) * kPageRows; i < std::min<long long>(page * kPageRows, rows.size()); ++i) {
            list.push_back(rows[static_cast<std::size_t>(i)].entry);
        }
        return nlohmann::json{{"resultCode", "0"}, {"totalpage", text(pages)}, {"currenttime", text(now)}, {"manureList", list}};
    });

    handlers_.addApi("fruit", "fruitplate", [this](const FixtureRequest& r) -> Answer {
        const std::string user = r.field("userId");
        if (!isToken(user)) return resultCode("3");
        const auto& o = orchardLocked(user);
        return nlohmann::json{{"resultCode", "0"},
                              {"loveValue", text(o["love"].get<long long>())},
                              {"userTotalFruitNumber", text(o["totalGains"].get<long long>())},
                              {"userUsableFruitNumber", text(o["usable"].get<long long>())},
                              {"userUsedFruitNumber", text(o["used"].get<long long>())},
                              {"isAgency", "0"},
                              {"vCurrency", "0"},
                              {"loveFound", kCompanyLoveTotal},
                              // What the reimbursement form asks of the basket: the payout
                              // account, the membership and the love tree's level.
                              {"alipay", platform::json::text(fixtureBody("fruit", "fruitplate"), "alipay").value_or("")},
                              {"vipState", isVipLocked(user) ? "1" : "0"},
                              {"treeGrowthType", text(levelOf(o["growth"].get<long long>()))}};
    });

    handlers_.addApi("mall", "handle", [this](const FixtureRequest& r) -> Answer {
        const std::string user = r.field("userId");
        const std::string target = r.field("targetUserId");
        const std::string type = r.field("contentType");
        if (!isToken(user) || !isToken(target) || (type != "1" && type != "3")) return resultCode("2");
        const long long id = state_.value("nextBottleId", 10001LL);
        state_["nextBottleId"] = id + 1;
        nlohmann::json bottle = {{"wishBottleId", text(id)},        {"userId", user},
                                 {"targetUserId", target},          {"contentType", type},
                                 {"wishContent", r.field("wishContent")}, {"pubTime", text(nowSeconds())},
                                 {"shaken", false}};
        if (const nlohmann::json* m = findMember(user)) bottle["userNickName"] = (*m)["profile"].value("userNickName", "");
        if (type == "3") {
            const auto part = std::find_if(r.files.begin(), r.files.end(),
                                           [](const auto& f) { return f.name == "wishFile"; });
            if (part == r.files.end() || part->data.rfind("#!AMR\n", 0) != 0) return resultCode("2");
            const auto folder = options_.folder / "wishvoices";
            if (!platform::files::createDirectories(folder) ||
                !platform::files::writeAtomically(folder / (text(id) + ".amr"), part->data)) {
                return resultCode("2");
            }
            bottle["wishContent"] = url("/wishvoices/" + text(id) + ".amr");
        }
        state_["bottles"].push_back(bottle);
        saveLocked();
        return nlohmann::json{{"resultCode", "0"}, {"wishBottleId", text(id)}, {"pubTime", bottle["pubTime"]}};
    });

    handlers_.addApi("mall", "shake", [this](const FixtureRequest& r) -> Answer {
        const std::string user = r.field("userId");
        const std::string target = r.field("targetUserId");
        if (!isToken(user) || !isToken(target)) return resultCode("2");
        // A bottle somebody else hung on this tree comes down first.
        for (auto& bottle : state_["bottles"]) {
            if (bottle.value("targetUserId", "") == target && bottle.value("userId", "") != user &&
                !bottle.value("shaken", false)) {
                bottle["shaken"] = true;
                saveLocked();
                nlohmann::json body = bottle;
                body.erase("shaken");
                body.erase("targetUserId");
                body["resultCode"] = "0";
                body["userAvatar"] = "";
                return body;
            }
        }
        auto& o = orchardLocked(target);
        const long long turn = o["shakes"].get<long long>();
        o["shakes"] = turn + 1;
        saveLocked();
        const auto& demo = kDemoBottles[static_cast<std::size_t>(turn) % kDemoBottles.size()];
        const std::string content =
            std::string(demo.contentType) == "3" ? url(std::string("/wishvoices/") + demo.content + ".amr") : demo.content;
        return nlohmann::json{{"resultCode", "0"},          {"userId", demo.userId},     {"userAvatar", ""},
                              {"userNickName", demo.nickName}, {"wishBottleId", demo.id}, {"contentType", demo.contentType},
                              {"wishContent", content},     {"pubTime", text(nowSeconds())}};
    });

    // Hiring in the employee market ("/api/employ.php"; the market itself comes from the demo
    // files): a hire costs the price asked in usable fruit and is refused for oneself, twice,
    // past five employees or without the fruit.
    handlers_.addApi("employ", "employ", [this](const FixtureRequest& r) -> Answer {
        const std::string user = r.field("userId");
        const std::string target = r.field("employeeUserId");
        if (!isToken(user) || !isToken(target)) return resultCode("500");
        if (user == target) return resultCode("6");
        auto& all = state_["employees"];
        if (!all.is_object()) all = nlohmann::json::object();
        if (!all.contains(user)) all[user] = nlohmann::json::array();
        auto& mine = all[user];
        if (std::find(mine.begin(), mine.end(), target) != mine.end()) return resultCode("4");
        if (mine.size() >= 5) return resultCode("3");
        auto& o = orchardLocked(user);
        const long long price = number(r.field("purchaseAmount"));
        if (o["usable"].get<long long>() < price) return resultCode("1");
        o["usable"] = o["usable"].get<long long>() - price;
        mine.push_back(target);
        saveLocked();
        return nlohmann::json{{"resultCode", "0"}, {"userUsableFruitNumber", text(o["usable"].get<long long>())}};
    });

    // The own employees: the fixture's, less those fired here, with those hired here after them
    // (their records as the market or the friends to hire show them, idle); the usable fruit is
    // the orchard's.
    handlers_.addApi("employ", "getemployee", [this](const FixtureRequest& r) -> Answer {
        const std::string user = r.field("userId");
        nlohmann::json body = fixtureBody("employ", "getemployee");
        if (!isToken(user)) return body;
        auto& list = body["employeeList"];
        if (!list.is_array()) list = nlohmann::json::array();
        const auto idsOf = [this, &user](const char* key) {
            const auto& all = state_[key];
            return all.is_object() && all.contains(user) ? all[user] : nlohmann::json::array();
        };
        const auto fired = idsOf("fired");
        const auto has = [](const nlohmann::json& ids, const nlohmann::json& id) {
            return std::find(ids.begin(), ids.end(), id) != ids.end();
        };
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const nlohmann::json& e) { return has(fired, e.value("userId", "")); }),
                   list.end());
        nlohmann::json known = nlohmann::json::array();
        for (const char* key : {"randomUserList", "famousUserList"})
            for (const auto& e : body.value(key, nlohmann::json::array())) known.push_back(e);
        for (const auto& e : fixtureBody("employ", "canhire").value("userListToHire", nlohmann::json::array()))
            known.push_back(e);
        for (const auto& id : idsOf("employees")) {
            const auto listed = std::find_if(list.begin(), list.end(),
                                             [&](const nlohmann::json& e) { return e.value("userId", "") == id; });
            const auto record = std::find_if(known.begin(), known.end(),
                                             [&](const nlohmann::json& e) { return e.value("userId", "") == id; });
            if (listed != list.end() || record == known.end()) continue;
            nlohmann::json employee = *record;
            employee["employeeState"] = "0";
            employee["bossFawnState"] = "0";
            list.push_back(std::move(employee));
        }
        body["userUsableFruitNumber"] = text(orchardLocked(user)["usable"].get<long long>());
        return body;
    });

    // Firing takes an employee off the list for good.
    handlers_.addApi("employ", "fire", [this](const FixtureRequest& r) -> Answer {
        const std::string user = r.field("userId");
        const std::string target = r.field("employeeUserId");
        if (!isToken(user) || !isToken(target)) return resultCode("2");
        auto& fired = state_["fired"];
        if (!fired.is_object()) fired = nlohmann::json::object();
        if (!fired.contains(user)) fired[user] = nlohmann::json::array();
        fired[user].push_back(target);
        if (state_["employees"].is_object() && state_["employees"].contains(user)) {
            auto& mine = state_["employees"][user];
            mine.erase(std::remove(mine.begin(), mine.end(), target), mine.end());
        }
        saveLocked();
        return nlohmann::json{{"resultCode", "0"}, {"userUsableFruitNumber", text(orchardLocked(user)["usable"].get<long long>())}};
    });

    handlers_.addRoute("/wishvoices/", [this](const FixtureRequest& r) -> std::optional<FixtureReply> {
        const std::string name = r.path.substr(std::string("/wishvoices/").size());
        const auto dot = name.rfind(".amr");
        if (dot == std::string::npos || dot + 4 != name.size() || !isToken(name.substr(0, dot))) return std::nullopt;
        auto bytes = platform::files::read(options_.folder / "wishvoices" / name);
        if (!bytes) bytes = platform::files::read(options_.fixtures / "wishvoices" / name);
        if (!bytes) return std::nullopt;
        return FixtureReply::text(*bytes, "audio/amr");
    });
}

}  // namespace sandbox
