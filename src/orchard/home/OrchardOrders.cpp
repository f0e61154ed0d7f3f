/*
 * Starts the orders of the orchard and judges, after a lost answer, what became of them. Picking,
 * stealing, watering and fertilising go through RecordedOrder: a kind joins a reading with a
 * judgement, and the judge compares the reading taken before the order with one taken after it.
 * Shaking and helping to water go straight to UnsettledOrders, the first without a check, the
 * second with one that sends the request again. The judges write no state but `learnt`, and the
 * tell functions turn a settled order into an alert.
 */
#include "orchard/home/OrchardOrders.h"

#include "orchard/service/FruitOrder.h"
#include "orchard/service/SquareReading.h"
#include "orchard/service/TSRSquareHttpRequest.h"
#include "orchard/service/TSRSquareHttpRequestDelegate.h"
#include "orchard/service/TSRUserOrchardInfo.h"
#include "orchard/service/UsableFruit.h"

#include "core/Prompts.h"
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

// A figure of a reading as a number, given whole; nullopt when the reading gives none.
std::optional<long long> figure(const nlohmann::json& reading, const char* key) {
    return UsableFruit::countIn(reading, key);
}

long long count(const std::string& text) { return platform::text::integerValue(text); }

// Accepts whole JSON numbers only; the same figure sent as text gives nullopt. This fits the small
// readings made by matureOf, which stores "mature" as a number, while figure() serves the server's
// own bodies.
std::optional<long long> numberIn(const nlohmann::json& j, const char* key) {
    const auto* v = platform::json::find(j, key);
    if (!v || !v->is_number_integer()) return std::nullopt;
    return v->get<long long>();
}

// The ripe fruit on a tree, as a reading.
void matureOf(std::optional<nlohmann::json> orchard, const RecordedOrder::Done& done) {
    // A missing body or figure becomes no reading at all instead of a zero. A zero in the later
    // reading would look to judgeHarvest like a tree picked bare.
    const auto mature = orchard ? figure(*orchard, "totalMatureFruitNumber") : std::nullopt;
    done(mature ? std::optional<RecordedOrder::Reading>(nlohmann::json{{"mature", *mature}}) : std::nullopt);
}

// Posts an order on a request object of its own that carries it.
std::function<void(const std::shared_ptr<UnsettledOrder>&)> sending(std::function<void(TSRSquareHttpRequest&)> post) {
    // Each call makes a new request, so orders never share one. The order is attached before
    // `post` sends, so that the request already knows its order when an answer or a failure comes.
    return [post = std::move(post)](const std::shared_ptr<UnsettledOrder>& order) {
        auto request = std::make_shared<TSRSquareHttpRequest>();
        request->carry(order);
        post(*request);
    };
}

// The common path of the four recorded orders: it fits the caller's `telling` to the kind, then
// hands over the kind, the details for the judge and the closure that sends.
std::shared_ptr<UnsettledOrder> placed(RecordedOrder::Kind kind, nlohmann::json details, OrchardOrders::Telling telling,
                                       std::function<void(TSRSquareHttpRequest&)> post) {
    // An empty function stays unset. Wrapping it would give the kind a callback that looks usable
    // but throws std::bad_function_call when it is called. The wrapper also drops the JSON
    // argument, which a Telling does not take.
    if (telling.tellElsewhere) {
        kind.tellElsewhere = [tell = std::move(telling.tellElsewhere)](const UnsettledOrder& order,
                                                                        const nlohmann::json&) { tell(order); };
    }
    return RecordedOrder::place(kind, std::move(details), std::move(telling.watcher), sending(std::move(post)));
}

