#include "orchard/service/UsableFruit.h"

#include "orchard/service/TSRSquareHttpRequest.h"

#include "core/MemberScope.h"

#include <any>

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

}  // namespace UsableFruit
