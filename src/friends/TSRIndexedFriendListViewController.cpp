/*
 * Shows friends in two tables that share one place on the screen: the sectioned main list and the
 * flat search results. One object is data source and delegate of both, so nearly every table
 * method first asks isMainList() which one is calling. The main list reads index_, the results
 * read contactSearchResultArray_, and both draw their check boxes from pickedUserIdList_.
 * buildList() must run before either table or the search field is used; after that the keyboard,
 * the typed text and the back arrow decide which table is visible.
 */
#include "friends/TSRIndexedFriendListViewController.h"

#include "core/TSRSystemInfoTool.h"
#include "friends/TSRFriendRowTools.h"
#include "friends/TSRMultipleContactPickingCell.h"

#include "platform/foundation/Dispatch.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/NotificationNames.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cstdio>

using platform::ui::Color;
using platform::ui::IndexPath;
using platform::ui::Rect;
using platform::ui::TableView;

namespace {

// Leaves room for the 1-point line that new cells get at y 40.
constexpr double kRowHeight = 42;

void setUpTable(TableView& table, platform::ui::TableViewDataSource* dataSource,
                platform::ui::TableViewDelegate* delegate) {
    table.setDataSource(dataSource);
    table.setDelegate(delegate);
    table.setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
    table.setBackgroundColor(Color::clear());
    table.setShowsVerticalScrollIndicator(true);
    table.setScrollEnabled(true);
    table.setContentInset({});
    table.setSeparatorInset({});
    // With fewer than two rows the letter index is not shown.
    table.setSectionIndexMinimumDisplayRowCount(2);
    table.setSectionIndexColor(Color::gray());
    table.setSectionIndexTrackingBackgroundColor(Color::rgb255(209, 209, 209));
}

}  // namespace

TSRIndexedFriendListViewController::~TSRIndexedFriendListViewController() = default;

// Rebuilds the whole index from userList_. The main table reads index_, not userList_, so a change
// to the list shows only after this call followed by a reload of contactTableView_. Building with
// the default option also names empty nicknames in the shared records, which the search then sees
// too.
void TSRIndexedFriendListViewController::friendsSort() { index_ = TSRFriendIndex(userList_); }

// Expects userList_ to be filled already. The index and the picked list are made before the tables
// because the table methods read both without checking for null.
void TSRIndexedFriendListViewController::buildList() {
    friendsSort();
    // A new list is made instead of clearing the old one, so anyone still holding the earlier
    // shared list keeps its contents.
    pickedUserIdList_ = std::make_shared<std::vector<std::string>>();
    contactSearchResultArray_.clear();

    auto& root = *view();
    const Rect bounds = root.bounds();
    const double screenWidth = platform::ui::Screen::main().bounds().width();

    // The field ends at 7 + 28 = 35, exactly where both tables begin.
    contactSearchTextField_ =
        TSRUITextField::initWithFrame(Rect(10, 7, screenWidth - 20, 28), "Sarolet-search_bg", "Sarolet-search_bgHigh");
    contactSearchTextField_->setPlaceholder("搜索");
    contactSearchTextField_->setFont(platform::ui::Font::named("GeezaPro", 15));
    contactSearchTextField_->setClearButtonMode(platform::ui::TextFieldViewMode::Always);
    contactSearchTextField_->addTarget(this, &TSRIndexedFriendListViewController::textChangeAction,
                                       platform::ui::ControlEvent::EditingChanged);
    contactSearchTextField_->setAccessibilityIdentifier("contactSearchTextField");
    root.addSubview(contactSearchTextField_);

    // Starts hidden, since it covers the same area as the main list; code that shows one table
    // hides the other.
    contactSearchResultTableView_ = std::make_shared<TableView>(Rect(0, 35, bounds.width(), bounds.height() - 256));
    contactSearchResultTableView_->setHidden(true);
    contactSearchResultTableView_->setAccessibilityIdentifier("contactSearchResultTableView");
    setUpTable(*contactSearchResultTableView_, this, this);
    root.addSubview(contactSearchResultTableView_);

    contactTableView_ =
        std::make_shared<TableView>(Rect(0, 35, bounds.width(), bounds.height() - contactTableHeightReduction()));
    contactTableView_->setAccessibilityIdentifier("contactTableView");
    setUpTable(*contactTableView_, this, this);
    root.addSubview(contactTableView_);

    // Added last so that the letter lies above both tables.
    indexCharacterLabel_ = TSRFriendRowTools::makeIndexCharacterLabel(bounds);
    root.addSubview(indexCharacterLabel_);
}

