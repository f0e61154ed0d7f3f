#include "core/TSRFriendStore.h"

#include "platform/foundation/Result.h"

namespace {

std::shared_ptr<TSRFriendStore>& installed() {
    static std::shared_ptr<TSRFriendStore> store;
    return store;
}

}  // namespace

TSRFriendStore& TSRFriendStore::shared() {
    auto* store = sharedIfAny();
    TSR_CHECK(store);   // the application installs the friends subsystem's store at launch
    return *store;
}

TSRFriendStore* TSRFriendStore::sharedIfAny() { return installed().get(); }

void TSRFriendStore::setShared(std::shared_ptr<TSRFriendStore> store) { installed() = std::move(store); }
