#pragma once

#include "core/TSRUserElement.h"

#include <memory>
#include <vector>

// The receiver of a TSRSaroletDataManager's synchronisation results. Both callbacks are
// optional: the manager calls one only when respondsTo() names it. Main thread.
class TSRSaroletDataManagerDelegate {
public:
    enum class Method {
        LoadFriendListSucceedWithFriendList,
        LoadFriendListFailed,
    };

    virtual ~TSRSaroletDataManagerDelegate() = default;
    virtual bool respondsTo(Method) const { return false; }

    // The stored friends of the relation asked for last, after a reply has been merged.
    virtual void loadFriendListSucceedWithFriendList(const std::vector<std::shared_ptr<TSRUserElement>>& list) {}
    // The synchronisation failed; nothing was merged.
    virtual void loadFriendListFailed() {}
};
