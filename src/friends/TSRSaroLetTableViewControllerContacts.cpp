// The messages tab's contact face: the three relation lists, their sections and index, the
// contact search and its search mode, and the table answers for all three tables.
#include "friends/TSRSaroLetTableViewController.h"

#include "core/TSRNavigation.h"
#include "core/TSRSystemInfoTool.h"
#include "friends/ChatListCell.h"
#include "friends/FollowOrder.h"
#include "friends/TSRAddressTableViewCell.h"
#include "friends/TSRFriendRowTools.h"
#include "friends/TSRSaroletDao.h"
#include "friends/TSRSaroletDataManager.h"

#include "platform/foundation/Dispatch.h"
#include "platform/services/ImChatManager.h"
#include "platform/services/ImClient.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/NotificationNames.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cstdio>

using platform::ui::Color;
using platform::ui::IndexPath;
using platform::ui::Rect;
using platform::ui::TableView;

namespace {

// Height in points of the rows in both contact tables; conversation rows take theirs from
// ChatListCell instead.
constexpr double kContactRowHeight = 65;
// The button of the relation on show has this colour and the other two have kOtherRelation.
// buildContactFace sets the pair for the start and loadRelation repaints all three buttons on each
// change.
const Color kChosenRelation = Color::rgb(1.0, 0.4035, 0.0);
const Color kOtherRelation = Color::rgb(1.0, 177.0 / 255, 128.0 / 255);

}  // namespace