// Appearance and the keyboard -------------------------------------------------------------------

void TSRIndexedFriendListViewController::viewWillAppear(bool animated) {
    TSRBaseViewController2::viewWillAppear(animated);
    // Observed only between appearing and disappearing; otherwise a keyboard opened on a screen
    // pushed above this one would switch this list to search.
    observeKeyboard();
}

void TSRIndexedFriendListViewController::viewWillDisappear(bool animated) {
    TSRBaseViewController2::viewWillDisappear(animated);
    keyboardShowObserver_.reset();
    keyboardHideObserver_.reset();
}

void TSRIndexedFriendListViewController::observeKeyboard() {
    auto& center = platform::NotificationCenter::defaultCenter();
    // weak_from_this() comes from the Responder base, so the handler has to cast back to this
    // class before it can call the method. Holding it weakly keeps the notification center from
    // extending the screen's life.
    std::weak_ptr<platform::ui::Responder> weak = weak_from_this();
    auto call = [weak](void (TSRIndexedFriendListViewController::*method)()) {
        return [weak, method](const platform::Notification&) {
            auto self = std::dynamic_pointer_cast<TSRIndexedFriendListViewController>(weak.lock());
            if (self) (self.get()->*method)();
        };
    };
    // Assigning the token replaces an earlier one, so appearing twice in a row does not leave two
    // handlers.
    keyboardShowObserver_ = center.addObserver(platform::ui::kKeyboardWillShowNotification,
                                               call(&TSRIndexedFriendListViewController::keyboardWillShow));
    keyboardHideObserver_ = center.addObserver(platform::ui::kKeyboardWillHideNotification,
                                               call(&TSRIndexedFriendListViewController::keyboardWillHide));
}

// Enters search mode as soon as the keyboard comes up, before anything is typed. The old results
// and text are cleared first, so the results table opens with no rows, and the back arrow now
// leaves the search instead of the screen.
void TSRIndexedFriendListViewController::keyboardWillShow() {
    // The tables are null until buildList() has run, and a keyboard notification can arrive before
    // that.
    if (suspended_ || !contactTableView_) return;
    contactTableView_->setHidden(true);
    contactSearchResultArray_.clear();
    contactSearchResultTableView_->setHidden(false);
    contactSearchTextField_->setText("");
    contactSearchResultTableView_->reloadData();
    setLeftBackArrow(&TSRIndexedFriendListViewController::exitSearchMode);
    searchMode_ = true;
}

// Hiding the keyboard changes nothing, so the results stay visible and can still be chosen from;
// exitSearchMode() is what ends the search.
void TSRIndexedFriendListViewController::keyboardWillHide() {}

void TSRIndexedFriendListViewController::exitSearchMode() {
    contactTableView_->setHidden(false);
    // The check boxes are computed when a cell is filled, so this reload is what brings picks made
    // among the search results into the main list.
    contactTableView_->reloadData();
    contactSearchResultArray_.clear();
    contactSearchResultTableView_->setHidden(true);
    contactSearchResultTableView_->reloadData();
    searchMode_ = false;
    // Puts the keyboard away; the hide notification this causes has an empty handler, so it cannot
    // disturb the state set above.
    contactSearchTextField_->resignFirstResponder();
    contactSearchTextField_->setText("");
    setLeftBackArrow(&TSRIndexedFriendListViewController::backToParentAction);
}

