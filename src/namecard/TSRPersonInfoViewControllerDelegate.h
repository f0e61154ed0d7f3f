#pragma once

// Told by the profile form that an edit of the own profile was saved. Main thread.
class TSRPersonInfoViewControllerDelegate {
public:
    virtual ~TSRPersonInfoViewControllerDelegate() = default;
    virtual void userInfoHasChanged() = 0;
};