// Builds the contact face with its tables, search field and buttons hidden; showContactFace and
// the search mode reveal them. It also reads the whole friend list once, which serves the search
// and, while still current, the first relation load.
void TSRSaroLetTableViewController::buildContactFace() {
    auto& root = *view();
    const Rect bounds = root.bounds();
    const double screenWidth = platform::ui::Screen::main().bounds().width();
    // The list, its generation and the user id form one snapshot. loadRelation may reuse the list
    // only while the other two still match, so a new read of the list here needs all three set
    // together.
    allFriendUserList_ = TSRSaroletDataManager::shareInstance()->getAllFriendUserList();
    allFriendsGeneration_ = TSRSaroletDao::friendListGeneration();
    // A follow or unfollow settled elsewhere changed the store: the relation shown follows it.
    std::weak_ptr<platform::ui::Responder> weak = weak_from_this();
    // The callback holds the screen weakly, so the observation doesn't keep it alive. While the
    // screen is not visible the change is ignored, as the next appearance reloads the relation
    // anyway.
    relationObserver_ = FollowOrder::observeRelationChanges([weak](const std::string&) {
        auto self = std::dynamic_pointer_cast<TSRSaroLetTableViewController>(weak.lock());
        if (!self || !self->isVisible()) return;
        const char* relations[] = {"1", "2", "3"};
        // The selected type is a position from 0 to 2 and the store wants "1" to "3": type 1, the
        // followed users, reads relation "2". The clamp keeps the position inside the array.
        self->dataSouceArray_ = TSRSaroletDao::getAllFriendsWithRelationType(
            std::string(relations[std::clamp(self->currentSelectedFriendType_, 0, 2)]));
        self->friendsSort();
        self->contactTableView_->reloadData();
    });
    allFriendsUser_ = TSRSystemInfoTool::getUserId();

    // Ten points are left free on either side: a screen 320 wide gives a field 300 wide. It ends
    // at y 100, above the buttons at 109, which in turn end at 139 where both contact tables
    // begin.
    contactSearchTextField_ =
        TSRUITextField::initWithFrame(Rect(10, 72, screenWidth - 20, 28), "Sarolet-search_bg", "Sarolet-search_bgHigh");
    contactSearchTextField_->setPlaceholder("搜索");
    contactSearchTextField_->setFont(platform::ui::Font::named("GeezaPro", 15));
    contactSearchTextField_->addTarget(this, &TSRSaroLetTableViewController::textChangeAction,
                                       platform::ui::ControlEvent::EditingChanged);
    contactSearchTextField_->setHidden(true);
    contactSearchTextField_->setAccessibilityIdentifier("contactSearchTextField");
    root.addSubview(contactSearchTextField_);

    // Starts where the contact table does but is shorter, ending 262 points above the bottom of
    // the view: in a view 568 high it is 167 high and ends at y 306.
    contactSearchResultTableView_ = std::make_shared<TableView>(Rect(0, 139, bounds.width(), bounds.height() - 401));
    contactSearchResultTableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
    contactSearchResultTableView_->setHidden(true);
    contactSearchResultTableView_->setAccessibilityIdentifier("contactSearchResultTableView");

    // Three buttons with gaps of 1 fill the width between margins of 11. For a width of 320 each
    // is about 98.7 wide, so they start at 11, 110.7 and 210.3 and the last ends at 309.
    const double buttonWidth = bounds.width() / 3 - 8;
    const char* titles[] = {"我的好友", "我关注的", "粉丝"};
    // The titles, members and actions are parallel arrays in the order of the types 0, 1 and 2
    // that loadRelation uses to colour the buttons. Reordering one means reordering all, and the
    // types with them.
    std::shared_ptr<platform::ui::Button>* buttons[] = {&attentionEachOtherBtn_, &attentionOtherBtn_, &myFansBtn_};
    void (TSRSaroLetTableViewController::*actions[])() = {&TSRSaroLetTableViewController::loadAttentionEachOther,
                                                          &TSRSaroLetTableViewController::loadAttentionOther,
                                                          &TSRSaroLetTableViewController::loadMyFans};
    double x = 11;
    for (int i = 0; i < 3; ++i) {
        auto b = std::make_shared<platform::ui::Button>(Rect(x, 109, buttonWidth, 30));
        b->setTitle(std::string(titles[i]));
        b->titleLabel()->setFont(platform::ui::Font::systemFont(16));
        // The first button starts as the chosen one, in step with currentSelectedFriendType_,
        // which starts at 0.
        b->setBackgroundColor(i == 0 ? kChosenRelation : kOtherRelation);
        b->addTarget(this, actions[i], platform::ui::ControlEvent::TouchUpInside);
        b->setHidden(true);
        root.addSubview(b);
        x += buttonWidth + 1;
        *buttons[i] = std::move(b);
    }

    contactTableView_ = std::make_shared<TableView>(Rect(0, 139, bounds.width(), bounds.height() - 185));
    contactTableView_->setSeparatorColor(Color::clear());
    contactTableView_->setHidden(true);
    contactTableView_->setAccessibilityIdentifier("contactTableView");

    // Both tables ask this object for their content, as the conversation table does. The answers
    // tell them apart by address, and a table that is neither the conversation nor the contact
    // table counts as the search results.
    for (auto* table : {contactTableView_.get(), contactSearchResultTableView_.get()}) {
        table->setDataSource(static_cast<platform::ui::TableViewDataSource*>(this));
        table->setDelegate(static_cast<platform::ui::TableViewDelegate*>(this));
        table->setBackgroundColor(Color::clear());
        table->setContentInset({});
        table->setSeparatorInset({});
        table->setSectionIndexColor(Color::gray());
        table->setSectionIndexTrackingBackgroundColor(Color::rgb255(209, 209, 209));
    }
    root.addSubview(contactSearchResultTableView_);
    root.addSubview(contactTableView_);

    // Added after the tables so that the letter is drawn above them.
    indexCharacterLabel_ = TSRFriendRowTools::makeIndexCharacterLabel(bounds);
    root.addSubview(indexCharacterLabel_);
}

// Leaves the search results table alone, since keyboardWillShow and exitSearchMode switch that
// one, and does not touch the conversation table, which the caller has to show or hide itself.
void TSRSaroLetTableViewController::showContactFace(bool shown) {
    contactTableView_->setHidden(!shown);
    contactSearchTextField_->setHidden(!shown);
    for (const auto& b : {attentionEachOtherBtn_, attentionOtherBtn_, myFansBtn_}) b->setHidden(!shown);
}

