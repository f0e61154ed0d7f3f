#include "orchard/service/FruitOrder.h"

#include "orchard/service/SquareReading.h"
#include "orchard/service/UsableFruit.h"

#include "core/Prompts.h"
#include "core/ReplyCode.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/KeptFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/Text.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace FruitOrder {

namespace {

constexpr const char* kLog = "orders";

// What is kept of an order: enough to check it again and to say what it came to.
struct Kept {
    std::string kind;
    std::string memberId;
    long long before = 0;
    long long price = 0;
    Currency currency = Currency::UsableFruit;
    std::string carriedOutWords;
    std::string notCarriedOutWords;

    nlohmann::json toJson() const {
        return {{"kind", kind},
                {"memberId", memberId},
                {"before", std::to_string(before)},
                {"price", std::to_string(price)},
                {"currency", currency == Currency::GoldCoins ? "goldCoins" : "usableFruit"},
                {"carriedOutWords", carriedOutWords},
                {"notCarriedOutWords", notCarriedOutWords}};
    }
    static std::optional<Kept> fromJson(const nlohmann::json& j) {
        Kept k;
        const auto text = [&](const char* key) { return platform::json::text(j, key); };
        const auto kind = text("kind"), member = text("memberId"), before = text("before"), price = text("price"),
                   done = text("carriedOutWords"), notDone = text("notCarriedOutWords");
        if (!kind || !member || !before || !price || !done || !notDone || member->empty()) return std::nullopt;
        // Kept before gold coins could be spent: usable fruit.
        const auto currency = text("currency").value_or("usableFruit");
        if (currency != "usableFruit" && currency != "goldCoins") return std::nullopt;
        return Kept{*kind,
                    *member,
                    platform::text::integerValue(*before),
                    platform::text::integerValue(*price),
                    currency == "goldCoins" ? Currency::GoldCoins : Currency::UsableFruit,
                    *done,
                    *notDone};
    }
};

// The orders kept in the file: this run's and those an earlier run left (an entry with no order
// waits for a later start).
struct Keeper {
    std::optional<platform::KeptFile> file;
    std::vector<std::pair<const UnsettledOrder*, Kept>> orders;
};

Keeper& keeper() {
    static Keeper& kept = platform::ProcessState::keep("orchard.fruitOrders", new Keeper, [](Keeper& k) { k = Keeper{}; });
    return kept;
}

std::shared_ptr<UnsettledOrder> resume(const Kept& kept);

// Reads the file when it has not been read whole yet; what it holds is checked again.
void readKept() {
    Keeper& k = keeper();
    if (k.file && !k.file->unread()) return;
    if (!k.file) k.file.emplace(platform::paths::library() / "orders" / "fruit.json", kLog, platform::KeptFile::Audience::Person);
    std::vector<Kept> found;
    k.file->read(
        [&found](const nlohmann::json& document, std::vector<std::string>& damage) {
            const auto* list = platform::json::find(document, "orders");
            if (!list || !list->is_array()) {
                damage.push_back(list ? "orders is not a list" : "orders is missing");
                return;
            }
            for (std::size_t i = 0; i < list->size(); ++i) {
                if (auto kept = Kept::fromJson((*list)[i])) found.push_back(std::move(*kept));
                else damage.push_back("orders." + std::to_string(i) + " is not an order");
            }
        },
        "the orders it could be read for are checked again");
    for (const auto& kept : found) resume(kept);
}

void writeKept() {
    readKept();
    Keeper& k = keeper();
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [order, kept] : k.orders) list.push_back(kept.toJson());
    auto written = platform::files::createDirectories(k.file->path().parent_path());
    // The person's orders: this user's alone.
    if (written) written = k.file->write(nlohmann::json{{"orders", list}}.dump(), platform::files::Access::OwnerOnly);
    // A full disk is told by the one notice for it, a file that cannot be read by the file's own:
    // the order goes on in this run either way.
    if (!written) platform::logLine(kLog, "the unsettled orders could not be kept: " + written.error().message);
}

void keep(const UnsettledOrder& order, Kept kept) {
    keeper().orders.emplace_back(&order, std::move(kept));
    writeKept();
}

void forget(const UnsettledOrder& order) {
    auto& orders = keeper().orders;
    const auto before = orders.size();
    std::erase_if(orders, [&](const auto& o) { return o.first == &order; });
    if (orders.size() != before) writeKept();
}

const char* keyOf(Currency currency) { return currency == Currency::GoldCoins ? "vCurrency" : "userUsableFruitNumber"; }

// Reads the fruit basket of `member`: a basket that does not give what an order of `currency`
// spends as a number is no reading.
std::function<void(std::function<void(std::optional<nlohmann::json>)>)> readerOf(const std::string& member,
                                                                                   Currency currency) {
    return [member, key = keyOf(currency)](std::function<void(std::optional<nlohmann::json>)> done) {
        SquareReading::fruitBasket(member, [key, done = std::move(done)](std::optional<nlohmann::json> body) {
            done(body && UsableFruit::countIn(*body, key) ? std::move(body) : std::nullopt);
        });
    };
}

