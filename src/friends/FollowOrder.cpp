/*
 * Runs a follow or unfollow as an order whose outcome may stay open. place() and press() both go
 * through give(), which describes the order in a Course (how to check it, what to say, what to do
 * on settling), has it begun, and sends the request unless the order was refused. On settling, the
 * friend store is brought up to date, then listeners are notified, then the caller's callback
 * runs. Screens pass the order to moveOn(), which picks their step by its state.
 */
#include "friends/FollowOrder.h"

#include "friends/TSRSaroletHttpRequest.h"

#include "core/Prompts.h"
#include "core/ReplyCode.h"
#include "core/ReplyReading.h"
#include "core/TSRFriendStore.h"
#include "core/TSRSystemInfoTool.h"
#include "core/TSRUserProfileHttpRequest.h"

#include "platform/foundation/Json.h"

#include <any>
#include <string_view>
#include <utility>

namespace {

using State = UnsettledOrder::State;
using Verdict = UnsettledOrder::Verdict;

// The scope holds the user but not the kind, so a follow and an unfollow of one user share it and
// unsettled() finds either. targetUserId() cuts this prefix off again.
constexpr std::string_view kRelationScope = "relation:";
constexpr const char* kFollowKind = "relation.follow";

std::string relationScope(const std::string& targetUserId) { return std::string(kRelationScope) + targetUserId; }

// The member's whole friend lists ("getfriend" from the start).
class FriendListReading final : public ReplyReading<TSRSaroletHttpRequestDelegate> {
public:
    using ReplyReading::ReplyReading;
    void read(const std::string& memberId) {
        start(std::make_shared<TSRSaroletHttpRequest>(),
              [&memberId](TSRSaroletHttpRequest& request) { request.loadFriendListWithUserId(memberId, ""); });
    }
    // Names the two callbacks handled below; a failure ends the reading with nullopt, which the
    // check takes as no answer.
    bool respondsTo(Method m) const override {
        return m == Method::LoadFriendListWithResultBody || m == Method::LoadFriendListFailed;
    }
    void loadFriendListWithResultBody(const nlohmann::json& body) override { finish(body); }
    void loadFriendListFailed() override { finish(std::nullopt); }
};

// Whether the lists have the member following the user: a friend or a followed user.
bool follows(const nlohmann::json& lists, const std::string& userId) {
    for (const char* list : {"mutualConcernList", "followList"}) {
        for (const auto& entry : platform::json::array(lists, list)) {
            if (platform::json::text(entry, "userId") == userId) return true;
        }
    }
    return false;
}

// Success is tested first, so the codes below belong to unsuccessful answers: "1" for a user who
// does not exist, "2" for one already followed, which has its own words for a follow only. A state
// outside these branches says nothing.
void tellElsewhere(const UnsettledOrder& order, FollowOrder::Kind kind) {
    const bool follow = kind == FollowOrder::Kind::Follow;
    if (FollowOrder::took(order)) {
        Prompts::bar(follow ? "关注成功" : "取消关注成功", platform::ui::MessageBarStyle::Success);
    } else if (order.state() == State::Answered) {
        const auto code = replyCode(order.body());
        if (code == "1") Prompts::bar(follow ? "关注的用户不存在" : "取消关注的用户不存在");
        else if (code == "2" && follow) Prompts::bar("您已经关注了该用户，不能重复关注");
        else Prompts::bar(follow ? "关注失败" : "取消关注失败");
    } else if (order.state() == State::Failed) {
        Prompts::bar(follow ? "关注失败，请检查网络" : "取消关注失败，请检查网络");
    }
}

// The order of `placing`, begun by `begin` (UnsettledOrders::begin or press); null when it is
// refused.
std::shared_ptr<UnsettledOrder> give(
    FollowOrder::Placing placing,
    const std::function<std::shared_ptr<UnsettledOrder>(UnsettledOrder::Course, platform::WeakRef<UnsettledOrderWatcher>)>&
        begin) {
    using FollowOrder::Kind;
    const std::string member = TSRSystemInfoTool::getUserId();
    const std::string targetId = placing.target && placing.target->userId ? *placing.target->userId : std::string();
    const Kind kind = placing.kind;
    UnsettledOrder::Course course;
    course.kind = kind == Kind::Follow ? kFollowKind : "relation.unfollow";
    course.scope = relationScope(targetId);
    course.memberId = member;
    course.name = kind == Kind::Follow ? "关注" : "取消关注";
    course.again = course.name;
    // The check may run after give() has returned, so it captures copies. A failed reading or an
    // unsuccessful reply proves nothing about the relation and is judged NoAnswer, not
    // NotCarriedOut.
    course.check = [member, targetId, kind](UnsettledOrder::Judged judged) {
        std::make_shared<FriendListReading>([targetId, kind, judged](std::optional<nlohmann::json> body) {
            if (!body || !replySucceeded(*body)) {
                judged(Verdict::NoAnswer);
                return;
            }
            // The order took effect when the lists agree with its aim: for an unfollow, a user no
            // longer listed gives false == false, hence CarriedOut; one still listed gives true ==
            // false, hence NotCarriedOut.
            const bool changed = follows(*body, targetId) == (kind == Kind::Follow);
            judged(changed ? Verdict::CarriedOut : Verdict::NotCarriedOut);
        })->read(member);
    };
    course.tellElsewhere = [kind](const UnsettledOrder& order) { tellElsewhere(order, kind); };
    // target is copied, not moved, because the request below still needs placing.target.
    course.settled = [kind, targetId, target = placing.target,
                      settled = std::move(placing.settled)](const UnsettledOrder& order) {
        // An answer "0" changed the friend store already (the request's own course).
        if (order.state() == State::CarriedOut) {
            if (kind == Kind::Follow) TSRFriendStore::shared().followed(targetId, target.get());
            else TSRFriendStore::shared().unfollowed(targetId);
        }
        // Comes after the store change, so that listeners reading the store see the new relation.
        if (FollowOrder::took(order)) {
            platform::NotificationCenter::defaultCenter().postValue(FollowOrder::kRelationChangedNotification, targetId);
        }
        if (settled) settled(order);
    };
    auto order = begin(std::move(course), std::move(placing.watcher));
    if (!order) return nullptr;
    // A request of its own: the order is settled whether or not the screen is still there.
    auto request = std::make_shared<TSRUserProfileHttpRequest>();
    // The order is attached before the request is sent, so that the reply has an order to settle.
    request->carry(order);
    if (kind == Kind::Follow) request->followWithUserId(member, placing.target);
    else request->cancelFollowWithUserId(member, targetId);
    return order;
}

}  // namespace

