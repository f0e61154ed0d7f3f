#include "orchard/service/UsableFruit.h"

#include "orchard/service/TSRSquareHttpRequest.h"

#include "orchard/service/TSRSquareHttpRequestDelegate.h"

#include "core/MemberScope.h"
#include "core/ReplyCode.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"

#include <any>
#include <cctype>
#include <memory>
#include <utility>

namespace {

// One reading of a count of a member's fruit basket (the usable fruit, the gold coins). It holds
// itself until its request has answered, since the request holds its delegate weakly and nobody
// else waits for it.
class Reading final : public TSRSquareHttpRequestDelegate, public std::enable_shared_from_this<Reading> {
public:
    Reading(const char* key, std::function<void(std::optional<long long>)> done) : key_(key), done_(std::move(done)) {}

    void start(const std::string& memberId) {
        self_ = shared_from_this();
        request_->setDelegate(self_);
        request_->loadFruitBasketInfoWithUserId(memberId);
    }
    bool respondsTo(Method method) const override {
        return method == Method::LoadFruitBasketInfoWithResultBody || method == Method::LoadFruitBasketInfoFailed;
    }
    void loadFruitBasketInfoWithResultBody(const nlohmann::json& body) override {
        finish(UsableFruit::countIn(body, key_));
    }
    void loadFruitBasketInfoFailed() override { finish(std::nullopt); }

private:
    void finish(std::optional<long long> count) {
        auto keep = std::move(self_);
        if (auto done = std::exchange(done_, nullptr)) done(count);
    }

    const char* key_;
    std::function<void(std::optional<long long>)> done_;
    std::shared_ptr<TSRSquareHttpRequest> request_ = std::make_shared<TSRSquareHttpRequest>();
    std::shared_ptr<Reading> self_;
};

}  // namespace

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
    // Nothing is asked in anyone's name while nobody is logged in. Nobody listens to the request
    // itself: its reply tells the count (while the member stays logged in), and the request lives
    // until it is answered.
    if (const auto member = MemberScope::current()) {
        std::make_shared<TSRSquareHttpRequest>()->loadFruitBasketInfoWithUserId(*member);
    }
}

void read(const std::string& memberId, std::function<void(std::optional<long long> count)> done) {
    std::make_shared<Reading>("userUsableFruitNumber", std::move(done))->start(memberId);
}

std::optional<long long> countIn(const nlohmann::json& body, const char* key) {
    const auto count = replySucceeded(body) ? platform::json::text(body, key) : std::nullopt;
    const auto trimmed = platform::text::trim(count.value_or(""));
    const bool number = !trimmed.empty() && std::isdigit(static_cast<unsigned char>(trimmed[0])) != 0;
    if (!number) return std::nullopt;
    return platform::text::integerValue(trimmed);
}

void readGoldCoins(const std::string& memberId, std::function<void(std::optional<long long> count)> done) {
    std::make_shared<Reading>("vCurrency", std::move(done))->start(memberId);
}

}  // namespace UsableFruit