// An order on the own orchard, judged by reading it again.
RecordedOrder::Kind ownOrchardKind(const char* kind, const char* name, const char* again) {
    // Leaves `judge` unset; waterKind and fertiliseKind each add their own before the kind is
    // used.
    RecordedOrder::Kind k;
    k.kind = kind;
    k.scope = OrchardOrders::kOwnOrchardScope;
    k.name = name;
    k.again = again;
    // Keeps the whole orchard body as the reading, since the figure that counts depends on the
    // bottle or fertiliser type, which only the judge looks at.
    k.read = [](const std::string& member, const nlohmann::json&, RecordedOrder::Done done) {
        SquareReading::ownOrchard(member, std::move(done));
    };
    return k;
}

// A shake's answer, heard for its order: its request reports a shaken voice bottle only once the
// voice is on disk, so the order is settled by the callbacks rather than by the reply itself.
class ShakeRelay final : public TSRSquareHttpRequestDelegate, public std::enable_shared_from_this<ShakeRelay> {
public:
    ShakeRelay(std::shared_ptr<UnsettledOrder> order, OrchardOrders::Shaken shaken)
        : order_(std::move(order)), shaken_(std::move(shaken)) {}

    void start(const std::string& member, const std::string& targetUserId) {
        // shake() drops its pointer to the relay as soon as this method returns, so the relay
        // holds itself, and through request_ the request too, until one of the two callbacks lets
        // go.
        self_ = shared_from_this();
        // The order tells what the shake came to to its member alone, whoever is logged in when
        // the answer comes.
        request_->ownerTellsItsMember();
        // The delegate is set before the request is sent, so that no answer can come while nobody
        // listens.
        request_->setDelegate(self_);
        request_->shakeWishBottleWithUserId(member, targetUserId);
    }
    bool respondsTo(Method method) const override {
        return method == Method::ShakeWishBottleWithResultBodyWithWishBottleElement ||
               method == Method::ShakeWishBottleFailed;
    }
    // Stores the bottle before the order is answered, so that whoever the order tells can already
    // read it from the shared slot. `shaken_` must therefore point to a slot, though the slot
    // itself may start empty.
    void shakeWishBottleWithResultBodyWithWishBottleElement(
        const nlohmann::json& body, const std::shared_ptr<TSRWishBottleElement>& element) override {
        *shaken_ = element;
        // Ends the relay's hold on itself but keeps it alive to the end of the method. Resetting
        // self_ here instead could destroy the relay before order_ is used below.
        auto keep = std::move(self_);
        order_->answered(body);
    }
    void shakeWishBottleFailed() override {
        auto keep = std::move(self_);
        // Passes on whether the request left the outcome open, which decides between a plain
        // failure and one that may still have shaken a bottle down.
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
        // Member and target come from the order being checked, while the nickname is read afresh
        // at each sending.
        start(std::make_shared<TSRSquareHttpRequest>(), [&](TSRSquareHttpRequest& request) {
            request.helpToWaterWithUserId(member, TSRSystemInfoTool::getUserNickName(), targetUserId);
        });
    }
    bool respondsTo(Method m) const override {
        return m == Method::HelpToWaterWithResultBody || m == Method::HelpToWaterFailed;
    }
    // Hands on the body whatever its code; only a failed request gives nullopt. What the code
    // means is decided in helpWater.
    void helpToWaterWithResultBody(const nlohmann::json& body) override { finish(body); }
    void helpToWaterFailed() override { finish(std::nullopt); }
};

}  // namespace