namespace FollowOrder {

platform::ObserverToken observeRelationChanges(std::function<void(const std::string& userId)> heard) {
    return platform::NotificationCenter::defaultCenter().addObserver(
        kRelationChangedNotification, [heard = std::move(heard)](const platform::Notification& n) {
            // The pointer form of any_cast gives null for a value of another type, so such a
            // notification is ignored instead of throwing.
            if (const auto* userId = std::any_cast<std::string>(&n.value)) heard(*userId);
        });
}

std::shared_ptr<UnsettledOrder> unsettled(const std::string& targetUserId) {
    return UnsettledOrders::find(TSRSystemInfoTool::getUserId(), relationScope(targetUserId));
}

std::shared_ptr<UnsettledOrder> place(Placing placing) {
    return give(std::move(placing), [](UnsettledOrder::Course course, platform::WeakRef<UnsettledOrderWatcher> watcher) {
        return UnsettledOrders::begin(std::move(course), std::move(watcher));
    });
}

std::shared_ptr<UnsettledOrder> press(Placing placing) {
    // One not found yet: the person is asked first, and the press is given again on "确定".
    auto again = [placing] { press(placing); };
    // again copied placing before it is moved here. The lambda may hold again by reference because
    // give() calls begin before it returns.
    return give(std::move(placing), [&again](UnsettledOrder::Course course, platform::WeakRef<UnsettledOrderWatcher> watcher) {
        return UnsettledOrders::press(std::move(course), std::move(watcher), again);
    });
}

// steps.answered is called untested and must be set; the other two may be empty.
void moveOn(const UnsettledOrder& order, const Steps& steps) {
    auto run = [](const std::function<void()>& step) {
        if (step) step();
    };
    switch (order.state()) {
    case State::Sending:
    case State::NotKnown:   // a relation can always be asked
        return;
    case State::Checking: UnsettledOrders::sayBeingChecked(); return;
    case State::Answered: steps.answered(order.body()); return;
    case State::CarriedOut: run(steps.carriedOut); return;
    case State::Failed: run(steps.failed); return;
    // Said in the order's own words (UnsettledOrder).
    case State::NotFound: return;
    }
}

void moveOnSaying(const UnsettledOrder& order, std::function<void(const nlohmann::json& body, const std::string& userId)> answered,
                  std::function<void()> failed) {
    const std::string userId = targetUserId(order);
    // References suffice in the answered step, since moveOn() runs it before returning.
    moveOn(order, {.answered = [&answered, &userId](const nlohmann::json& body) { answered(body, userId); },
                   .carriedOut = [] { Prompts::bar("关注成功", platform::ui::MessageBarStyle::Success); },
                   .failed = std::move(failed)});
}

bool took(const UnsettledOrder& order) {
    return order.state() == State::CarriedOut || (order.state() == State::Answered && replySucceeded(order.body()));
}

Kind kindOf(const UnsettledOrder& order) { return order.course().kind == kFollowKind ? Kind::Follow : Kind::Unfollow; }

// "relation:42" yields "42". The order must come from this namespace: a scope shorter than the
// prefix makes substr throw.
std::string targetUserId(const UnsettledOrder& order) { return order.course().scope.substr(kRelationScope.size()); }

}  // namespace FollowOrder
