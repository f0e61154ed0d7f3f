#include "feed/interaction/OrderInstance.h"

#include "platform/foundation/Text.h"

#include <algorithm>

std::shared_ptr<OrderInstance>& OrderInstance::instance() {
    static std::shared_ptr<OrderInstance> shared;
    return shared;
}

std::mutex& OrderInstance::lock() {
    static std::mutex m;
    return m;
}

std::shared_ptr<OrderInstance> OrderInstance::sharedInstance() {
    std::lock_guard<std::mutex> guard(lock());
    if (!instance()) instance() = std::make_shared<OrderInstance>();
    return instance();
}

void OrderInstance::reset() {
    std::lock_guard<std::mutex> guard(lock());
    instance().reset();
}

void OrderInstance::addOrder(const std::shared_ptr<TSRUserElement>& user) {
    auto shared = instance();
    if (!shared || !user) return;
    for (const auto& held : shared->orderArr)
        if (held->userId == user->userId) return;
    shared->orderArr.push_back(user);
}

void OrderInstance::deleOrder(const std::shared_ptr<TSRUserElement>& user) {
    auto shared = instance();
    if (!shared) return;
    auto& list = shared->orderArr;
    list.erase(std::remove(list.begin(), list.end(), user), list.end());
}

bool OrderInstance::hasOredr(long long userId) {
    auto shared = instance();
    if (!shared) return false;
    return std::any_of(shared->orderArr.begin(), shared->orderArr.end(), [userId](const auto& held) {
        return platform::text::integerValue(held->userId.value_or("")) == userId;
    });
}
