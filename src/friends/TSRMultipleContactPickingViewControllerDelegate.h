#pragma once

#include <string>
#include <vector>

// The opener of a TSRMultipleContactPickingViewController, told the ids of the ticked users
// in the order they were ticked. The list is the picker's own object: an opener that keeps the
// picks copies them. Main thread.
class TSRMultipleContactPickingViewControllerDelegate {
public:
    virtual ~TSRMultipleContactPickingViewControllerDelegate() = default;
    virtual void finishPickingWishTargetUserList(const std::vector<std::string>& pickedUserIdList) = 0;
};