// Relations --------------------------------------------------------------------------------------

void TSRSaroLetTableViewController::loadAttentionEachOther() { loadRelation(0, "1"); }
// The first argument is the button's position counted from 0, the second the store's relation type
// counted from 1, so they differ by one.
void TSRSaroLetTableViewController::loadAttentionOther() { loadRelation(1, "2"); }
void TSRSaroLetTableViewController::loadMyFans() { loadRelation(2, "3"); }

// Shows the people already held on the device first. When a list arrives later through
// loadFriendListSucceedWithFriendList, it replaces them.
void TSRSaroLetTableViewController::loadRelation(int type, const std::string& relationType) {
    view()->endEditing(true);
    currentSelectedFriendType_ = type;
    const std::shared_ptr<platform::ui::Button> buttons[] = {attentionEachOtherBtn_, attentionOtherBtn_, myFansBtn_};
    for (int i = 0; i < 3; ++i) buttons[i]->setBackgroundColor(i == type ? kChosenRelation : kOtherRelation);
    auto manager = TSRSaroletDataManager::shareInstance();
    // An empty generation equals no number, so once it has been reset this is false until the
    // whole list is read again. The user is compared as well, because the list belongs to the
    // account it was read for.
    const bool fresh = allFriendsGeneration_ == TSRSaroletDao::friendListGeneration() &&
                       allFriendsUser_ == TSRSystemInfoTool::getUserId();
    // The snapshot serves one load only, whether or not it was fresh; later loads go through the
    // manager's own read.
    allFriendsGeneration_.reset();
    if (fresh) {
        // The whole list was read since the last change of the store, in the same order: one
        // relation is a part of it.
        dataSouceArray_.clear();
        for (const auto& person : allFriendUserList_) {
            if (person->relationType == relationType) dataSouceArray_.push_back(person);
        }
        // The people came from memory, so the manager is asked only for the refresh; the other
        // branch gets its people from the manager.
        manager->refreshFriendListWithRelationType(relationType);
    } else {
        dataSouceArray_ = manager->loadFriendListWithRelationType(relationType, true);
    }
    // The contact table takes its sections and rows from index_, not from dataSouceArray_, so the
    // index has to be rebuilt before the reload or the old people would show again.
    friendsSort();
    contactTableView_->reloadData();
}

// Rebuilds the whole index from dataSouceArray_. Call it after every change to that array and
// before reloading the contact table.
void TSRSaroLetTableViewController::friendsSort() { index_ = TSRFriendIndex(dataSouceArray_); }

bool TSRSaroLetTableViewController::respondsTo(TSRSaroletDataManagerDelegate::Method m) const {
    using M = TSRSaroletDataManagerDelegate::Method;
    return m == M::LoadFriendListSucceedWithFriendList || m == M::LoadFriendListFailed;
}

// The list replaces the shown people entirely, without merging, so an empty list empties the
// table.
void TSRSaroLetTableViewController::loadFriendListSucceedWithFriendList(
    const std::vector<std::shared_ptr<TSRUserElement>>& list) {
    dataSouceArray_ = list;
    friendsSort();
    contactTableView_->reloadData();
}

// Does nothing on purpose of the display: the people loadRelation has already put in the table
// stay there.
void TSRSaroLetTableViewController::loadFriendListFailed() {}

// Search mode ------------------------------------------------------------------------------------

