/*
 * Keeps the mention picks in one shared list, in order. Adding, removing and asking go through
 * ifAny(), which does not create the instance, so sharedInstance() must have been called before a
 * pick can be held.
 */
#include "feed/interaction/OrderInstance.h"

#include "platform/foundation/Text.h"

#include <algorithm>

platform::ProcessInstance<OrderInstance>& OrderInstance::instance() {
    static platform::ProcessInstance<OrderInstance> shared("feed.mentionPicks",
                                                           [] { return std::make_shared<OrderInstance>(); });
    return shared;
}

std::shared_ptr<OrderInstance> OrderInstance::sharedInstance() { return instance().shared(); }

void OrderInstance::reset() { instance().reset(); }

void OrderInstance::addOrder(const std::shared_ptr<TSRUserElement>& user) {
    auto shared = instance().ifAny();
    if (!shared || !user) return;
    // Two users that both lack an id compare equal, so only the first of them is kept.
    for (const auto& held : shared->orderArr)
        if (held->userId == user->userId) return;
    shared->orderArr.push_back(user);
}

void OrderInstance::deleOrder(const std::shared_ptr<TSRUserElement>& user) {
    auto shared = instance().ifAny();
    if (!shared) return;
    auto& list = shared->orderArr;
    // Compares pointers, not ids: another record with the same user id leaves the held one in
    // place.
    list.erase(std::remove(list.begin(), list.end(), user), list.end());
}

bool OrderInstance::hasOredr(long long userId) {
    auto shared = instance().ifAny();
    if (!shared) return false;
    return std::any_of(shared->orderArr.begin(), shared->orderArr.end(), [userId](const auto& held) {
        return platform::text::integerValue(held->userId.value_or("")) == userId;
    });
}
