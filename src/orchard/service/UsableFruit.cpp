#include "orchard/service/UsableFruit.h"

#include "orchard/service/SquareReading.h"
#include "orchard/service/TSRSquareHttpRequest.h"

#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"

#include <any>
#include <cctype>
#include <memory>
#include <utility>

namespace UsableFruit {

void tell(const std::string& count) {
    platform::NotificationCenter::defaultCenter().postValue(kChangedNotification, count);
}

platform::ObserverToken observe(std::function<void(const std::string& count)> heard) {
    return platform::NotificationCenter::defaultCenter().addObserver(
        kChangedNotification, [heard = std::move(heard)](const platform::Notification& n) {
            if (const auto* count = std::any_cast<std::string>(&n.value)) heard(*count);
        });
}

void refresh() {
    // Nobody listens to the request itself: its reply tells the count, and the request lives
    // until it is answered.
    std::make_shared<TSRSquareHttpRequest>()->loadFruitBasketInfoWithUserId(TSRSystemInfoTool::getUserId());
}

std::optional<long long> countIn(const nlohmann::json& body) {
    const auto trimmed = platform::text::trim(platform::json::text(body, "userUsableFruitNumber").value_or(""));
    // A count the reply does not give as a number is no reading.
    if (trimmed.empty() || std::isdigit(static_cast<unsigned char>(trimmed[0])) == 0) return std::nullopt;
    return platform::text::integerValue(trimmed);
}

void read(const std::string& memberId, std::function<void(std::optional<long long> count)> done) {
    SquareReading::fruitBasket(memberId, [done = std::move(done)](std::optional<nlohmann::json> body) {
        done(body ? countIn(*body) : std::nullopt);
    });
}

}  // namespace UsableFruit