void TSRSaroLetTableViewController::observeKeyboard() {
    auto& center = platform::NotificationCenter::defaultCenter();
    std::weak_ptr<platform::ui::Responder> weak = weak_from_this();
    // Wraps a member function as a notification handler that holds the screen weakly and does
    // nothing once the screen is gone.
    auto call = [weak](void (TSRSaroLetTableViewController::*method)()) {
        return [weak, method](const platform::Notification&) {
            if (auto self = std::dynamic_pointer_cast<TSRSaroLetTableViewController>(weak.lock())) (self.get()->*method)();
        };
    };
    // The show notification counts only when it comes from this screen's window.
    const void* window = view()->window() ? static_cast<const platform::ui::View*>(view()->window()) : nullptr;
    // The window is read once, when this method runs, so the filter stays with the window the view
    // had then. The hide observer below names no sender.
    keyboardShowObserver_ = center.addObserver(platform::ui::kKeyboardWillShowNotification,
                                               call(&TSRSaroLetTableViewController::keyboardWillShow), window);
    keyboardHideObserver_ = center.addObserver(platform::ui::kKeyboardWillHideNotification,
                                               call(&TSRSaroLetTableViewController::keyboardWillHide));
}

// Entering search mode hangs on the keyboard, not on a button. The contact table is hidden on the
// conversation face and during a search, so this check ignores keyboards there; without it a
// second show notification in mid-search would wipe the typed text and the hits.
void TSRSaroLetTableViewController::keyboardWillShow() {
    if (contactTableView_->isHidden()) return;
    contactTableView_->setHidden(true);
    contactSearchResultArray_.clear();
    contactSearchResultTableView_->setHidden(false);
    contactSearchTextField_->setText("");
    contactSearchResultTableView_->reloadData();
    // The left bar button becomes a back button for the length of the search, and exitSearchMode
    // takes both images and the action away again.
    leftBarButton_->setBackgroundImage(platform::ui::Image::named("navigationBar_backBtn_normal.png"),
                                       platform::ui::ControlState::Normal);
    leftBarButton_->setBackgroundImage(platform::ui::Image::named("navigationBar_backBtn_selected.png"),
                                       platform::ui::ControlState::Selected);
    leftBarButton_->addTarget(this, &TSRSaroLetTableViewController::exitSearchMode,
                              platform::ui::ControlEvent::TouchUpInside);
    // Locked so that the user can't switch faces in mid-search, while the contact table is hidden
    // in favour of the results.
    saroletSegmentedControl_->setUserInteractionEnabled(false);
    searchMode_ = true;
}

// Hiding the keyboard doesn't end the search: the results stay on screen until exitSearchMode
// runs.
void TSRSaroLetTableViewController::keyboardWillHide() {
    // The view is never moved for the keyboard; putting it back changes nothing.
    auto* root = view().get();
    platform::ui::View::animate(platform::ui::KeyboardState::kAnimationDuration,
                                [root] { root->setTransform(platform::ui::AffineTransform::identity()); });
}

// Undoes keyboardWillShow step by step and returns to the contact face with the relation last
// shown. A change to what one of the two sets up needs its counterpart in the other.
void TSRSaroLetTableViewController::exitSearchMode() {
    contactTableView_->setHidden(false);
    tableView_->setHidden(true);
    // Emptied before the reload, so the hidden table keeps no rows from this search for the next
    // one.
    contactSearchResultArray_.clear();
    contactSearchResultTableView_->setHidden(true);
    contactSearchResultTableView_->reloadData();
    searchMode_ = false;
    contactSearchTextField_->resignFirstResponder();
    contactSearchTextField_->setText("");
    leftBarButton_->setBackgroundImage(nullptr, platform::ui::ControlState::Normal);
    leftBarButton_->setBackgroundImage(nullptr, platform::ui::ControlState::Selected);
    // keyboardWillShow adds the action anew for each search; removing it here keeps the button
    // from leaving a search that isn't running.
    leftBarButton_->removeTarget(this, platform::ui::ControlEvent::TouchUpInside);
    saroletSegmentedControl_->setUserInteractionEnabled(true);
}

// Searches the whole friend list, whichever relation is chosen, so a fan can be found while the
// followed users show. An empty text gives no hits rather than everybody, and outside search mode
// the call has no effect.
void TSRSaroLetTableViewController::textChangeAction() {
    if (contactSearchResultTableView_->isHidden()) return;
    contactSearchResultArray_.clear();
    const std::string text = contactSearchTextField_->text();
    if (!text.empty()) contactSearchResultArray_ = TSRFriendIndex::search(allFriendUserList_, text);
    contactSearchResultTableView_->reloadData();
}

