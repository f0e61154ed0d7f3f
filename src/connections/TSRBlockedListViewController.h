#pragma once

#include "connections/TSRBlockedListTableViewCellDelegate.h"
#include "core/TSRUserElement.h"
#include "friends/TSRMultipleContactPickingViewControllerDelegate.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

// "屏蔽名单": friends picked into a block list of at most five ("%d/5" in the navigation bar).
// "添加名单" opens the multi-select friend picker over every friend of the user, refused (with
// a console line) once five or more are held; a pick replaces the list, however many it holds.
// The list lives only as long as the screen and has no effect anywhere: it is neither stored
// nor sent, and a row's "取消" does nothing. Picked ids are shown as the friends offered to the
// picker; the table, the counter and the button move at once after a pick. Made with
// std::make_shared and pushed; main thread.
class TSRBlockedListViewController : public platform::ui::ViewController,
                                     public TSRBlockedListTableViewCellDelegate,
                                     public TSRMultipleContactPickingViewControllerDelegate,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate {
public:
    static constexpr int kLimit = 5;

    TSRBlockedListViewController() = default;

    const std::vector<std::string>& blockedListArray() const { return blockedListArray_; }
    const std::shared_ptr<platform::ui::Label>& blockedListNumLabel() const { return blockedListNumLabel_; }
    const std::shared_ptr<platform::ui::Label>& cluesLabel() const { return cluesLabel_; }
    const std::shared_ptr<platform::ui::Button>& addListButton() const { return addListButton_; }
    const std::shared_ptr<platform::ui::TableView>& blockedListTableView() const { return blockedListTableView_; }

    void viewDidLoad() override;
    void addList();

    // TSRMultipleContactPickingViewControllerDelegate.
    void finishPickingWishTargetUserList(const std::vector<std::string>& pickedUserIdList) override;
    // TSRBlockedListTableViewCellDelegate: a row's "取消" leaves the list as it is.
    void cancelBlocked() override {}

    // Rows.
    int tableViewNumberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
        platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                           const platform::ui::IndexPath&) override;
    bool tableViewCanEditRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override {
        return false;
    }

private:
    // The counter, the table's height and the button's place for the number held.
    void layoutForCount();

    std::vector<std::string> blockedListArray_;
    // The friends offered to the last picker, by which the picked ids are shown.
    std::vector<std::shared_ptr<TSRUserElement>> offeredFriends_;
    std::shared_ptr<platform::ui::Label> blockedListNumLabel_;
    std::shared_ptr<platform::ui::Label> cluesLabel_;
    std::shared_ptr<platform::ui::Button> addListButton_;
    std::shared_ptr<platform::ui::TableView> blockedListTableView_;
};
