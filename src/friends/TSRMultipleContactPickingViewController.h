#pragma once

#include "friends/TSRIndexedFriendListViewController.h"
#include "friends/TSRMultipleContactPickingViewControllerDelegate.h"

#include "platform/foundation/WeakRef.h"

// The picker that ticks any number of friends and hands their ids to its opener: the indexed
// friend list with a check box per row and a "确定" button that hands the picks over (nothing
// when none is ticked) and, when asked to, leaves the screen. Its search runs only in search
// mode and an emptied search field keeps the (empty) result list until the back arrow is
// tapped. Made with std::make_shared; the opener sets userList, displayTitle, delegate and
// shouldReturnAfterPicking, then pushes it. Main thread.
class TSRMultipleContactPickingViewController : public TSRIndexedFriendListViewController {
public:
    using Delegate = TSRMultipleContactPickingViewControllerDelegate;

    TSRMultipleContactPickingViewController() = default;

    Delegate* delegate() const { return delegate_.get(); }
    void setDelegate(platform::WeakRef<Delegate> delegate) { delegate_ = std::move(delegate); }

    void initNavigationBar();
    void finishPickingAction();

    void viewDidLoad() override;

protected:
    double contactTableHeightReduction() const override { return 40; }
    bool searchRunsOnlyInSearchMode() const override { return true; }
    void didChooseUser(platform::ui::TableView& table, const platform::ui::IndexPath& indexPath,
                       const std::shared_ptr<TSRUserElement>& user) override;

private:
    platform::WeakRef<Delegate> delegate_;
};