// Makes a new button each time instead of retargeting the old one. A second target on the same
// button would run both actions, leaving the search and the screen on one tap.
void TSRIndexedFriendListViewController::setLeftBackArrow(void (TSRIndexedFriendListViewController::*action)()) {
    auto button = std::make_shared<platform::ui::Button>(Rect(0, 0, 11, 20));
    button->setBackgroundImage(platform::ui::Image::named("navigationBar_backBtn_normal.png"),
                               platform::ui::ControlState::Normal);
    button->setBackgroundImage(platform::ui::Image::named("navigationBar_backBtn_selected.png"),
                               platform::ui::ControlState::Selected);
    button->addTarget(this, action, platform::ui::ControlEvent::TouchUpInside);
    button->setAccessibilityIdentifier("backArrowButton");
    navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(button));
}

// Search ----------------------------------------------------------------------------------------

void TSRIndexedFriendListViewController::textChangeAction() {
    if (suspended_) return;
    const std::string text = contactSearchTextField_->text();
    // There are two ways to search. In this one the keyboard has already shown the results table,
    // and typing only changes its rows: clearing the text leaves an empty results table on screen.
    // In the other, below, the text itself chooses the table: "a" shows the results and "" brings
    // back the main list.
    if (searchRunsOnlyInSearchMode()) {
        // A hidden results table means no search is under way, so a text change must not fill it.
        if (contactSearchResultTableView_->isHidden()) return;
        contactSearchResultArray_.clear();
        if (!text.empty()) contactSearchResultArray_ = TSRFriendIndex::search(userList_, text);
        contactSearchResultTableView_->reloadData();
        return;
    }
    if (text.empty()) {
        // Only the tables are switched here; searchMode_ and the back arrow stay as they were
        // until exitSearchMode().
        contactSearchResultTableView_->setHidden(true);
        contactTableView_->setHidden(false);
        contactSearchResultArray_.clear();
        contactSearchResultTableView_->reloadData();
        return;
    }
    contactSearchResultTableView_->setHidden(false);
    contactTableView_->setHidden(true);
    // The results are replaced before the reload because the table asks this object for counts and
    // rows from that array.
    contactSearchResultArray_ = TSRFriendIndex::search(userList_, text);
    contactSearchResultTableView_->reloadData();
}

void TSRIndexedFriendListViewController::indexCharacterDismiss() {
    // There is no label before buildList().
    if (indexCharacterLabel_) indexCharacterLabel_->setHidden(true);
}

// Tables ----------------------------------------------------------------------------------------

std::shared_ptr<TSRUserElement> TSRIndexedFriendListViewController::userAt(TableView& table, const IndexPath& ip) const {
    // For the results table the section is ignored and only the row counts, as that table has a
    // single section.
    return TSRFriendRowTools::userAt(index_, contactSearchResultArray_, isMainList(table), ip);
}

int TSRIndexedFriendListViewController::numberOfSectionsInTableView(TableView& table) {
    return isMainList(table) ? static_cast<int>(index_.keys().size()) : 1;
}

int TSRIndexedFriendListViewController::tableViewNumberOfRowsInSection(TableView& table, int section) {
    if (isMainList(table)) return static_cast<int>(index_.usersInSection(static_cast<std::size_t>(section)).size());
    return static_cast<int>(contactSearchResultArray_.size());
}

