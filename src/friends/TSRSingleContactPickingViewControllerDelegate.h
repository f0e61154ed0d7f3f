#pragma once

#include <string>
#include <vector>

// Declared for an opener of the fruit gift and ask picker that wants the picks back; the
// picker never hands any over (gift and ask run on the picker itself). Main thread.
class TSRSingleContactPickingViewControllerDelegate {
public:
    virtual ~TSRSingleContactPickingViewControllerDelegate() = default;
    virtual void finishPickingWishTargetUserList(const std::vector<std::string>& pickedUserIdList) = 0;
};
