#include "tools/sandbox/SandboxServer.h"

#include "tools/sandbox/SandboxSupport.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"

#include <algorithm>

// The mall and the pay tab: the goods of the home page ("getindex", paged below the smallest
// goods id the client holds), their detail pictures ("getdetail"), exchanges that spend the
// member's usable fruit ("buy"), and the wish list of "/api/mall.php" (goods wished with "wish",
// words with "dreamadd", listed by "getwish" with the member's usable fruit, deleted by
// "wishdel", shown to others or not by "updatevisible"); the reimbursement
// applications of "/api/fruit.php" ("applylist", "applypayment", "cancelapply"); and the brand
// merchants of "/api/mall.php" ("storelist", "storeupload"). The goods and the first
// applications and merchants come from the fixture replies; what members submit is kept in the
// state, with its pictures served at "/uploads/". The sandbox reviews merchants at once (an
// upload is listed as soon as it is taken); applications stay under review until cancelled.

namespace sandbox {

using platform::testing::FixtureReply;

namespace {

// The fixture replies name the real site; replies go out on the sandbox's own address.
constexpr const char* kUploadSite = "https://api.tessaro.example/uploads/";
constexpr std::size_t kGoodsPage = 4;
constexpr std::size_t kApplyPage = 10;
constexpr std::size_t kStorePage = 10;
constexpr std::size_t kWishLimit = 5;

long long idOf(const nlohmann::json& entry, const char* key) {
    return platform::text::integerValue(platform::json::text(entry, key).value_or(""));
}

// One page (from "1"; none asked for is the first) of a list; a page past the end is empty.
nlohmann::json mallPage(const nlohmann::json& list, const std::string& page, std::size_t size) {
    nlohmann::json out = nlohmann::json::array();
    const int n = page.empty() ? 1 : platform::text::intValue(page);
    if (n < 1) return out;
    for (std::size_t i = static_cast<std::size_t>(n - 1) * size; i < list.size() && out.size() < size; ++i) {
        out.push_back(list[i]);
    }
    return out;
}

std::string pageCount(std::size_t items, std::size_t size) { return std::to_string(std::max<std::size_t>(1, (items + size - 1) / size)); }

// The name of the node with `id` in a two-level tree of the fixtures, or the id itself.
std::string nodeName(const nlohmann::json& tree, const char* idKey, const std::string& id) {
    for (const auto& first : tree) {
        if (platform::json::text(first, idKey) == id) return platform::json::text(first, "name").value_or(id);
        for (const auto& second : platform::json::array(first, "sub")) {
            if (platform::json::text(second, idKey) == id) return platform::json::text(second, "name").value_or(id);
        }
    }
    return id;
}

// A telephone as the merchant form should give it: 7 to 20 digits, blanks and dashes.
bool plausibleTelephone(const std::string& phone) {
    int digits = 0;
    for (char c : phone) {
        if (c >= '0' && c <= '9') ++digits;
        else if (c != '-' && c != ' ') return false;
    }
    return digits >= 7 && digits <= 20;
}

}  // namespace

// The applications and merchants start from the fixtures: applications of other members,
// merchants already reviewed (their category and area as names).
void SandboxServer::seedMallLocked() {
    if (!state_.applications) {
        auto& applications = state_.applications.emplace();
        for (auto a : fixtureList("fruit", "applylist", "applyList")) {
            a["userId"] = "";
            applications.push_back(std::move(a));
        }
    }
    if (!state_.stores) {
        const auto areas = fixtureList("mall", "arealist", "areaList");
        const auto categories = fixtureList("mall", "catelist", "cateList");
        auto& stores = state_.stores.emplace();
        for (auto s : fixtureList("mall", "storelist", "storeList")) {
            s["area"] = nodeName(areas, "area_id", platform::json::text(s, "area").value_or(""));
            s["cate"] = nodeName(categories, "cate_id", platform::json::text(s, "cate").value_or(""));
            s["verify"] = "1";
            stores.push_back(std::move(s));
        }
    }
}

std::optional<nlohmann::json> SandboxServer::keepPictures(const Request& r, const std::string& kind,
                                                          const std::string& id, std::size_t wanted) {
    nlohmann::json urls = nlohmann::json::array();
    const auto folder = options_.folder / "uploads";
    if (!platform::files::createDirectories(folder)) return std::nullopt;
    for (std::size_t n = 1; n <= wanted; ++n) {
        const std::string part = "imageContent" + std::to_string(n);
        auto file = std::find_if(r.files.begin(), r.files.end(), [&](const auto& f) { return f.name == part; });
        if (file == r.files.end() || file->data.empty()) return std::nullopt;
        const std::string name = kind + "_" + id + "_" + std::to_string(n) + ".jpg";
        if (!platform::files::writeAtomically(folder / name, file->data)) return std::nullopt;
        urls.push_back(std::string(kUploadSite) + name);
    }
    return urls;
}

void SandboxServer::addMallHandlers() {
    addOperations({
        {"mall", "getindex", &SandboxServer::mallGetIndex},
        {"mall", "getdetail", &SandboxServer::mallGetDetail},
        {"mall", "buy", &SandboxServer::mallBuy},
        {"mall", "wish", &SandboxServer::mallWish},
        {"mall", "dreamadd", &SandboxServer::mallAddDream},
        {"mall", "getwish", &SandboxServer::mallGetWish},
        {"mall", "wishdel", &SandboxServer::mallDeleteWish},
        {"mall", "updatevisible", &SandboxServer::mallWishesVisible},
        {"fruit", "applylist", &SandboxServer::fruitApplyList},
        {"fruit", "applypayment", &SandboxServer::fruitApplyPayment},
        {"fruit", "cancelapply", &SandboxServer::fruitCancelApply},
        {"mall", "storelist", &SandboxServer::mallStoreList},
        {"mall", "storeupload", &SandboxServer::mallStoreUpload},
    });
    handlers_.addRoute("/uploads/", [this](const Request& r) -> std::optional<FixtureReply> {
        const std::string name = between(r.path, "/uploads/", ".jpg");
        if (name.empty()) return std::nullopt;
        auto bytes = platform::files::read(options_.folder / "uploads" / (name + ".jpg"));
        if (!bytes) return std::nullopt;
        return FixtureReply::text(std::move(*bytes), "image/jpeg");
    });
}

// --- goods ---

SandboxServer::Answer SandboxServer::mallGetIndex(const Request& r) {
    // A request naming nobody gets the sample home page as it is.
    const std::string user = r.field("userId");
    if (user.empty()) return std::nullopt;
    const auto fixture = fixtureBody("mall", "getindex");
    nlohmann::json goods = platform::json::array(fixture, "goodsList");
    std::sort(goods.begin(), goods.end(), [](const auto& a, const auto& b) { return idOf(a, "goodsId") > idOf(b, "goodsId"); });
    const std::string below = r.field("minGoodsId");
    nlohmann::json page = nlohmann::json::array();
    for (const auto& g : goods) {
        if (page.size() == kGoodsPage) break;
        if (!below.empty() && idOf(g, "goodsId") >= platform::text::integerValue(below)) continue;
        page.push_back(g);
    }
    const Member* m = findMember(user);
    return nlohmann::json{{"resultCode", "0"},
                          {"adList", platform::json::array(fixture, "adList")},
                          {"goodsList", page},
                          {"userUsableFruitNumber", m ? std::to_string(m->fruit.usable) : "0"}};
}

SandboxServer::Answer SandboxServer::mallGetDetail(const Request& r) {
    const std::string id = r.field("goodsId");
    if (id.empty()) return std::nullopt;
    if (!isToken(id)) return resultCode("1");
    nlohmann::json pictures = nlohmann::json::array();
    const std::string site = "https://api.tessaro.example/data/attachment/mall/goods_" + id;
    for (int n = 1; platform::files::exists(options_.fixtures / "pictures" / "attachment" / "mall" /
                                            ("goods_" + id + "_detail_" + std::to_string(n) + ".png"));
         ++n) {
        pictures.push_back(site + "_detail_" + std::to_string(n) + ".jpg");
    }
    // Goods without detail pictures show their own picture as the one detail.
    if (pictures.empty()) pictures.push_back(site + "_1.jpg");
    return nlohmann::json{{"resultCode", "0"}, {"imgList", pictures}};
}

SandboxServer::Answer SandboxServer::mallBuy(const Request& r) {
    const std::string id = r.field("goodsId");
    const long long number = platform::text::integerValue(r.field("goodsNumber"));
    Member* m = findMember(r.field("userId"));
    if (!m || number < 1) return resultCode("1");
    const auto item = goodsLocked(id);
    if (!item) return resultCode("1");
    // The price is the server's own, whatever total the client worked out.
    const long long cost = number * idOf(*item, "goodsTessaroPrice");
    if (!m->fruit.spend(cost)) return resultCode("2");
    state_.mallOrders.push_back({{"userId", m->userId},
                                 {"goodsId", id},
                                 {"goodsNumber", std::to_string(number)},
                                 {"totalPrice", std::to_string(cost)},
                                 {"receiver", r.field("foodsReceiverName")},
                                 {"address", r.field("shippingAddress")},
                                 {"zip", r.field("zip")},
                                 {"message", r.field("message")},
                                 {"dateline", std::to_string(sandboxNow())}});
    saveLocked();
    return nlohmann::json{{"resultCode", "0"}, {"userUsableFruitNumber", std::to_string(m->fruit.usable)}};
}

std::optional<nlohmann::json> SandboxServer::goodsLocked(const std::string& goodsId) const {
    for (const auto& g : fixtureList("mall", "getindex", "goodsList")) {
        if (platform::json::text(g, "goodsId") == goodsId) return g;
    }
    return std::nullopt;
}

// --- the wish list ---

SandboxServer::Answer SandboxServer::mallWish(const Request& r) {
    const std::string id = r.field("goodsId");
    Member* m = findMember(r.field("userId"));
    if (!m || !goodsLocked(id)) return resultCode("1");
    const auto goodsWishes =
        std::count_if(m->wishes.begin(), m->wishes.end(), [](const Wish& w) { return w.wishType == "1"; });
    if (static_cast<std::size_t>(goodsWishes) >= kWishLimit) return resultCode("2");
    m->wishes.push_back({std::to_string(state_.nextWishId++), "1", id, "", std::to_string(sandboxNow())});
    saveLocked();
    return resultCode("0");
}

SandboxServer::Answer SandboxServer::mallAddDream(const Request& r) {
    Member* m = findMember(r.field("userId"));
    const std::string words = r.field("dreamContent");
    if (!m || words.empty()) return resultCode("1");
    m->wishes.push_back({std::to_string(state_.nextWishId++), "3", "", words, std::to_string(sandboxNow())});
    saveLocked();
    return resultCode("0");
}

// A member's wishes, newest first, each goods wish with the goods' title, prices and picture;
// the usable fruit is the list owner's.
SandboxServer::Answer SandboxServer::mallGetWish(const Request& r) {
    const std::string owner = r.field("targetUserId").empty() ? r.field("userId") : r.field("targetUserId");
    const Member* m = findMember(owner);
    nlohmann::json list = nlohmann::json::array();
    if (!m) return nlohmann::json{{"resultCode", "0"}, {"userUsableFruitNumber", "0"}, {"visibleFlag", "0"}, {"wishesList", list}};
    for (auto it = m->wishes.rbegin(); it != m->wishes.rend(); ++it) {
        nlohmann::json entry = {{"wishType", it->wishType}, {"wishId", it->wishId},       {"goodsId", it->goodsId},
                                {"userId", m->userId},      {"wishContent", it->content}, {"tessaroNumber", ""},
                                {"wishMarketPrice", ""},    {"wishThumbnail", ""}};
        if (it->wishType == "1") {
            const auto goods = goodsLocked(it->goodsId);
            if (!goods) continue;
            entry["wishContent"] = platform::json::text(*goods, "goodsTitle").value_or("");
            entry["tessaroNumber"] = platform::json::text(*goods, "goodsTessaroPrice").value_or("");
            entry["wishMarketPrice"] = platform::json::text(*goods, "goodsMarketPrice").value_or("");
            entry["wishThumbnail"] = platform::json::text(*goods, "goodsThumbnail1").value_or("");
        }
        list.push_back(std::move(entry));
    }
    return nlohmann::json{{"resultCode", "0"},
                          {"userUsableFruitNumber", std::to_string(m->fruit.usable)},
                          {"visibleFlag", m->wishesVisible},
                          {"wishesList", list}};
}

SandboxServer::Answer SandboxServer::mallDeleteWish(const Request& r) {
    Member* m = findMember(r.field("userId"));
    if (!m) return resultCode("1");
    const auto wish = std::find_if(m->wishes.begin(), m->wishes.end(),
                                   [&](const Wish& w) { return w.wishId == r.field("wishId"); });
    if (wish == m->wishes.end()) return resultCode("1");
    m->wishes.erase(wish);
    saveLocked();
    return resultCode("0");
}

SandboxServer::Answer SandboxServer::mallWishesVisible(const Request& r) {
    Member* m = findMember(r.field("userId"));
    const std::string flag = r.field("visibleFlag");
    if (!m || (flag != "0" && flag != "1")) return resultCode("1");
    m->wishesVisible = flag;
    saveLocked();
    return resultCode("0");
}

// --- reimbursement applications ---

SandboxServer::Answer SandboxServer::fruitApplyList(const Request& r) {
    seedMallLocked();
    const std::string user = r.field("userId");
    const std::string verify = r.field("verify");
    nlohmann::json matching = nlohmann::json::array();
    for (const auto& a : *state_.applications) {
        const bool mine = !user.empty() && platform::json::text(a, "userId").value_or("") == user;
        // A request naming no review state lists every state.
        const bool inState = verify.empty() || platform::json::text(a, "verify") == verify;
        if ((user.empty() || mine) && inState) matching.push_back(a);
    }
    std::sort(matching.begin(), matching.end(), [](const auto& a, const auto& b) { return idOf(a, "id") > idOf(b, "id"); });
    // The whole network's list answers with an empty "verify".
    return nlohmann::json{{"resultCode", "0"},
                          {"applyList", mallPage(matching, r.field("page"), kApplyPage)},
                          {"totalpage", pageCount(matching.size(), kApplyPage)},
                          {"verify", user.empty() ? std::string() : verify}};
}

// An application takes ten fruit a yuan of the price until it is cancelled.
SandboxServer::Answer SandboxServer::fruitApplyPayment(const Request& r) {
    seedMallLocked();
    const long long price = platform::text::integerValue(r.field("price"));
    Member* m = findMember(r.field("userId"));
    if (!m || price < 100) return resultCode("2");
    if (m->fruit.usable < price * 10) return resultCode("3");
    const long long id = state_.nextApplyId;
    auto pictures = keepPictures(r, "apply", std::to_string(id), 3);
    if (!pictures) return resultCode("1");
    state_.nextApplyId = id + 1;
    m->fruit.spend(price * 10);
    state_.applications->push_back({{"id", std::to_string(id)},
                                    {"userId", m->userId},
                                    {"name", r.field("name")},
                                    {"pic", *pictures},
                                    {"area", r.field("area")},
                                    {"industry", r.field("industry")},
                                    {"price", r.field("price")},
                                    {"applyprice", r.field("applyprice")},
                                    {"verify", "0"},
                                    {"message", ""},
                                    {"dateline", std::to_string(sandboxNow())}});
    saveLocked();
    return resultCode("0");
}

// Only an application still under review can be withdrawn; its fruit comes back.
SandboxServer::Answer SandboxServer::fruitCancelApply(const Request& r) {
    seedMallLocked();
    for (auto& a : *state_.applications) {
        if (platform::json::text(a, "id") != r.field("applyId")) continue;
        if (platform::json::text(a, "verify") != "0") return resultCode("1");
        a["verify"] = "3";
        if (Member* owner = findMember(platform::json::text(a, "userId").value_or(""))) {
            owner->fruit.refund(platform::text::integerValue(platform::json::text(a, "price").value_or("")) * 10);
        }
        saveLocked();
        return resultCode("0");
    }
    return resultCode("1");
}

// --- brand merchants ---

SandboxServer::Answer SandboxServer::mallStoreList(const Request& r) {
    seedMallLocked();
    // A user id lists that user's uploads alone; an empty "verify" lists every review state.
    const std::string uid = r.field("uid");
    nlohmann::json accepted = nlohmann::json::array();
    for (const auto& s : *state_.stores) {
        if (!uid.empty() && platform::json::text(s, "uid") != uid) continue;
        if (r.field("verify").empty() || platform::json::text(s, "verify") == r.field("verify")) accepted.push_back(s);
    }
    std::sort(accepted.begin(), accepted.end(),
              [](const auto& a, const auto& b) { return idOf(a, "dateline") > idOf(b, "dateline"); });
    return nlohmann::json{{"resultCode", "0"},
                          {"storeList", mallPage(accepted, r.field("page"), kStorePage)},
                          {"totalpage", pageCount(accepted.size(), kStorePage)}};
}

SandboxServer::Answer SandboxServer::mallStoreUpload(const Request& r) {
    seedMallLocked();
    if (!isToken(r.field("uid"))) return resultCode("3");
    const long long number = state_.nextStoreNumber;
    auto pictures = keepPictures(r, "store", std::to_string(number), 2);
    if (!pictures) return resultCode("1");
    if (!plausibleTelephone(r.field("telephone"))) return resultCode("2");
    state_.nextStoreNumber = number + 1;
    const auto areas = fixtureList("mall", "arealist", "areaList");
    const auto categories = fixtureList("mall", "catelist", "cateList");
    state_.stores->push_back({{"owner", std::to_string(number)},
                              {"uid", r.field("uid")},
                              {"name", r.field("name")},
                              {"cate", nodeName(categories, "cate_id", r.field("cate_id"))},
                              {"area", nodeName(areas, "area_id", r.field("area_id"))},
                              {"dateline", std::to_string(sandboxNow())},
                              {"address", r.field("address")},
                              {"telephone", r.field("telephone")},
                              {"intro", r.field("intro")},
                              {"logo", (*pictures)[0]},
                              {"banner", (*pictures)[1]},
                              {"verify", "1"}});
    saveLocked();
    return resultCode("0");
}

}  // namespace sandbox
