#include "orchard/home/OrchardOrders.h"

#include "orchard/service/CheckedOrder.h"
#include "orchard/service/FruitOrder.h"
#include "orchard/service/SquareReading.h"
#include "orchard/service/TSRSquareHttpRequest.h"
#include "orchard/service/TSRSquareHttpRequestDelegate.h"
#include "orchard/service/TSRUserOrchardInfo.h"
#include "orchard/service/UsableFruit.h"

#include "core/Prompts.h"
#include "core/RecordCheck.h"
#include "core/ReplyCode.h"
#include "core/ReplyReading.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace {

using Verdict = UnsettledOrder::Verdict;

// A figure of a reading as a number; nullopt when the reading gives none.
std::optional<long long> figure(const nlohmann::json& reading, const char* key) {
    const auto text = platform::json::text(reading, key);
    if (!text || platform::text::trim(*text).empty()) return std::nullopt;
    return platform::text::integerValue(*text);
}

long long count(const std::string& text) { return platform::text::integerValue(text); }

// A fruit order of the orchard: judged by the harvest or the steal it brought, with a request of
// its own that carries it.
std::shared_ptr<UnsettledOrder> fruitOrder(
    const char* kind, OrchardOrders::Telling telling, OrchardOrders::Learnt learnt,
    Verdict (*judge)(const nlohmann::json&, const nlohmann::json&, nlohmann::json&),
    std::function<void(TSRSquareHttpRequest&)> post) {
    FruitOrder::Placing placing;
    placing.kind = kind;
    placing.watcher = std::move(telling.watcher);
    placing.tellElsewhere = std::move(telling.tellElsewhere);
    placing.judge = [learnt, judge](const nlohmann::json& before, const nlohmann::json& after) {
        return judge(before, after, *learnt);
    };
    placing.send = [post = std::move(post)](const std::shared_ptr<UnsettledOrder>& order) {
        auto request = std::make_shared<TSRSquareHttpRequest>();
        request->carry(order);
        post(*request);
    };
    return FruitOrder::place(std::move(placing));
}

// An order on the own orchard, judged by reading it again.
std::shared_ptr<UnsettledOrder> ownOrchardOrder(const char* kind, OrchardOrders::Telling telling,
                                                CheckedOrder::Judge judge,
                                                std::function<void(TSRSquareHttpRequest&)> post) {
    CheckedOrder::Placing placing;
    placing.kind = kind;
    placing.scope = OrchardOrders::kOwnOrchardScope;
    placing.watcher = std::move(telling.watcher);
    placing.tellElsewhere = std::move(telling.tellElsewhere);
    placing.read = [](const std::string& member, std::function<void(std::optional<CheckedOrder::Reading>)> done) {
        SquareReading::ownOrchard(member, std::move(done));
    };
    placing.judge = std::move(judge);
    placing.send = [post = std::move(post)](const std::shared_ptr<UnsettledOrder>& order) {
        auto request = std::make_shared<TSRSquareHttpRequest>();
        request->carry(order);
        post(*request);
    };
    return CheckedOrder::place(std::move(placing));
}

// A shake's answer, heard for its order: its request reports a shaken voice bottle only once the
// voice is on disk, so the order is settled by the callbacks rather than by the reply itself.
class ShakeRelay final : public TSRSquareHttpRequestDelegate, public std::enable_shared_from_this<ShakeRelay> {
public:
    ShakeRelay(std::shared_ptr<UnsettledOrder> order, OrchardOrders::Shaken shaken)
        : order_(std::move(order)), shaken_(std::move(shaken)) {}

    void start(const std::string& member, const std::string& targetUserId) {
        self_ = shared_from_this();
        // The order tells what the shake came to to its member alone, whoever is logged in when
        // the answer comes.
        request_->ownerTellsItsMember();
        request_->setDelegate(self_);
        request_->shakeWishBottleWithUserId(member, targetUserId);
    }
    bool respondsTo(Method method) const override {
        return method == Method::ShakeWishBottleWithResultBodyWithWishBottleElement ||
               method == Method::ShakeWishBottleFailed;
    }
    void shakeWishBottleWithResultBodyWithWishBottleElement(
        const nlohmann::json& body, const std::shared_ptr<TSRWishBottleElement>& element) override {
        *shaken_ = element;
        auto keep = std::move(self_);
        order_->answered(body);
    }
    void shakeWishBottleFailed() override {
        auto keep = std::move(self_);
        order_->failed(request_->lastFailureLeftOutcomeUnknown());
    }

private:
    std::shared_ptr<UnsettledOrder> order_;
    OrchardOrders::Shaken shaken_;
    std::shared_ptr<TSRSquareHttpRequest> request_ = std::make_shared<TSRSquareHttpRequest>();
    std::shared_ptr<ShakeRelay> self_;
};