std::shared_ptr<platform::ui::TableViewCell> TSRIndexedFriendListViewController::tableViewCellForRowAtIndexPath(
    TableView& table, const IndexPath& indexPath) {
    const bool main = isMainList(table);
    char identifier[48];
    // The identifier carries the row but not the section, so row 3 of any section may reuse the
    // same "contactCell3" cell. Everything that depends on the person must therefore be set again
    // below. The prefixes keep the two tables' cells apart, and the longest possible text, 17
    // letters plus an 11-character number, fits the buffer.
    std::snprintf(identifier, sizeof identifier, main ? "contactCell%i" : "contactSearchCell%i", indexPath.row);
    auto reused = table.dequeueReusableCellWithIdentifier(identifier);
    auto cell = std::dynamic_pointer_cast<TSRMultipleContactPickingCell>(reused);
    // Reached when nothing could be reused. The background and bottom line belong to creation
    // only; adding them on reuse would stack up another line view each time.
    if (!cell) {
        cell = std::make_shared<TSRMultipleContactPickingCell>(platform::ui::TableViewCellStyle::Subtitle, identifier);
        cell->contentView()->setBackgroundColor(Color::white());
        TSRFriendRowTools::addBottomLine(*cell->contentView(), 40);
    }
    auto user = userAt(table, indexPath);
    // A path past the end still answers a cell, since the table needs one for each row it asks
    // about.
    if (!user) return cell;
    TSRFriendRowTools::fillRow(*cell->headImageView(), *cell->nickNameLabel(), *cell->vipFlagImageView(), *user);
    // Looked up by user id, so a person picked in one table is also ticked in the other. A user
    // without an id is never shown as picked.
    const bool picked = user->userId && std::find(pickedUserIdList_->begin(), pickedUserIdList_->end(),
                                                  *user->userId) != pickedUserIdList_->end();
    const char* box = main ? (picked ? "multi_select_checked.png" : "multi_select_unChecked.png")
                           : (picked ? "checkBox_checked.png" : "checkBox_normal.png");
    cell->selectedStateBtn()->setBackgroundImage(platform::ui::Image::named(box));
    return cell;
}

std::optional<std::string> TSRIndexedFriendListViewController::tableViewTitleForHeaderInSection(TableView& table,
                                                                                                int section) {
    if (!isMainList(table)) return std::nullopt;
    return TSRFriendRowTools::sectionTitle(index_, section);
}

std::vector<std::string> TSRIndexedFriendListViewController::sectionIndexTitlesForTableView(TableView& table) {
    if (!isMainList(table)) return {};
    // The bar is the same whichever sections exist, so a touched letter may have no section of its
    // own.
    return TSRFriendIndex::pickerIndexTitles();
}

int TSRIndexedFriendListViewController::tableViewSectionForSectionIndexTitleAtIndex(TableView& table,
                                                                                    const std::string& title, int) {
    if (!isMainList(table)) return 0;
    // The title's position is ignored because bar positions are not section numbers: "B" is third
    // in the bar, yet it is section 0 when no friend sorts before it.
    return TSRFriendRowTools::sectionForIndexTitle(index_, table, title, indexCharacterLabel_);
}

std::shared_ptr<platform::ui::View> TSRIndexedFriendListViewController::tableViewViewForHeaderInSection(TableView& table,
                                                                                                       int section) {
    if (!isMainList(table)) return nullptr;
    return TSRFriendRowTools::sectionHeaderView(view()->bounds().width(),
                                                tableViewTitleForHeaderInSection(table, section).value_or(""));
}

std::optional<double> TSRIndexedFriendListViewController::tableViewHeightForHeaderInSection(TableView& table, int) {
    // Zero leaves no gap above the search results, which have no header view.
    return isMainList(table) ? 24.0 : 0.0;
}

std::optional<double> TSRIndexedFriendListViewController::tableViewHeightForRowAtIndexPath(TableView&,
                                                                                          const IndexPath&) {
    return kRowHeight;
}

void TSRIndexedFriendListViewController::tableViewWillDisplayCellForRowAtIndexPath(TableView&,
                                                                                   platform::ui::TableViewCell& cell,
                                                                                   const IndexPath&) {
    cell.setSeparatorInset({});
}

void TSRIndexedFriendListViewController::tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& indexPath) {
    // A path with nobody behind it is dropped here, so didChooseUser() is always given a person.
    // It also receives the table, because the same path means different people in the two lists.
    if (auto user = userAt(table, indexPath)) didChooseUser(table, indexPath, user);
}
