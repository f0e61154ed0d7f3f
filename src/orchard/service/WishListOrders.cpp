/*
 * Sends the adding and the deleting of a wish as orders that can still be settled when their
 * answer is lost. Each function describes its order in a Course, lets UnsettledOrders decide
 * whether it may go, and then sends a request that carries the order. An add is judged by
 * comparing the wish list before and after, a deletion by a single look at the list. The say
 * functions put the order's state into words and are also handed over in the Course, for when the
 * screen that gave the order is gone.
 */
#include "orchard/service/WishListOrders.h"

#include "orchard/service/SquareReading.h"
#include "orchard/service/TSRSquareHttpRequest.h"

#include "core/Prompts.h"
#include "core/RecordedOrder.h"
#include "core/ReplyCode.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Json.h"

#include <algorithm>
#include <set>
#include <utility>

namespace {

using State = UnsettledOrder::State;
using Verdict = UnsettledOrder::Verdict;
using WishIds = std::set<std::string>;

// The ids of the goods wishes of `goodsId` the list holds.
WishIds wishesOfGoods(const nlohmann::json& list, const std::string& goodsId) {
    // A set, so that the lists read before and after an add can be compared id by id.
    WishIds ids;
    for (const auto& w : platform::json::array(list, "wishesList")) {
        // A wish lacking either field compares unequal and is passed over.
        if (platform::json::text(w, "wishType") == "1" && platform::json::text(w, "goodsId") == goodsId) {
            ids.insert(platform::json::text(w, "wishId").value_or(""));
        }
    }
    return ids;
}

bool listsWish(const nlohmann::json& list, const std::string& wishId) {
    const auto& wishes = platform::json::array(list, "wishesList");
    return std::any_of(wishes.begin(), wishes.end(),
                       [&](const nlohmann::json& w) { return platform::json::text(w, "wishId") == wishId; });
}

}  // namespace

namespace WishListOrders {

std::shared_ptr<UnsettledOrder> add(const std::string& goodsId, platform::WeakRef<UnsettledOrderWatcher> watcher) {
    // Taken once at the press, so that the list read, the request and the later check all name the
    // same member, even if the login changes meanwhile.
    const std::string member = TSRSystemInfoTool::getUserId();
    UnsettledOrder::Course course;
    course.kind = "mall.wish";
    // The goods id is part of the scope, so an unsettled add holds back only further adds of the
    // same goods.
    course.scope = "wishes.add:" + goodsId;
    course.memberId = member;
    course.name = "加入愿望清单";
    course.again = "加入";
    course.tellElsewhere = sayAdded;
    // Nothing goes out while one of those goods is out or checked; while one was not found yet,
    // the person is asked first, and "确定" adds it again.
    if (!UnsettledOrders::mayGo(course, watcher, [goodsId, watcher] { add(goodsId, watcher); })) return nullptr;
    UnsettledOrders::Judging<WishIds> judging;
    judging.read = [member, goodsId](std::function<void(std::optional<WishIds>)> done) {
        SquareReading::wishList(member, [goodsId, done = std::move(done)](std::optional<nlohmann::json> list) {
            // A failed read must stay nullopt: taken as an empty list, it would make each wish
            // already there look newly added.
            done(list ? std::optional<WishIds>(wishesOfGoods(*list, goodsId)) : std::nullopt);
        });
    };
    // Only an id that is new counts: {7, 9} before and {7, 9, 12} after means carried out, while
    // {7, 9} before and {9} after does not. Comparing sizes instead would go wrong when another
    // wish was deleted in between.
    judging.judge = [](const WishIds& before, const WishIds& after) {
        const bool added = std::any_of(after.begin(), after.end(), [&](const auto& id) { return !before.count(id); });
        return added ? Verdict::CarriedOut : Verdict::NotCarriedOut;
    };
    return UnsettledOrders::beginJudged(std::move(course), std::move(watcher), std::move(judging),
                                        [member, goodsId](const std::shared_ptr<UnsettledOrder>& order) {
                                            auto request = std::make_shared<TSRSquareHttpRequest>();
                                            // The order is attached before the request goes out,
                                            // so that the reply finds it.
                                            request->carry(order);
                                            request->makeAWishToGoodsWithUserId(member, goodsId);
                                        });
}

std::shared_ptr<UnsettledOrder> remove(const std::string& userId, const std::string& wishId,
                                       platform::WeakRef<UnsettledOrderWatcher> watcher) {
    const std::string member = TSRSystemInfoTool::getUserId();
    UnsettledOrder::Course course;
    course.kind = "wishes.delete";
    course.scope = "wishes.delete:" + wishId;
    course.memberId = member;
    course.name = "愿望删除";
    course.again = "删除";
    // A deletion needs no reading beforehand: the wish still being listed is the mark, and false
    // is the value that shows it was carried out.
    course.check = RecordedOrder::checkBy(
        [member](auto done) { SquareReading::wishList(member, std::move(done)); },
        [wishId](const nlohmann::json& list) { return RecordedOrder::byMark(listsWish(list, wishId), false); });
    course.tellElsewhere = sayRemoved;
    auto order = UnsettledOrders::press(std::move(course), std::move(watcher));
    // Without an order nothing may be sent, or the same deletion would go out twice.
    if (!order) return nullptr;
    auto request = std::make_shared<TSRSquareHttpRequest>();
    request->carry(order);
    request->deleteWishWithUserId(userId, wishId);
    return order;
}

void sayAdded(const UnsettledOrder& order) {
    switch (order.state()) {
    case State::Answered: {
        // Codes other than these three, or a reply without one, show nothing here.
        const auto code = replyCode(order.body()).value_or("");
        if (code == "0") Prompts::bar("恭喜", "添加梦想成功", platform::ui::MessageBarStyle::Success);
        else if (code == "1") Prompts::bar("商品库存不足");
        else if (code == "2") Prompts::bar("许愿数不能超过五个");
        return;
    }
    case State::CarriedOut: Prompts::bar("恭喜", "添加梦想成功", platform::ui::MessageBarStyle::Success); return;
    case State::Failed: Prompts::bar("添加梦想失败"); return;
    // Not found yet: the order says so itself, and is looked for again.
    case State::NotFound: return;
    case State::Checking: UnsettledOrders::sayBeingChecked(); return;
    case State::Sending:
    case State::NotKnown: return;
    }
}

void sayRemoved(const UnsettledOrder& order) {
    switch (order.state()) {
    case State::Answered:
    case State::CarriedOut:
        // Both states share this branch because `took` tells them apart: an answered order must
        // also have succeeded.
        if (took(order)) Prompts::alert("此条梦想删除成功");
        return;
    case State::Failed: Prompts::alert("此条梦想删除失败"); return;
    // Not found yet: the order says so itself, and is looked for again.
    case State::NotFound: return;
    case State::Checking: UnsettledOrders::sayBeingChecked(); return;
    case State::Sending:
    case State::NotKnown: return;
    }
}

bool took(const UnsettledOrder& order) {
    // The body is looked at only once the order is answered; an order found carried out by the
    // check counts without it.
    return order.state() == State::CarriedOut || (order.state() == State::Answered && replySucceeded(order.body()));
}

}  // namespace WishListOrders
