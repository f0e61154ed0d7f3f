#pragma once

#include "namecard/TSRNameCardViewController.h"
#include "namecard/TSRPersonInfoViewControllerDelegate.h"

// The logged-in user's own name card: a compact header (no counts, no badges), the love index
// and "编辑更多", which opens the profile form; after a saved edit the card drops the cached
// avatar on every later refresh, so that a new avatar at the same address shows. The title is
// always the nickname. Main thread.
class TSRMyNameCardViewController final : public TSRNameCardViewController,
                                          public TSRPersonInfoViewControllerDelegate {
public:
    bool userInfoHasChangedFlag() const { return userInfoHasChanged_; }
    void userInfoHasChanged() override { userInfoHasChanged_ = true; }

    void viewDidLoad() override;
    void goToOrchardAction() override {}

protected:
    const char* pageName() const override { return "TSRMyNameCardViewController"; }
    void initHeaderView() override;
    void refreshHeader() override;
    bool dropsCachedAvatarOnRefresh() const override { return userInfoHasChanged_; }
    std::shared_ptr<platform::ui::TableViewCell> otherUserLastRow(platform::ui::TableView&) override { return nullptr; }
    void openProfileForm() override;

private:
    bool userInfoHasChanged_ = false;
};