// Only gives up the focus; search mode and its results remain.
void TSRSaroLetTableViewController::removeKeyBoard() { contactSearchTextField_->resignFirstResponder(); }

void TSRSaroLetTableViewController::indexCharacterDismiss() { indexCharacterLabel_->setHidden(true); }

// Tables -----------------------------------------------------------------------------------------

std::shared_ptr<TSRUserElement> TSRSaroLetTableViewController::contactAt(TableView& table, const IndexPath& ip) const {
    // A contact table row is looked up by section and row in the index, a result row in the flat
    // list of hits. Callers check for null before using the person.
    return TSRFriendRowTools::userAt(index_, contactSearchResultArray_, isContactTable(table), ip);
}

// The answer holds for all three tables, so tableViewCanEditRowAtIndexPath is what limits the
// swipe to conversations.
bool TSRSaroLetTableViewController::respondsTo(platform::ui::TableViewDataSource::Method m) const {
    return m == platform::ui::TableViewDataSource::Method::CommitEditingStyle;
}

// The contact table has one section for each key of the index; the other two have a single section
// even when they have no rows.
int TSRSaroLetTableViewController::numberOfSectionsInTableView(TableView& table) {
    return isContactTable(table) ? static_cast<int>(index_.keys().size()) : 1;
}

int TSRSaroLetTableViewController::tableViewNumberOfRowsInSection(TableView& table, int section) {
    if (isConversationTable(table)) return static_cast<int>(dataSource_.size());
    if (isContactTable(table)) return static_cast<int>(index_.usersInSection(static_cast<std::size_t>(section)).size());
    return static_cast<int>(contactSearchResultArray_.size());
}

std::shared_ptr<platform::ui::TableViewCell> TSRSaroLetTableViewController::tableViewCellForRowAtIndexPath(
    TableView& table, const IndexPath& indexPath) {
    if (isConversationTable(table)) return conversationCell(table, indexPath);
    return contactCell(table, indexPath);
}

std::shared_ptr<platform::ui::TableViewCell> TSRSaroLetTableViewController::contactCell(TableView& table,
                                                                                       const IndexPath& indexPath) {
    char identifier[48];
    // The identifier carries the table and the row but not the section: row 3 of any contact
    // section asks for "contactCell3", and the results use "contactSearchCell3". The longest
    // result, 17 letters plus an int and the terminator, fits the 48 bytes.
    std::snprintf(identifier, sizeof identifier, isContactTable(table) ? "contactCell%i" : "contactSearchCell%i",
                  indexPath.row);
    auto cell = std::dynamic_pointer_cast<TSRAddressTableViewCell>(table.dequeueReusableCellWithIdentifier(identifier));
    if (!cell) {
        // The background and bottom line are set once, when the cell is made; doing it on reuse
        // would add another line each time.
        cell = std::make_shared<TSRAddressTableViewCell>(platform::ui::TableViewCellStyle::Subtitle, identifier);
        cell->contentView()->setBackgroundColor(Color::white());
        TSRFriendRowTools::addBottomLine(*cell->contentView(), 64);
    }
    auto user = contactAt(table, indexPath);
    if (!user) return cell;
    // Runs for new and reused cells alike, because a reused cell still holds the person it last
    // showed.
    TSRFriendRowTools::fillRow(*cell->headImageView(), *cell->nickNameLabel(), *cell->vipFlagImageView(), *user);
    return cell;
}

std::optional<std::string> TSRSaroLetTableViewController::tableViewTitleForHeaderInSection(TableView& table,
                                                                                           int section) {
    if (!isContactTable(table)) return std::nullopt;
    return TSRFriendRowTools::sectionTitle(index_, section);
}

