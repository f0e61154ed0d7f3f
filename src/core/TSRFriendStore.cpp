#include "core/TSRFriendStore.h"

#include "platform/foundation/ProcessState.h"
#include "platform/foundation/Result.h"

namespace {

// The installed store: the application installs the friends subsystem's at launch; a reset of
// the process's state uninstalls it.
platform::ProcessInstance<TSRFriendStore>& installed() {
    static platform::ProcessInstance<TSRFriendStore> store("core.friendStore",
                                                           [] { return std::shared_ptr<TSRFriendStore>(); });
    return store;
}

}  // namespace

TSRFriendStore& TSRFriendStore::shared() {
    auto* store = sharedIfAny();
    TSR_CHECK(store);   // the application installs the friends subsystem's store at launch
    return *store;
}

TSRFriendStore* TSRFriendStore::sharedIfAny() { return installed().ifAny().get(); }

void TSRFriendStore::setShared(std::shared_ptr<TSRFriendStore> store) { installed().set(std::move(store)); }

void TSRFriendStore::followed(const std::string& userId, const TSRUserElement* target) {
    auto row = getFriendWithUserId(userId);
    if (!row) {
        if (target) addFriendToFriendList(*target, "2");
    } else if (row->relationType == "3") {
        changeFriendRelationTypeWithUserId(userId, "1");
    }
}

void TSRFriendStore::unfollowed(const std::string& userId) {
    auto row = getFriendWithUserId(userId);
    if (!row) return;
    if (row->relationType == "1") changeFriendRelationTypeWithUserId(userId, "3");
    else if (row->relationType == "2") deleteFriendFromFriendListWithUserId(userId);
}
