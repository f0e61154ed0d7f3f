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
// member's usable fruit ("buy") and wishes ("wish") of "/api/mall.php"; the reimbursement
// applications of "/api/fruit.php" ("applylist", "applypayment", "cancelapply"); and the brand
// merchants of "/api/mall.php" ("storelist", "storeupload"). The goods and the first
// applications and merchants come from the fixture replies; what members submit is kept in the
// state, with its pictures served at "/uploads/". The sandbox reviews merchants at once (an
// upload is listed as soon as it is taken); applications stay under review until cancelled.

namespace sandbox {

using platform::testing::FixtureReply;
using platform::testing::FixtureRequest;

namespace {

using Answer = std::optional<nlohmann::json>;

// The fixture replies name the real site; replies go out on the sandbox's own address.
constexpr const char* kUploadSite = "https://api.tessaro.example/uploads/";
constexpr std::size_t kGoodsPage = 4;
constexpr std::size_t kApplyPage = 10;
constexpr std::size_t kStorePage = 10;
constexpr std::size_t kWishLimit = 5;

long long mallNow() {
    auto* loop = platform::RunLoop::mainIfAny();
    const auto now = loop ? loop->clock().wallNow() : platform::SystemClock().wallNow();
    return static_cast<long long>(platform::unixSeconds(now));
}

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

long long SandboxServer::changeUsableFruitLocked(const std::string& userId, long long change) {
    // The fruit is the member's orchard basket: what the mall spends the orchard no longer shows.
    auto& o = orchardLocked(userId);
    o["usable"] = o["usable"].get<long long>() + change;
    if (change < 0) o["used"] = o["used"].get<long long>() - change;
    return o["usable"].get<long long>();
}

// Handlers run with mutex_ held.
void SandboxServer::addMallHandlers() {
    // The state starts from the fixtures: applications of other members, merchants already
    // reviewed (their category and area as names).
    auto seed = [this] {
        if (!state_.contains("applications")) {
            nlohmann::json applications = nlohmann::json::array();
            for (auto a : fixtureList("fruit", "applylist", "applyList")) {
                a["userId"] = "";
                applications.push_back(std::move(a));
            }
            state_["applications"] = std::move(applications);
        }
        if (!state_.contains("stores")) {
            const auto areas = fixtureList("mall", "arealist", "areaList");
            const auto categories = fixtureList("mall", "catelist", "cateList");
            nlohmann::json stores = nlohmann::json::array();
            for (auto s : fixtureList("mall", "storelist", "storeList")) {
                s["area"] = nodeName(areas, "area_id", platform::json::text(s, "area").value_or(""));
                s["cate"] = nodeName(categories, "cate_id", platform::json::text(s, "cate").value_or(""));
                s["verify"] = "1";
                stores.push_back(std::move(s));
            }
            state_["stores"] = std::move(stores);
        }
    };
    // Pictures of a submission, kept as "<kind>_<id>_<n>.jpg"; their addresses, or nullopt when
    // fewer than `wanted` came.
    auto keepPictures = [this](const FixtureRequest& r, const std::string& kind, const std::string& id,
                               std::size_t wanted) -> std::optional<nlohmann::json> {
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
    };

    handlers_.addRoute("/uploads/", [this](const FixtureRequest& r) -> std::optional<FixtureReply> {
        const std::string name = between(r.path, "/uploads/", ".jpg");
        if (name.empty()) return std::nullopt;
        auto bytes = platform::files::read(options_.folder / "uploads" / (name + ".jpg"));
        if (!bytes) return std::nullopt;
        return FixtureReply::text(std::move(*bytes), "image/jpeg");
    });

    // --- goods ---
    handlers_.addApi("mall", "getindex", [this](const FixtureRequest& r) -> Answer {
        // A request naming nobody gets the sample home page as it is.
        if (r.field("userId").empty()) return std::nullopt;
        const auto fixture = fixtureBody("mall", "getindex");
        nlohmann::json goods = platform::json::array(fixture, "goodsList");
        std::sort(goods.begin(), goods.end(),
                  [](const auto& a, const auto& b) { return idOf(a, "goodsId") > idOf(b, "goodsId"); });
        const std::string below = r.field("minGoodsId");
        nlohmann::json page = nlohmann::json::array();
        for (const auto& g : goods) {
            if (page.size() == kGoodsPage) break;
            if (!below.empty() && idOf(g, "goodsId") >= platform::text::integerValue(below)) continue;
            page.push_back(g);
        }
        const std::string user = r.field("userId");
        return nlohmann::json{{"resultCode", "0"},
                              {"adList", platform::json::array(fixture, "adList")},
                              {"goodsList", page},
                              {"userUsableFruitNumber", isToken(user) ? std::to_string(changeUsableFruitLocked(user)) : "0"}};
    });
    handlers_.addApi("mall", "getdetail", [this](const FixtureRequest& r) -> Answer {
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
    });
    handlers_.addApi("mall", "buy", [this](const FixtureRequest& r) -> Answer {
        const std::string user = r.field("userId");
        const std::string id = r.field("goodsId");
        const long long number = platform::text::integerValue(r.field("goodsNumber"));
        if (!isToken(user) || number < 1) return resultCode("1");
        const auto goods = fixtureList("mall", "getindex", "goodsList");
        auto item = std::find_if(goods.begin(), goods.end(), [&](const auto& g) { return platform::json::text(g, "goodsId") == id; });
        if (item == goods.end()) return resultCode("1");
        // The price is the server's own, whatever total the client worked out.
        const long long cost = number * idOf(*item, "goodsTessaroPrice");
        if (changeUsableFruitLocked(user) < cost) return resultCode("2");
        const long long fruit = changeUsableFruitLocked(user, -cost);
        state_["mallOrders"].push_back({{"userId", user},
                                        {"goodsId", id},
                                        {"goodsNumber", std::to_string(number)},
                                        {"totalPrice", std::to_string(cost)},
                                        {"receiver", r.field("foodsReceiverName")},
                                        {"address", r.field("shippingAddress")},
                                        {"zip", r.field("zip")},
                                        {"message", r.field("message")},
                                        {"dateline", std::to_string(mallNow())}});
        saveLocked();
        return nlohmann::json{{"resultCode", "0"}, {"userUsableFruitNumber", std::to_string(fruit)}};
    });
    handlers_.addApi("mall", "wish", [this](const FixtureRequest& r) -> Answer {
        const std::string user = r.field("userId");
        const std::string id = r.field("goodsId");
        if (!isToken(user) || !isToken(id)) return resultCode("1");
        auto& wishes = state_["mallWishes"][user];
        if (!wishes.is_array()) wishes = nlohmann::json::array();
        if (wishes.size() >= kWishLimit) return resultCode("2");
        wishes.push_back(id);
        saveLocked();
        return resultCode("0");
    });

    // --- reimbursement applications ---
    handlers_.addApi("fruit", "applylist", [this, seed](const FixtureRequest& r) -> Answer {
        seed();
        const std::string user = r.field("userId");
        const std::string verify = r.field("verify");
        nlohmann::json matching = nlohmann::json::array();
        for (const auto& a : state_["applications"]) {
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
    });
    handlers_.addApi("fruit", "applypayment", [this, seed, keepPictures](const FixtureRequest& r) -> Answer {
        seed();
        const std::string user = r.field("userId");
        const long long price = platform::text::integerValue(r.field("price"));
        if (!isToken(user) || price < 100) return resultCode("2");
        if (changeUsableFruitLocked(user) < price * 10) return resultCode("3");
        const long long id = state_.value("nextApplyId", 601LL);
        auto pictures = keepPictures(r, "apply", std::to_string(id), 3);
        if (!pictures) return resultCode("1");
        state_["nextApplyId"] = id + 1;
        changeUsableFruitLocked(user, -price * 10);
        state_["applications"].push_back({{"id", std::to_string(id)},
                                          {"userId", user},
                                          {"name", r.field("name")},
                                          {"pic", *pictures},
                                          {"area", r.field("area")},
                                          {"industry", r.field("industry")},
                                          {"price", r.field("price")},
                                          {"applyprice", r.field("applyprice")},
                                          {"verify", "0"},
                                          {"message", ""},
                                          {"dateline", std::to_string(mallNow())}});
        saveLocked();
        return resultCode("0");
    });
    handlers_.addApi("fruit", "cancelapply", [this, seed](const FixtureRequest& r) -> Answer {
        seed();
        for (auto& a : state_["applications"]) {
            if (platform::json::text(a, "id") != r.field("applyId")) continue;
            // Only an application still under review can be withdrawn; its fruit comes back.
            if (platform::json::text(a, "verify") != "0") return resultCode("1");
            a["verify"] = "3";
            const std::string owner = platform::json::text(a, "userId").value_or("");
            if (isToken(owner)) changeUsableFruitLocked(owner, platform::text::integerValue(platform::json::text(a, "price").value_or("")) * 10);
            saveLocked();
            return resultCode("0");
        }
        return resultCode("1");
    });

    // --- brand merchants ---
    handlers_.addApi("mall", "storelist", [this, seed](const FixtureRequest& r) -> Answer {
        seed();
        nlohmann::json accepted = nlohmann::json::array();
        for (const auto& s : state_["stores"]) {
            if (r.field("verify").empty() || platform::json::text(s, "verify") == r.field("verify")) accepted.push_back(s);
        }
        std::sort(accepted.begin(), accepted.end(),
                  [](const auto& a, const auto& b) { return idOf(a, "dateline") > idOf(b, "dateline"); });
        return nlohmann::json{{"resultCode", "0"},
                              {"storeList", mallPage(accepted, r.field("page"), kStorePage)},
                              {"totalpage", pageCount(accepted.size(), kStorePage)}};
    });
    handlers_.addApi("mall", "storeupload", [this, seed, keepPictures](const FixtureRequest& r) -> Answer {
        seed();
        if (!isToken(r.field("uid"))) return resultCode("3");
        const long long number = state_.value("nextStoreNumber", 80101LL);
        auto pictures = keepPictures(r, "store", std::to_string(number), 2);
        if (!pictures) return resultCode("1");
        if (!plausibleTelephone(r.field("telephone"))) return resultCode("2");
        state_["nextStoreNumber"] = number + 1;
        const auto areas = fixtureList("mall", "arealist", "areaList");
        const auto categories = fixtureList("mall", "catelist", "cateList");
        state_["stores"].push_back({{"owner", std::to_string(number)},
                                    {"uid", r.field("uid")},
                                    {"name", r.field("name")},
                                    {"cate", nodeName(categories, "cate_id", r.field("cate_id"))},
                                    {"area", nodeName(areas, "area_id", r.field("area_id"))},
                                    {"dateline", std::to_string(mallNow())},
                                    {"address", r.field("address")},
                                    {"telephone", r.field("telephone")},
                                    {"intro", r.field("intro")},
                                    {"logo", (*pictures)[0]},
                                    {"banner", (*pictures)[1]},
                                    {"verify", "1"}});
        saveLocked();
        return resultCode("0");
    });
}

}  // namespace sandbox
