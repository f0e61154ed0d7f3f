#pragma once

// The receiver of the messages tab's drop-down menu rows: the invitation share and the user
// search. Main thread.
class TSRSaroletRightMenuViewDelegate {
public:
    virtual ~TSRSaroletRightMenuViewDelegate() = default;
    // "分享特萨罗".
    virtual void toShareTessaroVC() = 0;
    // "添加好友".
    virtual void toSearchFriendVC() = 0;
};
