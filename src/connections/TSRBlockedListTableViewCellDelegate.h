#pragma once

// The list that shows block-list rows, told when a row's "取消" is tapped. Main thread.
class TSRBlockedListTableViewCellDelegate {
public:
    virtual ~TSRBlockedListTableViewCellDelegate() = default;
    virtual void cancelBlocked() {}
};
