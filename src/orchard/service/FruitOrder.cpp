/*
 * Builds the record kinds for orders that move the member's fruit. kind() sets the shared scope
 * and the refresh after an order is told; spending() adds a reading, a judge and a completeness
 * test, which rest on the usable fruit and the price.
 */
#include "orchard/service/FruitOrder.h"

#include "orchard/service/SquareReading.h"
#include "orchard/service/UsableFruit.h"

#include "core/ReplyCode.h"

#include "platform/foundation/Json.h"

#include <utility>

namespace FruitOrder {

namespace {

// Only a JSON integer counts: 5 is read, while 5.0, "5", null or a missing key give nullopt.
std::optional<long long> numberIn(const nlohmann::json& j, const char* key) {
    const auto* v = platform::json::find(j, key);
    if (!v || !v->is_number_integer()) return std::nullopt;
    return v->get<long long>();
}

}  // namespace

RecordedOrder::Kind kind(std::string kind, std::string name, std::string again, std::string whereToLook) {
    RecordedOrder::Kind k;
    k.kind = std::move(kind);
    k.scope = kScope;
    k.name = std::move(name);
    k.again = std::move(again);
    k.whereToLook = std::move(whereToLook);
    // The usable fruit it may have moved is asked again, also when it was not found (figures the
    // screens show may have moved meanwhile).
    k.settled = [](const UnsettledOrder& order, const nlohmann::json&) {
        using State = UnsettledOrder::State;
        const auto state = order.state();
        // An answer counts only if its reply says success; a refused order asks for nothing unless
        // it was looked for.
        if ((state == State::Answered && replySucceeded(order.body())) || state == State::CarriedOut ||
            order.lookedFor()) {
            UsableFruit::read(order.course().memberId, [](std::optional<long long>) {});
        }
    };
    return k;
}

RecordedOrder::Kind spending(std::string kindName, std::string name, std::string again) {
    auto k = kind(std::move(kindName), std::move(name), std::move(again));
    k.read = [](const std::string& member, const nlohmann::json&, RecordedOrder::Done done) {
        UsableFruit::read(member, [done = std::move(done)](std::optional<long long> usable) {
            done(usable ? std::optional<RecordedOrder::Reading>(nlohmann::json{{"usable", *usable}}) : std::nullopt);
        });
    };
    k.judge = [](const RecordedOrder::Reading& before, const RecordedOrder::Reading& after,
                 const nlohmann::json& details, nlohmann::json&) {
        // All three numbers must be present for these dereferences: `read` stores "usable" only as
        // a whole number, and `whole` tests the earlier reading and the price.
        return judge(*numberIn(before, "usable"), *numberIn(details, "price"), *numberIn(after, "usable"));
    };
    k.whole = [](const RecordedOrder::Reading& before, const nlohmann::json& details) {
        return numberIn(before, "usable").has_value() && numberIn(details, "price").has_value();
    };
    return k;
}

// With 100 before and a price of 30, 100 after means not carried out, 70 carried out, and 80 not
// known, since something else moved the figure too.
UnsettledOrder::Verdict judge(long long before, long long price, long long after) {
    if (after == before) return UnsettledOrder::Verdict::NotCarriedOut;
    // An order that takes nothing shows in no figure: only an unchanged one tells of it.
    if (price > 0 && before - after == price) return UnsettledOrder::Verdict::CarriedOut;
    return UnsettledOrder::Verdict::NotKnown;
}

}  // namespace FruitOrder