// A help to water sent again by a check: its answer's body, or nullopt when none came.
class HelpWaterAgain final : public ReplyReading<TSRSquareHttpRequestDelegate> {
public:
    using ReplyReading::ReplyReading;
    void send(const std::string& member, const std::string& targetUserId) {
        start(std::make_shared<TSRSquareHttpRequest>(), [&](TSRSquareHttpRequest& request) {
            request.helpToWaterWithUserId(member, TSRSystemInfoTool::getUserNickName(), targetUserId);
        });
    }
    bool respondsTo(Method m) const override {
        return m == Method::HelpToWaterWithResultBody || m == Method::HelpToWaterFailed;
    }
    void helpToWaterWithResultBody(const nlohmann::json& body) override { finish(body); }
    void helpToWaterFailed() override { finish(std::nullopt); }
};

}  // namespace

namespace OrchardOrders {

std::string helpWaterScope(const std::string& targetUserId) { return std::string("gardens.helpwater:") + targetUserId; }

std::shared_ptr<UnsettledOrder> takeOn(const std::string& scope, const std::string& kind,
                                       platform::WeakRef<UnsettledOrderWatcher> watcher) {
    auto order = UnsettledOrders::find(TSRSystemInfoTool::getUserId(), scope);
    // An order of another kind is told by its own screen, or elsewhere.
    if (order && order->course().kind == kind) order->watch(std::move(watcher));
    return order;
}

std::shared_ptr<UnsettledOrder> pick(Telling telling, Learnt learnt) {
    return fruitOrder(kPick, std::move(telling), std::move(learnt), judgeHarvest,
                      [member = TSRSystemInfoTool::getUserId()](TSRSquareHttpRequest& r) { r.pickingFruitWithUserId(member); });
}

std::shared_ptr<UnsettledOrder> steal(const std::string& targetUserId, Telling telling, Learnt learnt) {
    return fruitOrder(kSteal, std::move(telling), std::move(learnt), judgeSteal,
                      [member = TSRSystemInfoTool::getUserId(), targetUserId](TSRSquareHttpRequest& r) {
                          r.stoleFruitWithUserId(member, targetUserId);
                      });
}

std::shared_ptr<UnsettledOrder> water(const std::string& bottleType, const std::string& bottleQuantity, Telling telling) {
    return ownOrchardOrder(
        kWater, std::move(telling),
        [bottleType, bottleQuantity](const nlohmann::json& before, const nlohmann::json& after) {
            return judgeWatering(bottleType, bottleQuantity, before, after);
        },
        [member = TSRSystemInfoTool::getUserId(), bottleType, bottleQuantity](TSRSquareHttpRequest& r) {
            r.wateringWithUserId(member, bottleType, bottleQuantity);
        });
}

std::shared_ptr<UnsettledOrder> fertilise(const std::string& manureType, const std::string& manureNumber,
                                          Telling telling) {
    return ownOrchardOrder(
        kFertilise, std::move(telling),
        [manureType, manureNumber](const nlohmann::json& before, const nlohmann::json& after) {
            return judgeFertilising(manureType, manureNumber, before, after);
        },
        [member = TSRSystemInfoTool::getUserId(), manureType, manureNumber](TSRSquareHttpRequest& r) {
            r.spreadManureWithUserId(member, manureType, manureNumber);
        });
}

std::shared_ptr<UnsettledOrder> shake(const std::string& targetUserId, Telling telling, Shaken shaken) {
    UnsettledOrder::Course course;
    course.kind = kShake;
    course.scope = kShakeScope;
    course.memberId = TSRSystemInfoTool::getUserId();
    course.tellElsewhere = std::move(telling.tellElsewhere);
    auto order = UnsettledOrders::begin(std::move(course), std::move(telling.watcher));
    if (order) std::make_shared<ShakeRelay>(order, std::move(shaken))->start(order->course().memberId, targetUserId);
    return order;
}

std::shared_ptr<UnsettledOrder> helpWater(const std::string& targetUserId, Telling telling) {
    const std::string member = TSRSystemInfoTool::getUserId();
    UnsettledOrder::Course course;
    course.kind = kHelpWater;
    course.scope = helpWaterScope(targetUserId);
    course.memberId = member;
    // Watered now ("0"), or cooling down from the watering whose answer was lost ("1").
    course.check = RecordCheck::of(
        [member, targetUserId](auto done) { std::make_shared<HelpWaterAgain>(std::move(done))->send(member, targetUserId); },
        [](const nlohmann::json& body) {
            const auto code = replyCode(body);
            return code == "0" || code == "1" ? Verdict::CarriedOut : Verdict::NotCarriedOut;
        });
    course.tellElsewhere = std::move(telling.tellElsewhere);
    auto order = UnsettledOrders::begin(std::move(course), std::move(telling.watcher));
    if (!order) return nullptr;
    auto request = std::make_shared<TSRSquareHttpRequest>();
    request->carry(order);
    request->helpToWaterWithUserId(member, TSRSystemInfoTool::getUserNickName(), targetUserId);
    return order;
}

void tellElsewhere(const std::string& words) { Prompts::alert(words); }

void tellShakeElsewhere(const UnsettledOrder& order, const Shaken& shaken, std::string (*refusal)(const std::string&)) {
    using State = UnsettledOrder::State;
    switch (order.state()) {
    case State::Answered: {
        const std::string code = replyCode(order.body()).value_or("");
        if (code == "0" && shaken && *shaken) {
            tellElsewhere("摇下了" + (*shaken)->userNickName.value_or("") + "的愿望瓶，可在愿望瓶中查看");
        } else {
            tellElsewhere(refusal(code));
        }
        return;
    }
    case State::NotKnown: tellElsewhere(kShakeNotKnown); return;
    default: tellElsewhere(kNetworkFailure); return;
    }
}

Verdict judgeHarvest(const nlohmann::json& before, const nlohmann::json& after, nlohmann::json& learnt) {
    // A harvest adds to the usable fruit what it does not give to the love account.
    const long long kept = *UsableFruit::countIn(after) - *UsableFruit::countIn(before);
    const long long love = figure(after, "loveValue").value_or(0) - figure(before, "loveValue").value_or(0);
    if (kept + love <= 0) return Verdict::NotCarriedOut;
    learnt = {{"resultCode", "0"},
              {"gainFruitNumber", std::to_string(kept + love)},
              {"lovevalue", std::to_string(love)}};
    return Verdict::CarriedOut;
}

Verdict judgeSteal(const nlohmann::json& before, const nlohmann::json& after, nlohmann::json& learnt) {
    // A steal takes fruit, or costs some when the thief is caught.
    const long long taken = *UsableFruit::countIn(after) - *UsableFruit::countIn(before);
    if (taken == 0) return Verdict::NotCarriedOut;
    learnt = {{"resultCode", "0"}, {"stoleFruitNumber", std::to_string(taken)}};
    return Verdict::CarriedOut;
}

Verdict judgeWatering(const std::string& bottleType, const std::string& bottleQuantity, const nlohmann::json& before,
                      const nlohmann::json& after) {
    if (const char* key = TSRUserOrchardInfo::bottleNumberKey(bottleType)) {
        const auto held = figure(before, key), left = figure(after, key);
        if (!held || !left) return Verdict::NoAnswer;
        const long long used = count(bottleQuantity);
        return used > 0 && *held - *left >= used ? Verdict::CarriedOut : Verdict::NotCarriedOut;
    }
    // A white bottle is not counted: the tree grew by at least one.
    const auto grown = figure(before, "userTotalGrowthValue"), now = figure(after, "userTotalGrowthValue");
    if (!grown || !now) return Verdict::NoAnswer;
    return *now - *grown >= 1 ? Verdict::CarriedOut : Verdict::NotCarriedOut;
}

Verdict judgeFertilising(const std::string& manureType, const std::string& manureNumber, const nlohmann::json& before,
                         const nlohmann::json& after) {
    if (manureType == "2") {
        const auto held = figure(before, "userSupperManureNumber"), left = figure(after, "userSupperManureNumber");
        if (!held || !left) return Verdict::NoAnswer;
        const long long used = count(manureNumber);
        return used > 0 && *held - *left >= used ? Verdict::CarriedOut : Verdict::NotCarriedOut;
    }
    // The common fertiliser is not counted: the tree grew by what it adds.
    const auto grown = figure(before, "userTotalGrowthValue"), now = figure(after, "userTotalGrowthValue");
    if (!grown || !now) return Verdict::NoAnswer;
    const long long adds = std::max<long long>(1, figure(before, "commonManureGrowth").value_or(1));
    return *now - *grown >= adds ? Verdict::CarriedOut : Verdict::NotCarriedOut;
}

}  // namespace OrchardOrders
