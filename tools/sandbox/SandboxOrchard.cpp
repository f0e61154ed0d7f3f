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
#include <set>
#include <vector>

// The orchards of the sandbox's members and the orchard operations of "/api/fruit.php" (load,
// pick, water, fertilise, book bought super fertiliser, the fruit basket, and in a friend's
// garden steal and help to water, the gardens by ripeness) and of "/api/mall.php" (hang a wish
// bottle, shake one down), with the voices of hung bottles served at "/wishvoices/". Every
// member has an orchard from the start, and a person of the fixtures one from their first
// visitor on: a tree of level 2 (the orange tree, 36 growth of the 60 its next level needs) with
// some ripe fruit, a few of every coloured bottle and two packs of super fertiliser. Watering makes fruit grow, which ripens a minute later; the
// white bottle and the common fertiliser cool down between uses; a bought pack is booked once
// per trade number. The fruit a harvest or a steal brings is the member's one fruit account.

namespace sandbox {

using platform::testing::FixtureReply;

namespace {

// The growth that completes each level; the last level's figure stays as the bar's end.
constexpr std::array<long long, 9> kLevelGrowth = {10, 30, 60, 100, 200, 400, 800, 1600, 3200};

struct Bottle {
    const char* numberKey;
    const char* outputKey;
    long long output;      // what one bottle yields a member without a yearly membership
    long long vipOutput;   // ... and one with it
};
constexpr std::array<Bottle, Orchard::kBottleKinds> kBottles = {{
    {"userRedBottleNumber", "redBottleSingleOutput", 30, 45},
    {"userOrangeBottleNumber", "orangeBottleSingleOutput", 35, 50},
    {"userYellowBottleNumber", "yellowBottleSingleOutput", 50, 75},
    {"userGreenBottleNumber", "greenBottleSingleOutput", 70, 100},
    {"userCyanBottleNumber", "cyanBottleSingleOutput", 100, 150},
    {"userBlueBottleNumber", "blueBottleSingleOutput", 300, 500},
    {"userVioletBottleNumber", "violetBottleSingleOutput", 450, 750},
    {"userRainbowNumber", "rainBowBottleSingleOutput", 800, 1250},
}};

// The level from which a membership is yearly.
constexpr int kYearlyLevel = 4;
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

long long number(const std::string& text) { return std::atoll(text.c_str()); }
std::string text(long long n) { return std::to_string(n); }

// Growing fruit that is due has ripened.
void ripen(Orchard& o, long long now) {
    if (o.growing > 0 && now >= o.maturityTime) {
        o.mature += o.growing;
        o.growing = 0;
        o.maturityTime = 0;
    }
}

int levelOf(long long growth) {
    int level = 0;
    while (level + 1 < static_cast<int>(kLevelGrowth.size()) && growth >= kLevelGrowth[static_cast<std::size_t>(level)]) {
        ++level;
    }
    return level;
}

void addBottleCounts(nlohmann::json& body, const Orchard& o, bool vip) {
    for (std::size_t i = 0; i < kBottles.size(); ++i) {
        body[kBottles[i].numberKey] = text(o.bottles[i]);
        body[kBottles[i].outputKey] = text(vip ? kBottles[i].vipOutput : kBottles[i].output);
    }
}

std::string latestMaturity(const Orchard& o) { return o.growing > 0 ? text(o.maturityTime) : "0"; }

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

Neighbour& SandboxServer::neighbourLocked(const std::string& userId) {
    auto [it, made] = state_.neighbours.try_emplace(userId);
    if (made) it->second.orchard.created = sandboxNow();
    return it->second;
}

Orchard& SandboxServer::orchardLocked(const std::string& userId) {
    Member* m = findMember(userId);
    Orchard& o = m ? m->orchard : neighbourLocked(userId).orchard;
    ripen(o, sandboxNow());
    return o;
}

FruitAccount& SandboxServer::fruitLocked(const std::string& userId) {
    Member* m = findMember(userId);
    return m ? m->fruit : neighbourLocked(userId).fruit;
}

bool SandboxServer::isVipLocked(const std::string& userId) { return vipLevelLocked(userId) > 0; }

void SandboxServer::addOrchardHandlers() {
    addOperations({
        {"fruit", "getorchard", &SandboxServer::fruitGetOrchard},
        {"fruit", "pick", &SandboxServer::fruitPick},
        {"fruit", "water", &SandboxServer::fruitWater},
        {"fruit", "fertilize", &SandboxServer::fruitFertilize},
        {"fruit", "buymanure", &SandboxServer::fruitBuyManure},
        {"fruit", "steal", &SandboxServer::fruitSteal},
        {"fruit", "helpwater", &SandboxServer::fruitHelpWater},
        {"fruit", "getmanurelist", &SandboxServer::fruitGardensByRipeness},
        {"fruit", "fruitplate", &SandboxServer::fruitBasket},
        {"mall", "handle", &SandboxServer::mallHangBottle},
        {"mall", "shake", &SandboxServer::mallShakeBottle},
    });
    handlers_.addRoute("/wishvoices/", [this](const Request& r) -> std::optional<FixtureReply> {
        const std::string name = r.path.substr(std::string("/wishvoices/").size());
        const auto dot = name.rfind(".amr");
        if (dot == std::string::npos || dot + 4 != name.size() || !isToken(name.substr(0, dot))) return std::nullopt;
        auto bytes = platform::files::read(options_.folder / "wishvoices" / name);
        if (!bytes) bytes = platform::files::read(options_.fixtures / "wishvoices" / name);
        if (!bytes) return std::nullopt;
        return FixtureReply::text(*bytes, "audio/amr");
    });
}

SandboxServer::Answer SandboxServer::fruitGetOrchard(const Request& r) {
    const std::string target = r.field("targetUserId");
    if (!isToken(target)) return resultCode("1");
    const Orchard& o = orchardLocked(target);
    const FruitAccount& fruit = fruitLocked(target);
    const auto who = identityLocked(target).value_or(Identity{"", "", "0"});
    const int level = levelOf(o.growth);
    nlohmann::json body = {{"resultCode", "0"},
                           {"userId", target},
                           {"userNickName", who.nickName},
                           {"userAvatar", who.avatar},
                           {"userVIPState", who.vipState},
                           {"latestMaturityTime", latestMaturity(o)},
                           {"userTotalGrowthValue", text(o.growth)},
                           {"userTotalGainsFruitNumber", text(fruit.total)},
                           {"treeGrowthType", text(level)},
                           {"realGrowthType", text(level)},
                           {"commonManureGrowth", text(kCommonManureGrowth)},
                           {"spreadManureGrowth", text(kSuperManureGrowth)},
                           {"totalMatureFruitNumber", text(o.mature)},
                           {"alreadyStealFruitNumber", "0"},
                           {"nextLevel", text(kLevelGrowth[static_cast<std::size_t>(level)])},
                           {"userUsableFruitNumber", text(fruit.usable)},
                           {"currentGardenerUserId", gardenerLocked(target)},
                           {"userSupperManureNumber", text(o.superManure)}};
    addBottleCounts(body, o, vipLevelLocked(target) >= kYearlyLevel);
    return body;
}

SandboxServer::Answer SandboxServer::fruitPick(const Request& r) {
    const std::string user = r.field("userId");
    if (!isToken(user)) return resultCode("3");
    Orchard& o = orchardLocked(user);
    if (o.mature <= 0) return resultCode(o.growing > 0 ? "1" : "2");
    // A tenth of every harvest goes to the love account.
    const long long mature = o.mature;
    const long long love = mature / 10;
    o.mature = 0;
    o.stolenBy.clear();
    FruitAccount& fruit = fruitLocked(user);
    fruit.gain(mature - love);
    fruit.total += love;
    fruit.love += love;
    saveLocked();
    return nlohmann::json{{"resultCode", "0"},
                          {"gainFruitNumber", text(mature)},
                          {"lovevalue", text(love)},
                          {"latestMaturityTime", latestMaturity(o)},
                          {"userTotalGainsFruitNumber", text(fruit.total)}};
}

SandboxServer::Answer SandboxServer::fruitWater(const Request& r) {
    const std::string user = r.field("userId");
    if (!isToken(user)) return resultCode("3");
    Orchard& o = orchardLocked(user);
    const long long now = sandboxNow();
    const std::string type = r.field("bottleType");
    const bool yearly = vipLevelLocked(user) >= kYearlyLevel;
    if (type == "-1" || type == "0") {
        if (now - o.lastWhite < kWhiteBottleCooling) return resultCode("1");
        // The white bottle is holy water for a member, whichever type the client names.
        o.lastWhite = now;
        o.growth += isVipLocked(user) ? 2 : 1;
    } else {
        const long long t = number(type);
        const long long count = number(r.field("bottleQuantity"));
        if (t < 1 || t > static_cast<long long>(kBottles.size()) || count <= 0) return resultCode("3");
        const auto i = static_cast<std::size_t>(t - 1);
        if (count > o.bottles[i]) return resultCode("2");
        o.bottles[i] -= count;
        o.growing += (yearly ? kBottles[i].vipOutput : kBottles[i].output) * count;
        o.maturityTime = now + kRipeningSeconds;
        o.growth += count;
    }
    saveLocked();
    nlohmann::json body = {{"resultCode", "0"},
                           {"userTotalGainsFruitNumber", text(fruitLocked(user).total)},
                           {"userTotalGrowthValue", text(o.growth)}};
    addBottleCounts(body, o, yearly);
    return body;
}

SandboxServer::Answer SandboxServer::fruitFertilize(const Request& r) {
    const std::string user = r.field("userId");
    if (!isToken(user)) return resultCode("3");
    Orchard& o = orchardLocked(user);
    const long long now = sandboxNow();
    if (r.field("manureType") == "1") {
        if (now - o.lastCommon < kCommonManureCooling) return resultCode("2");
        o.lastCommon = now;
        o.growth += kCommonManureGrowth;
    } else {
        const long long packs = number(r.field("manureNumber"));
        if (packs <= 0) return resultCode("3");
        if (packs > o.superManure) return resultCode("1");
        o.superManure -= packs;
        o.growth += packs * kSuperManureGrowth;
    }
    saveLocked();
    return nlohmann::json{{"resultCode", "0"},
                          {"userTotalGainsFruitNumber", text(fruitLocked(user).total)},
                          {"userTotalGrowthValue", text(o.growth)},
                          {"userSupperManureNumber", text(o.superManure)}};
}

SandboxServer::Answer SandboxServer::fruitBuyManure(const Request& r) {
    const std::string user = r.field("userId");
    if (!isToken(user)) return resultCode("3");
    Orchard& o = orchardLocked(user);
    const long long packs = number(r.field("manureNumber"));
    const double paid = std::atof(r.field("moneyAmount").c_str());
    const std::string trade = r.field("buyer");
    // Only a paid order of the right amount counts, and each order once.
    if (r.field("status") != "9000" || packs <= 0 || trade.empty() ||
        std::abs(paid - static_cast<double>(packs) * kSuperManurePrice) > 0.001) {
        return resultCode("1");
    }
    if (!contains(o.booked, trade)) {
        o.booked.push_back(trade);
        o.superManure += packs;
        saveLocked();
    }
    return nlohmann::json{{"resultCode", "0"}, {"userSupperManureNumber", text(o.superManure)}};
}

// A visitor takes a quarter of the ripe fruit (at least one), once per crop; every seventh steal
// in the sandbox is caught and costs the visitor two fruit, which go to the owner.
SandboxServer::Answer SandboxServer::fruitSteal(const Request& r) {
    const std::string user = r.field("userId");
    const std::string target = r.field("targetUserId");
    if (!isToken(user) || !isToken(target) || user == target) return resultCode("4");
    Orchard& o = orchardLocked(target);
    if (o.mature <= 0) return resultCode(o.growing > 0 ? "1" : "2");
    if (contains(o.stolenBy, user)) return resultCode("3");
    o.stolenBy.push_back(user);
    const long long steals = ++state_.steals;
    FruitAccount& mine = fruitLocked(user);
    long long taken = 0;
    if (steals % 7 == 0) {
        const long long fine = std::min<long long>(2, mine.usable);
        mine.spend(fine);
        fruitLocked(target).gain(fine);
        taken = -fine;
    } else {
        taken = std::max<long long>(1, o.mature / 4);
        o.mature -= taken;
        mine.gain(taken);
    }
    saveLocked();
    return nlohmann::json{{"resultCode", "0"}, {"stoleFruitNumber", text(taken)}, {"userTotalGainsFruitNumber", text(mine.total)}};
}

SandboxServer::Answer SandboxServer::fruitHelpWater(const Request& r) {
    const std::string user = r.field("userId");
    const std::string target = r.field("targetUserId");
    if (!isToken(user) || !isToken(target)) return resultCode("2");
    Orchard& o = orchardLocked(target);
    const long long now = sandboxNow();
    if (auto last = o.helpedBy.find(user); last != o.helpedBy.end() && now - last->second < kHelpWaterCooling) {
        return resultCode("1");
    }
    o.helpedBy[user] = now;
    o.growth += 1;
    saveLocked();
    return resultCode("0");
}

// The gardens by ripeness, ten a page: the members' and those of everyone a member follows or
// is followed by, the friends whose gardens the walk visits. A garden with ripe fruit ripened
// when it was made (a second before now at the latest), one with growing fruit ripens when that
// fruit does, and one with neither some hours on (its owner's number decides how many). The page carries the server's time.
SandboxServer::Answer SandboxServer::fruitGardensByRipeness(const Request& r) {
    const long long page = std::max(1LL, number(r.field("page")));
    const long long now = sandboxNow();
    struct Row {
        long long ripe;
        nlohmann::json entry;
    };
    std::vector<Row> rows;
    std::set<std::string> ids;
    for (const auto& [id, m] : state_.members) {
        ids.insert(id);
        for (const auto& friendId : followingLocked(id)) ids.insert(friendId);
        for (const auto& friendId : followersLocked(id)) ids.insert(friendId);
    }
    for (const auto& id : ids) {
        const Orchard& o = orchardLocked(id);
        // Fruit on the tree ripened before now, also on a garden made this second.
        const long long ripe = o.mature > 0    ? std::min(o.created, now - 1)
                               : o.growing > 0 ? o.maturityTime
                                               : now + (number(id) % 30 + 1) * 3600;
        const auto who = identityLocked(id).value_or(Identity{"", "", "0"});
        rows.push_back({ripe,
                        {{"userId", id},
                         {"userNickName", who.nickName},
                         {"userAvatar", who.avatar},
                         {"vipState", who.vipState},
                         {"userRipeFruitTime", text(ripe)}}});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.ripe < b.ripe; });
    constexpr long long kPageRows = 10;
    const long long pages = std::max(1LL, (static_cast<long long>(rows.size()) + kPageRows - 1) / kPageRows);
    nlohmann::json list = nlohmann::json::array();
    for (long long i = (page - 1) * kPageRows; i < std::min<long long>(page * kPageRows, static_cast<long long>(rows.size())); ++i) {
        list.push_back(rows[static_cast<std::size_t>(i)].entry);
    }
    return nlohmann::json{{"resultCode", "0"}, {"totalpage", text(pages)}, {"currenttime", text(now)}, {"manureList", list}};
}

// The fruit basket: the member's one fruit account.
SandboxServer::Answer SandboxServer::fruitBasket(const Request& r) {
    const std::string user = r.field("userId");
    if (!isToken(user)) return resultCode("3");
    const FruitAccount& fruit = fruitLocked(user);
    return nlohmann::json{{"resultCode", "0"},
                          {"loveValue", text(fruit.love)},
                          {"userTotalFruitNumber", text(fruit.total)},
                          {"userUsableFruitNumber", text(fruit.usable)},
                          {"userUsedFruitNumber", text(fruit.used)},
                          {"isAgency", "0"},
                          {"vCurrency", "0"},
                          {"loveFound", kCompanyLoveTotal},
                          // What the reimbursement form asks of the basket: the bound payout
                          // account, the membership and the love tree's level.
                          {"alipay", platform::json::text(cardProfileLocked(user, user).value_or(nlohmann::json::object()),
                                                          "userAlipay")
                                         .value_or("")},
                          {"vipState", text(vipLevelLocked(user))},
                          {"treeGrowthType", text(levelOf(orchardLocked(user).growth))}};
}

SandboxServer::Answer SandboxServer::mallHangBottle(const Request& r) {
    const std::string user = r.field("userId");
    const std::string target = r.field("targetUserId");
    const std::string type = r.field("contentType");
    if (!isToken(user) || !isToken(target) || (type != "1" && type != "3")) return resultCode("2");
    const long long id = state_.nextBottleId;
    WishBottle bottle{text(id), user, identityLocked(user).value_or(Identity{}).nickName, target, type, r.field("wishContent"),
                      text(sandboxNow()), false};
    if (type == "3") {
        const auto part = std::find_if(r.files.begin(), r.files.end(), [](const auto& f) { return f.name == "wishFile"; });
        if (part == r.files.end() || part->data.rfind("#!AMR\n", 0) != 0) return resultCode("2");
        const auto folder = options_.folder / "wishvoices";
        if (!platform::files::createDirectories(folder) ||
            !platform::files::writeAtomically(folder / (text(id) + ".amr"), part->data)) {
            return resultCode("2");
        }
        bottle.wishContent = url("/wishvoices/" + text(id) + ".amr");
    }
    state_.nextBottleId = id + 1;
    state_.bottles.push_back(bottle);
    saveLocked();
    return nlohmann::json{{"resultCode", "0"}, {"wishBottleId", bottle.wishBottleId}, {"pubTime", bottle.pubTime}};
}

SandboxServer::Answer SandboxServer::mallShakeBottle(const Request& r) {
    const std::string user = r.field("userId");
    const std::string target = r.field("targetUserId");
    if (!isToken(user) || !isToken(target)) return resultCode("2");
    // A bottle somebody else hung on this tree comes down first.
    for (auto& bottle : state_.bottles) {
        if (bottle.targetUserId == target && bottle.userId != user && !bottle.shaken) {
            bottle.shaken = true;
            saveLocked();
            return nlohmann::json{{"resultCode", "0"},
                                  {"wishBottleId", bottle.wishBottleId},
                                  {"userId", bottle.userId},
                                  {"userNickName", bottle.userNickName},
                                  {"userAvatar", identityLocked(bottle.userId).value_or(Identity{}).avatar},
                                  {"contentType", bottle.contentType},
                                  {"wishContent", bottle.wishContent},
                                  {"pubTime", bottle.pubTime}};
        }
    }
    Orchard& o = orchardLocked(target);
    const long long turn = o.shakes++;
    saveLocked();
    const auto& demo = kDemoBottles[static_cast<std::size_t>(turn) % kDemoBottles.size()];
    const std::string content =
        std::string(demo.contentType) == "3" ? url(std::string("/wishvoices/") + demo.content + ".amr") : demo.content;
    const auto who = identityLocked(demo.userId).value_or(Identity{demo.nickName, "", "0"});
    return nlohmann::json{{"resultCode", "0"},          {"userId", demo.userId},     {"userAvatar", who.avatar},
                          {"userNickName", who.nickName}, {"wishBottleId", demo.id}, {"contentType", demo.contentType},
                          {"wishContent", content},     {"pubTime", text(sandboxNow())}};
}

}  // namespace sandbox
