/*
 * Shows the picked friends as a table, with their count in the navigation bar and an add button
 * that moves down as the list grows. addList() takes a snapshot of all friends into
 * offeredFriends_ and pushes a picker; the answer comes back through
 * finishPickingWishTargetUserList(), which stores the ids in blockedListArray_, lays the screen
 * out again and reloads the table. The list itself holds only ids, and the cell callback looks
 * each one up in that snapshot.
 */
#include "connections/TSRBlockedListViewController.h"

#include "connections/TSRBlockedListTableViewCell.h"
#include "friends/TSRConnectionsTools.h"
#include "friends/TSRMultipleContactPickingViewController.h"
#include "friends/TSRSaroletDataManager.h"

#include "platform/foundation/Log.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <algorithm>

using platform::ui::Color;
using platform::ui::Rect;

void TSRBlockedListViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    setTitle("屏蔽名单");
    blockedListArray_.clear();
    const double w = platform::ui::Screen::main().bounds().width();

    blockedListNumLabel_ = std::make_shared<platform::ui::Label>(Rect(0, 0, 30, 20));
    blockedListNumLabel_->setTextColor(Color::white());
    blockedListNumLabel_->setFont(platform::ui::Font::systemFont(17));
    blockedListNumLabel_->setTextAlignment(platform::ui::TextAlignment::Right);
    auto divider = std::make_shared<platform::ui::View>(Rect(0, 0, 1, 20));
    divider->setBackgroundColor(TSRConnectionsTools::lineColor());
    navigationItem().setRightBarButtonItems({platform::ui::BarButtonItem::withCustomView(blockedListNumLabel_),
                                             platform::ui::BarButtonItem::withCustomView(divider)});

    // An eighth of the width stays free on each side, which centres the label. At y 92 to 112 it
    // lies behind the first row's place, 60 to 140.
    cluesLabel_ = std::make_shared<platform::ui::Label>(Rect(w / 8, 92, 3 * w / 4, 20));
    cluesLabel_->setText("您现在没有添加屏蔽名单");
    cluesLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
    cluesLabel_->setFont(platform::ui::Font::named("GeezaPro", 15));
    cluesLabel_->setTextColor(TSRConnectionsTools::captionColor());
    view()->addSubview(cluesLabel_);

    addListButton_ = std::make_shared<platform::ui::Button>();
    addListButton_->setTitle(std::string("添加名单"));
    addListButton_->setBackgroundColor(Color::rgb(1.0, 0.4035, 0));
    addListButton_->layer()->setCornerRadius(4);
    addListButton_->addTarget(this, &TSRBlockedListViewController::addList, platform::ui::ControlEvent::TouchUpInside);
    addListButton_->setAccessibilityIdentifier("addListButton");
    view()->addSubview(addListButton_);

    // Added after the hint, so that rows cover it.
    blockedListTableView_ = std::make_shared<platform::ui::TableView>(Rect(0, 60, w, 80));
    // Clear because the table lies over the hint even when it has no rows, and the hint must then
    // show through.
    blockedListTableView_->setBackgroundColor(Color::clear());
    blockedListTableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::SingleLine);
    blockedListTableView_->setSeparatorColor(TSRConnectionsTools::lineColor());
    blockedListTableView_->setSeparatorInset({0, 5, 0, 5});
    blockedListTableView_->setDataSource(static_cast<platform::ui::TableViewDataSource*>(this));
    blockedListTableView_->setDelegate(static_cast<platform::ui::TableViewDelegate*>(this));
    blockedListTableView_->setAccessibilityIdentifier("blockedListTableView");
    view()->addSubview(blockedListTableView_);
    // Comes last because it uses the number label, the button and the table without checking that
    // they exist.
    layoutForCount();
}

// Fits the count text, the button and the table to the number of ids, so it must run after each
// change of blockedListArray_. The table is one row taller than its rows, and the button stays 69
// points below it: with 3 ids the table runs from 60 to 380 and the button sits at 449; with none
// the figures are 140 and 209.
void TSRBlockedListViewController::layoutForCount() {
    const double w = platform::ui::Screen::main().bounds().width();
    const int n = static_cast<int>(blockedListArray_.size());
    blockedListNumLabel_->setText(std::to_string(n) + "/" + std::to_string(kLimit));
    addListButton_->setFrame(Rect(w / 2 - 45, 80.0 * n + 209, 90, 33));
    blockedListTableView_->setFrame(Rect(0, 60, w, 80.0 * n + 80));
}

void TSRBlockedListViewController::addList() {
    // At the limit the tap only writes a log line; no picker opens and the list stays as it is.
    if (static_cast<int>(blockedListArray_.size()) >= kLimit) {
        platform::logLine("ui", "名单达到上限了");
        return;
    }
    // Kept after the picker opens, because the rows later find the picked ids' details in this
    // same list.
    offeredFriends_ = TSRSaroletDataManager::shareInstance()->getAllFriendUserList();
    auto picker = std::make_shared<TSRMultipleContactPickingViewController>();
    picker->setDisplayTitle(std::string("添加屏蔽名单"));
    picker->setUserList(offeredFriends_);
    picker->setDelegate(static_cast<TSRMultipleContactPickingViewControllerDelegate*>(this));
    picker->setShouldReturnAfterPicking(true);
    if (auto* nav = navigationController()) nav->pushViewController(picker, true);
}

void TSRBlockedListViewController::finishPickingWishTargetUserList(const std::vector<std::string>& pickedUserIdList) {
    // Replaces the list rather than adding to it: an id listed before and not in this answer drops
    // out.
    blockedListArray_ = pickedUserIdList;
    layoutForCount();
    blockedListTableView_->reloadData();
}

// Rows -------------------------------------------------------------------------------------------

int TSRBlockedListViewController::tableViewNumberOfRowsInSection(platform::ui::TableView&, int) {
    return static_cast<int>(blockedListArray_.size());
}

std::optional<double> TSRBlockedListViewController::tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                                                     const platform::ui::IndexPath&) {
    return TSRBlockedListTableViewCell::kRowHeight;
}

std::shared_ptr<platform::ui::TableViewCell> TSRBlockedListViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<TSRBlockedListTableViewCell>(table.dequeueReusableCellWithIdentifier("Cell"));
    if (!cell) {
        cell = std::make_shared<TSRBlockedListTableViewCell>(platform::ui::TableViewCellStyle::Default, "Cell");
        cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
        cell->setDelegate(static_cast<TSRBlockedListTableViewCellDelegate*>(this));
    }
    const std::string& id = blockedListArray_.at(static_cast<std::size_t>(indexPath.row));
    auto found =
        std::find_if(offeredFriends_.begin(), offeredFriends_.end(), [&](const auto& f) { return f->userId == id; });
    TSRUserElement userElement;
    // Copied, so the shared friend object is left as it was. An id that is not in the snapshot
    // gives a user with only the id, and its row shows an empty name and bare captions.
    if (found != offeredFriends_.end()) userElement = **found;
    else userElement.userId = id;
    cell->showUser(userElement);
    return cell;
}