// By the price, unless the order has a judge of its own.
UnsettledOrders::Judging<nlohmann::json> judgingOf(const std::string& member, Currency currency, long long price,
                                                   Judge own) {
    UnsettledOrders::Judging<nlohmann::json> judging;
    judging.read = readerOf(member, currency);
    judging.judge = own ? std::move(own)
                        : Judge([price, key = keyOf(currency)](const nlohmann::json& before, const nlohmann::json& after) {
                              return judge(*UsableFruit::countIn(before, key), price, *UsableFruit::countIn(after, key));
                          });
    return judging;
}

UnsettledOrder::Course courseOf(const std::string& kind, const std::string& member) {
    UnsettledOrder::Course course;
    course.kind = kind;
    course.scope = kScope;
    course.memberId = member;
    return course;
}

// Once settled and told, the order is no longer kept, and the usable fruit it may have spent is
// asked again, so that every screen that shows it follows.
std::function<void(const UnsettledOrder&)> settledThen(std::string member,
                                                       std::function<void(const UnsettledOrder&)> settled) {
    return [member = std::move(member), settled = std::move(settled)](const UnsettledOrder& order) {
        forget(order);
        const auto state = order.state();
        if ((state == UnsettledOrder::State::Answered && replySucceeded(order.body())) ||
            state == UnsettledOrder::State::CarriedOut) {
            UsableFruit::read(member, [](std::optional<long long>) {});
        }
        if (settled) settled(order);
    };
}

std::shared_ptr<UnsettledOrder> resume(const Kept& kept) {
    auto course = courseOf(kept.kind, kept.memberId);
    // The reading taken before the order went out is the one kept.
    course.check = [read = readerOf(kept.memberId, kept.currency), key = keyOf(kept.currency), price = kept.price,
                    before = kept.before](UnsettledOrder::Judged judged) {
        read([key, price, before, judged = std::move(judged)](std::optional<nlohmann::json> after) {
            judged(after ? judge(before, price, *UsableFruit::countIn(*after, key)) : UnsettledOrder::Verdict::NoAnswer);
        });
    };
    course.tellElsewhere = [done = kept.carriedOutWords, notDone = kept.notCarriedOutWords](const UnsettledOrder& order) {
        Prompts::alert(order.state() == UnsettledOrder::State::CarriedOut ? done : notDone);
    };
    course.settled = settledThen(kept.memberId, nullptr);
    auto order = UnsettledOrders::begin(std::move(course), nullptr);
    if (!order) {
        // Another of the member's is out in this run already: kept as it is, checked at the next
        // start.
        keeper().orders.emplace_back(nullptr, kept);
        return nullptr;
    }
    keeper().orders.emplace_back(order.get(), kept);
    platform::logLine(kLog, kept.kind + ": kept by an earlier run, checked again");
    order->failed(true);
    return order;
}

}  // namespace

std::shared_ptr<UnsettledOrder> place(Placing placing) {
    const std::string member = TSRSystemInfoTool::getUserId();
    auto course = courseOf(placing.kind, member);
    course.tellElsewhere = std::move(placing.tellElsewhere);
    course.settled = settledThen(member, std::move(placing.settled));
    const bool judgedByPrice = !placing.judge;
    auto judging = judgingOf(member, placing.currency, placing.price, std::move(placing.judge));
    if (judgedByPrice && !placing.carriedOutWords.empty() && !placing.notCarriedOutWords.empty()) {
        // Kept from just before it goes out, with the reading taken then.
        judging.goingOut = [kept = Kept{placing.kind, member, 0, placing.price, placing.currency,
                                        placing.carriedOutWords, placing.notCarriedOutWords}](
                               const UnsettledOrder& order, const nlohmann::json& before) mutable {
            kept.before = *UsableFruit::countIn(before, keyOf(kept.currency));
            keep(order, kept);
        };
    }
    return UnsettledOrders::beginJudged(std::move(course), std::move(placing.watcher), std::move(judging),
                                        std::move(placing.send));
}

std::shared_ptr<UnsettledOrder> unsettled() { return UnsettledOrders::find(TSRSystemInfoTool::getUserId(), kScope); }

void resumeKept() { readKept(); }

UnsettledOrder::Verdict judge(long long before, long long price, long long after) {
    // An order that takes nothing shows in no basket: rather than a success nobody saw, the
    // person may order again.
    if (price <= 0) return UnsettledOrder::Verdict::NotCarriedOut;
    return before - after >= price ? UnsettledOrder::Verdict::CarriedOut : UnsettledOrder::Verdict::NotCarriedOut;
}

}  // namespace FruitOrder
