#include "orchard/service/UsableFruit.h"

#include "orchard/service/SquareReading.h"
#include "orchard/service/TSRSquareHttpRequest.h"

#include "core/MemberScope.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/Text.h"

#include <algorithm>
#include <any>
#include <cctype>
#include <memory>
#include <utility>

namespace UsableFruit {

namespace {

// The latest count told, and the ticket of the request whose reply carried it.
struct Told {
    Ticket issued = 0;
    Ticket sent = 0;
    std::string count;
};

Told& told() {
    static Told& kept = platform::ProcessState::keep("orchard.usableFruitTold", new Told, [](Told& t) { t = Told{}; });
    return kept;
}

void readCount(const std::string& memberId, const char* key, std::function<void(std::optional<long long>)> done) {
    SquareReading::fruitBasket(memberId, [key, done = std::move(done)](std::optional<nlohmann::json> body) {
        done(body ? countIn(*body, key) : std::nullopt);
    });
}

}  // namespace

Ticket ticket() { return ++told().issued; }

std::string tell(const std::string& count, Ticket sent) {
    Told& latest = told();
    // A reply that lands after that of a request sent later carries an older count.
    if (sent < latest.sent) return latest.count;
    latest.sent = sent;
    latest.count = count;
    platform::NotificationCenter::defaultCenter().postValue(kChangedNotification, count);
    return count;
}

std::optional<std::string> tellOwn(const std::string& memberId, const nlohmann::json& body, Ticket sent) {
    // Only the logged-in member's own count reaches the screens (a late answer of a member who has
    // logged out meanwhile reaches nobody).
    if (!MemberScope::mayActFor(memberId)) return std::nullopt;
    const auto count = platform::json::text(body, "userUsableFruitNumber");
    if (!count) return std::nullopt;
    return tell(*count, sent);
}

platform::ObserverToken observe(std::function<void(const std::string& count)> heard) {
    return platform::NotificationCenter::defaultCenter().addObserver(
        kChangedNotification, [heard = std::move(heard)](const platform::Notification& n) {
            if (const auto* count = std::any_cast<std::string>(&n.value)) heard(*count);
        });
}

void refresh() {
    // Nothing is asked in anyone's name while nobody is logged in. Nobody listens to the request
    // itself: its reply tells the count (while the member stays logged in), and the request lives
    // until it is answered.
    if (const auto member = MemberScope::current()) {
        std::make_shared<TSRSquareHttpRequest>()->loadFruitBasketInfoWithUserId(*member);
    }
}

void read(const std::string& memberId, std::function<void(std::optional<long long> count)> done) {
    readCount(memberId, "userUsableFruitNumber", std::move(done));
}

std::optional<long long> countIn(const nlohmann::json& body, const char* key) {
    const auto trimmed = platform::text::trim(platform::json::text(body, key).value_or(""));
    // A count the reply does not give whole, as digits alone, is no reading ("1,230" is not 1).
    const bool digits = !trimmed.empty() && trimmed.size() <= 18 &&
                        std::all_of(trimmed.begin(), trimmed.end(),
                                    [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
    if (!digits) return std::nullopt;
    return platform::text::integerValue(trimmed);
}

}  // namespace UsableFruit