std::vector<std::string> TSRSaroLetTableViewController::sectionIndexTitlesForTableView(TableView& table) {
    if (!isContactTable(table)) return {};
    // The strip of letters is the same whatever sections exist, so a letter may have no section of
    // its own and strip positions don't match section numbers.
    return TSRFriendIndex::letterIndexTitles();
}

int TSRSaroLetTableViewController::tableViewSectionForSectionIndexTitleAtIndex(TableView& table,
                                                                               const std::string& title, int) {
    if (!isContactTable(table)) return 0;
    // Goes by the title and ignores the position in the strip, which says nothing about the
    // section. The helper gets the table and the letter label as well.
    return TSRFriendRowTools::sectionForIndexTitle(index_, table, title, indexCharacterLabel_);
}

bool TSRSaroLetTableViewController::tableViewCanEditRowAtIndexPath(TableView& table, const IndexPath&) {
    return isConversationTable(table);
}

void TSRSaroLetTableViewController::tableViewCommitEditingStyleForRowAtIndexPath(
    TableView& table, platform::ui::TableViewCellEditingStyle style, const IndexPath& indexPath) {
    if (!isConversationTable(table) || style != platform::ui::TableViewCellEditingStyle::Delete) return;
    if (indexPath.row >= static_cast<int>(dataSource_.size())) return;
    // Copies the shared pointer, so the conversation outlives its removal from dataSource_ below.
    const auto conversation = dataSource_[static_cast<std::size_t>(indexPath.row)];
    platform::im::ImClient::shared().chatManager().removeConversationByChatter(conversation->chatter(), true, true);
    // The row must leave dataSource_ before the table is told: after deleting one of 5 rows the
    // table expects a count of 4, and that count comes from dataSource_.
    dataSource_.erase(dataSource_.begin() + indexPath.row);
    table.deleteRowsAtIndexPaths({indexPath}, platform::ui::TableViewRowAnimation::Fade);
}

std::optional<double> TSRSaroLetTableViewController::tableViewHeightForRowAtIndexPath(TableView& table,
                                                                                      const IndexPath& indexPath) {
    return isConversationTable(table) ? ChatListCell::tableViewHeightForRowAtIndexPath(table, indexPath)
                                      : kContactRowHeight;
}

std::optional<double> TSRSaroLetTableViewController::tableViewHeightForHeaderInSection(TableView& table, int) {
    // Only the contact table is sectioned by initial, so the other two get a header height of
    // zero.
    return isContactTable(table) ? 24.0 : 0.0;
}

std::shared_ptr<platform::ui::View> TSRSaroLetTableViewController::tableViewViewForHeaderInSection(TableView& table,
                                                                                                  int section) {
    if (!isContactTable(table)) return nullptr;
    return TSRFriendRowTools::sectionHeaderView(view()->bounds().width(),
                                                tableViewTitleForHeaderInSection(table, section).value_or(""));
}

void TSRSaroLetTableViewController::tableViewWillDisplayCellForRowAtIndexPath(TableView&,
                                                                             platform::ui::TableViewCell& cell,
                                                                             const IndexPath&) {
    // Set on the cells of all three tables.
    cell.setSeparatorInset({});
}

void TSRSaroLetTableViewController::tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& indexPath) {
    if (isConversationTable(table)) {
        table.deselectRowAtIndexPath(indexPath, true);
        // Guards against a tap on a row that dataSource_ no longer has.
        if (indexPath.row >= static_cast<int>(dataSource_.size())) return;
        const auto& conversation = *dataSource_[static_cast<std::size_t>(indexPath.row)];
        TSRNavigation::pushChat(*this, conversation.chatter(), conversation.isGroup(),
                                       chatTargetOfConversation(conversation));
        return;
    }
    auto user = contactAt(table, indexPath);
    if (!user) return;
    // A contact opens a one-to-one chat addressed by user id, with an empty string standing in
    // when there is none; a search hit opens the name card instead.
    if (isContactTable(table)) TSRNavigation::pushChat(*this, user->userId.value_or(""), false, user);
    else TSRNavigation::pushNameCard(*this, user);
}