namespace OrchardOrders {

RecordedOrder::Kind pickKind() {
    auto kind = FruitOrder::kind(kPick, "收获", "收获", "果园树上的果子和果篮中的特萨罗");
    // Narrows the orchard to {"mature": n}, the one figure judgeHarvest reads, so both readings
    // must pass through matureOf.
    kind.read = [](const std::string& member, const nlohmann::json&, RecordedOrder::Done done) {
        SquareReading::ownOrchard(member, [done = std::move(done)](std::optional<nlohmann::json> body) {
            matureOf(std::move(body), done);
        });
    };
    kind.judge = [](const RecordedOrder::Reading& before, const RecordedOrder::Reading& after, const nlohmann::json&,
                    nlohmann::json& learnt) { return judgeHarvest(before, after, learnt); };
    return kind;
}

RecordedOrder::Kind stealKind() {
    auto kind = FruitOrder::kind(kSteal, "偷果子", "偷", "好友树上的果子和果篮中的特萨罗");
    kind.read = [](const std::string& member, const nlohmann::json& details, RecordedOrder::Done done) {
        // The kind is built without knowing the friend, so the tree to read comes from the
        // "target" that steal() put in the details. The readings before and after thus concern the
        // same tree.
        SquareReading::orchardOf(member, platform::json::text(details, "target").value_or(""),
                                 [done = std::move(done)](std::optional<nlohmann::json> body) {
                                     matureOf(std::move(body), done);
                                 });
    };
    kind.judge = [](const RecordedOrder::Reading& before, const RecordedOrder::Reading& after, const nlohmann::json&,
                    nlohmann::json& learnt) { return judgeSteal(before, after, learnt); };
    return kind;
}

RecordedOrder::Kind waterKind() {
    auto kind = ownOrchardKind(kWater, "浇水", "浇灌");
    // Type and quantity come back as text from the details recorded by water(), so those keys must
    // match the ones written there.
    kind.judge = [](const RecordedOrder::Reading& before, const RecordedOrder::Reading& after,
                    const nlohmann::json& details, nlohmann::json&) {
        return judgeWatering(platform::json::text(details, "bottleType").value_or(""),
                             platform::json::text(details, "bottleQuantity").value_or(""), before, after);
    };
    return kind;
}

RecordedOrder::Kind fertiliseKind() {
    auto kind = ownOrchardKind(kFertilise, "施肥", "施肥");
    // Reads back the keys that fertilise() writes; a key renamed in one place must be renamed in
    // the other.
    kind.judge = [](const RecordedOrder::Reading& before, const RecordedOrder::Reading& after,
                    const nlohmann::json& details, nlohmann::json&) {
        return judgeFertilising(platform::json::text(details, "manureType").value_or(""),
                                platform::json::text(details, "manureNumber").value_or(""), before, after);
    };
    return kind;
}

UnsettledOrder::Course shakeCourse() {
    UnsettledOrder::Course course;
    course.kind = kShake;
    course.scope = kShakeScope;
    // The member is fixed when the course is made, and shake() sends the request under this same
    // id.
    course.memberId = TSRSystemInfoTool::getUserId();
    course.name = "摇愿望瓶";
    course.again = "摇";
    return course;
}

std::shared_ptr<UnsettledOrder> pick(Telling telling) {
    // The member id is captured at the press, so the request still goes out in that person's name
    // if the login changes before it is sent.
    return placed(pickKind(), nlohmann::json::object(), std::move(telling),
                  [member = TSRSystemInfoTool::getUserId()](TSRSquareHttpRequest& r) { r.pickingFruitWithUserId(member); });
}

std::shared_ptr<UnsettledOrder> steal(const std::string& targetUserId, Telling telling) {
    // The friend's id is kept twice: in the details for the readings, and in the closure for the
    // request itself.
    return placed(stealKind(), {{"target", targetUserId}}, std::move(telling),
                  [member = TSRSystemInfoTool::getUserId(), targetUserId](TSRSquareHttpRequest& r) {
                      r.stoleFruitWithUserId(member, targetUserId);
                  });
}

std::shared_ptr<UnsettledOrder> water(const std::string& bottleType, const std::string& bottleQuantity, Telling telling) {
    // The quantity stays text all the way to the request; only judgeWatering turns it into a
    // number.
    return placed(waterKind(), {{"bottleType", bottleType}, {"bottleQuantity", bottleQuantity}}, std::move(telling),
                  [member = TSRSystemInfoTool::getUserId(), bottleType, bottleQuantity](TSRSquareHttpRequest& r) {
                      r.wateringWithUserId(member, bottleType, bottleQuantity);
                  });
}

std::shared_ptr<UnsettledOrder> fertilise(const std::string& manureType, const std::string& manureNumber,
                                          Telling telling) {
    return placed(fertiliseKind(), {{"manureType", manureType}, {"manureNumber", manureNumber}}, std::move(telling),
                  [member = TSRSystemInfoTool::getUserId(), manureType, manureNumber](TSRSquareHttpRequest& r) {
                      r.spreadManureWithUserId(member, manureType, manureNumber);
                  });
}

std::shared_ptr<UnsettledOrder> shake(const std::string& targetUserId, Telling telling, Shaken shaken) {
    auto course = shakeCourse();
    course.tellElsewhere = std::move(telling.tellElsewhere);
    auto order = UnsettledOrders::begin(std::move(course), std::move(telling.watcher));
    // With no order, because another shake is unsettled, no relay is made and nothing is sent. The
    // member id is read from the order because `course` was moved into it.
    if (order) std::make_shared<ShakeRelay>(order, std::move(shaken))->start(order->course().memberId, targetUserId);
    return order;
}

UnsettledOrder::Course helpWaterCourse(const std::string& targetUserId) {
    UnsettledOrder::Course course;
    course.kind = kHelpWater;
    // The friend's id is part of the scope, so helping friend 12 ("gardens.helpwater:12") does not
    // block helping friend 34.
    course.scope = std::string("gardens.helpwater:") + targetUserId;
    course.memberId = TSRSystemInfoTool::getUserId();
    course.name = "帮浇水";
    course.again = "浇水";
    return course;
}

std::shared_ptr<UnsettledOrder> helpWater(const std::string& targetUserId, Telling telling) {
    auto course = helpWaterCourse(targetUserId);
    // Copied out before `course` is moved away below; both the check and the first request need
    // it.
    const std::string member = course.memberId;
    // Watered now ("0"), or cooling down from the watering whose answer was lost ("1"); any other
    // code: not watered yet, and looked for again by sending it again.
    course.check = RecordedOrder::checkBy(
        [member, targetUserId](auto done) { std::make_shared<HelpWaterAgain>(std::move(done))->send(member, targetUserId); },
        [](const nlohmann::json& body) {
            // A body without a code equals neither value and so counts as not carried out.
            const auto code = replyCode(body);
            return code == "0" || code == "1" ? Verdict::CarriedOut : Verdict::NotCarriedOut;
        });
    course.tellElsewhere = std::move(telling.tellElsewhere);
    // The check and the callback must be in place by now, since begin takes the course over.
    auto order = UnsettledOrders::begin(std::move(course), std::move(telling.watcher));
    // Returning here keeps a second request from going out while an earlier help for this tree is
    // unsettled.
    if (!order) return nullptr;
    auto request = std::make_shared<TSRSquareHttpRequest>();
    request->carry(order);
    request->helpToWaterWithUserId(member, TSRSystemInfoTool::getUserNickName(), targetUserId);
    return order;
}

void tellElsewhere(const std::string& words) { Prompts::alert(words); }

void tellShakeElsewhere(const UnsettledOrder& order, const Shaken& shaken, std::string (*refusal)(const std::string&)) {
    using State = UnsettledOrder::State;
    // Expects a settled order: every state other than Answered and NotKnown gets the network
    // failure words.
    switch (order.state()) {
    case State::Answered: {
        const std::string code = replyCode(order.body()).value_or("");
        // Code "0" alone is not enough, as the slot may be missing or empty. Such an answer goes
        // to `refusal`, which must therefore have words for "0" and for a missing code as well.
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
    // A harvest takes all the ripe fruit off the tree: what the tree lost is what was harvested.
    const auto ripe = numberIn(before, "mature"), left = numberIn(after, "mature");
    // A missing figure is NoAnswer, kept apart from NotCarriedOut because it proves nothing about
    // the order.
    if (!ripe || !left) return Verdict::NoAnswer;
    // With 12 ripe before and 0 after, the harvest took 12. With 5 left it did not happen, and
    // with 0 before there was nothing to take, so an empty tree afterwards proves nothing.
    if (*ripe <= 0 || *left != 0) return Verdict::NotCarriedOut;
    // Written only on CarriedOut and shaped like the server's answer, with the number as text. It
    // holds no "lovevalue", so OrchardRules::pickOutcome chooses its shorter sentence.
    learnt = {{"resultCode", "0"}, {"gainFruitNumber", std::to_string(*ripe)}};
    return Verdict::CarriedOut;
}

Verdict judgeSteal(const nlohmann::json& before, const nlohmann::json& after, nlohmann::json& learnt) {
    // A steal takes some of the friend's ripe fruit: what the tree lost is what was stolen.
    const auto ripe = numberIn(before, "mature"), left = numberIn(after, "mature");
    if (!ripe || !left) return Verdict::NoAnswer;
    // Unlike a harvest, a steal may leave fruit behind: 12 before and 9 after means 3 stolen. An
    // equal or higher count, as when more fruit ripened, shows no steal.
    if (*left >= *ripe) return Verdict::NotCarriedOut;
    learnt = {{"resultCode", "0"}, {"stoleFruitNumber", std::to_string(*ripe - *left)}};
    return Verdict::CarriedOut;
}

Verdict judgeWatering(const std::string& bottleType, const std::string& bottleQuantity, const nlohmann::json& before,
                      const nlohmann::json& after) {
    // A null key marks a bottle type without a counter of its own, which is judged by growth
    // further down.
    if (const char* key = TSRUserOrchardInfo::bottleNumberKey(bottleType)) {
        const auto held = figure(before, key), left = figure(after, key);
        if (!held || !left) return Verdict::NoAnswer;
        const long long used = count(bottleQuantity);
        // With 10 held and 3 used, 7 left proves the watering and 8 left does not. The test for
        // `used > 0` matters because a quantity of 0 would otherwise be met by an unchanged count.
        return used > 0 && *held - *left >= used ? Verdict::CarriedOut : Verdict::NotCarriedOut;
    }
    // A white bottle is not counted: the tree grew by at least one.
    const auto grown = figure(before, "userTotalGrowthValue"), now = figure(after, "userTotalGrowthValue");
    if (!grown || !now) return Verdict::NoAnswer;
    // The quantity plays no part here: growth from 100 to 101 is enough, and an unchanged 100 is
    // not.
    return *now - *grown >= 1 ? Verdict::CarriedOut : Verdict::NotCarriedOut;
}

Verdict judgeFertilising(const std::string& manureType, const std::string& manureNumber, const nlohmann::json& before,
                         const nlohmann::json& after) {
    // Type "2" is the fertiliser held in counted packs, so it is judged by the packs gone, with
    // the same arithmetic as the coloured bottles.
    if (manureType == "2") {
        const auto held = figure(before, "userSupperManureNumber"), left = figure(after, "userSupperManureNumber");
        if (!held || !left) return Verdict::NoAnswer;
        const long long used = count(manureNumber);
        return used > 0 && *held - *left >= used ? Verdict::CarriedOut : Verdict::NotCarriedOut;
    }
    // The common fertiliser is not counted: the tree grew by what it adds.
    const auto grown = figure(before, "userTotalGrowthValue"), now = figure(after, "userTotalGrowthValue");
    if (!grown || !now) return Verdict::NoAnswer;
    // The expected growth comes from the reading before the order. With 20 expected, 100 must
    // become at least 120. A missing or smaller figure counts as 1, so a tree that has not grown
    // never passes.
    const long long adds = std::max<long long>(1, figure(before, "commonManureGrowth").value_or(1));
    return *now - *grown >= adds ? Verdict::CarriedOut : Verdict::NotCarriedOut;
}

}  // namespace OrchardOrders
