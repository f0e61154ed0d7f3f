/*
 * Builds the feed page's header and keeps its list in step with the shared data manager. A load
 * method hands back a list at once, and a delegate callback may later replace it. Either way the
 * statuses land in messageArray_, and showRows turns them into statusFrames_, which the table
 * methods read by row. cirState_ says which of the two lists is showing, and an answer for the
 * other one is dropped. The table methods serve the recommended users' table as well, recognised
 * by its address.
 */
#include "feed/meet/TSRMeetViewController.h"

#include "feed/interaction/AboutMeTableViewController.h"
#include "feed/interaction/TSRAppointStatusViewController.h"
#include "feed/interaction/appointTableViewController.h"
#include "feed/meet/TSRMeetDataManager.h"

#include "core/ImageQv.h"
#include "core/TSRNavigation.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <algorithm>

// The feed page: the four list buttons, everyone's and the followed users' feed from the feed
// store and the server, pulling for the newest and older pages, the rows and what a row, its
// avatar and its comment button open.

using platform::ui::EdgeInsets;
using platform::ui::Rect;

namespace {

// The insets that put a list button's title below its icon, by the screen's pixel size.
struct ListButtonInsets {
    EdgeInsets image;
    // The three title values are left insets from which the button's width is still to be
    // subtracted. This one applies when setupFriendCir builds a button, the next two when
    // highlightListButton marks it as chosen or not.
    double builtTitleLeft;
    double highlightedTitleLeft;
    double unhighlightedTitleLeft;
};

// An unknown screen mode, or a size other than the two listed, falls through to the last row. The
// image's top inset is 10 in all three rows, so the icons sit equally high on every screen.
ListButtonInsets listButtonInsets() {
    const auto mode = platform::ui::Screen::main().currentModeSize();
    if (mode && mode->width == 750 && mode->height == 1334) return {{10, 10, 20, 10}, -17, -5, -15};
    if (mode && mode->width == 1242 && mode->height == 2208) return {{10, 15, 25, 15}, -7, -7, -7};
    return {{10, 5, 20, 5}, -30, -15, -30};
}

// A list button: its icon centred at the top, its title centred below. The insets keep the
// values of the table above; on this platform's button only their top edges place the two
// (the horizontal ones were tuned for another button layout), so the icon and the title are
// centred across the button on every screen.
class FeedListButton : public platform::ui::Button {
public:
    using Button::Button;
    // With a content rect of 80 by 100 at the origin, a top inset of 10 and an icon 40 wide, the
    // icon starts at x = 40 - 20 = 20 and y = 10. A button without an image gets an empty rect at
    // the top centre.
    Rect imageRectForContentRect(const Rect& c) const override {
        auto image = currentImage();
        if (!image) return {c.midX(), c.minY(), 0, 0};
        const auto size = image->size();
        return {c.midX() - size.width / 2, c.minY() + imageEdgeInsets().top, size.width, size.height};
    }
    // The width is capped at the content width, so a long title starts at the button's left edge
    // instead of spilling over its neighbours.
    Rect titleRectForContentRect(const Rect& c) const override {
        const auto size = titleLabel()->sizeThatFits({0, 0});
        const double width = std::min(size.width, c.width());
        return {c.midX() - width / 2, c.minY() + titleEdgeInsets().top, width, size.height};
    }
};

// Shared by the row tap and the comment button. It sets just the status and the title; a delegate
// or list mode is up to the caller.
std::shared_ptr<TSRAppointStatusViewController> detailScreen(
    const std::shared_ptr<TSRCircleOfFriendMessageElement>& status) {
    auto detail = std::make_shared<TSRAppointStatusViewController>();
    detail->setMessageElement(status);
    detail->setTitle("详情");
    return detail;
}

}  // namespace

// Needs friendCirTableView_ to exist, since the finished header is hung on it at the end. The
// widths are taken from the view once, here, so the view should have its size by now.
void TSRMeetViewController::setupFriendCir() {
    auto compose = std::make_shared<platform::ui::Button>(Rect(0, 0, 20, 20));
    compose->setAccessibilityIdentifier("composeButton");
    compose->setBackgroundImage(ImageQv::imageWithName("35-35_08"));
    compose->addTarget(this, &TSRMeetViewController::btnClick, platform::ui::ControlEvent::TouchUpInside);
    navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(compose));

    const double width = view()->bounds().width();
    const double b = view()->frame().width() / 4;
    // The buttons take the upper 100 points of the 120, and the separator fills the last one, at
    // 119. showEmptyListText reads this height back from topView_.
    topView_ = std::make_shared<platform::ui::View>(Rect(0, 0, width, 120));
    auto separator = std::make_shared<platform::ui::View>(Rect(0, 119, width, 1));
    separator->setBackgroundColor(platform::ui::Color::rgb255(203, 203, 203));
    topView_->addSubview(separator);

    const auto insets = listButtonInsets();
    const char* const titles[] = {"全网萨动", "好友萨动", "我的萨动", "与我相关"};
    std::shared_ptr<platform::ui::Button> buttons[4];
    for (int i = 0; i < 4; ++i) {
        auto button = std::make_shared<FeedListButton>(Rect(i * b, 0, b, 100));
        // Tags run from 100 to 103, so the first two equal kAllCircle and kFriendCircle.
        button->setTag(100 + i);
        button->setImage(ImageQv::imageWithName("meetBtn_" + std::to_string(i) + ".png"));
        button->setTitle(std::string(titles[i]));
        button->setTitleColor(platform::ui::Color::black());
        button->titleLabel()->setFont(platform::ui::Font::boldSystemFont(16));
        button->setImageEdgeInsets(insets.image);
        // In a view 320 wide b is 80, so a left value of -30 becomes -110. FeedListButton places
        // the title by the 85 alone.
        button->setTitleEdgeInsets({85, insets.builtTitleLeft - b, 0, 0});
        topView_->addSubview(button);
        buttons[i] = button;
    }
    allCirBtn_ = buttons[0];
    friendCidBtn_ = buttons[1];
    myCirBtn_ = buttons[2];
    aboutCirBtn_ = buttons[3];
    allCirBtn_->addTarget(this, &TSRMeetViewController::allCirBtnClick, platform::ui::ControlEvent::TouchUpInside);
    friendCidBtn_->addTarget(this, &TSRMeetViewController::friendCidBtnClick, platform::ui::ControlEvent::TouchUpInside);
    myCirBtn_->addTarget(this, &TSRMeetViewController::myCirBtnClick, platform::ui::ControlEvent::TouchUpInside);
    aboutCirBtn_->addTarget(this, &TSRMeetViewController::aboutCirBtnClick, platform::ui::ControlEvent::TouchUpInside);
    // Must follow the four assignments above, because it works through allCirBtn_ and
    // friendCidBtn_. The list chosen matches the initial cirState_.
    highlightListButton(kAllCircle);
    friendCirTableView_->setTableHeaderView(topView_);
}

// Changes the looks of the first two buttons and leaves cirState_ to the caller. Any value other
// than kAllCircle marks the followed users' button. The other two buttons open screens of their
// own and have no chosen state.
void TSRMeetViewController::highlightListButton(int listState) {
    const auto insets = listButtonInsets();
    const double b = view()->frame().width() / 4;
    const bool all = listState == kAllCircle;
    auto& on = all ? allCirBtn_ : friendCidBtn_;
    auto& off = all ? friendCidBtn_ : allCirBtn_;
    on->setImage(ImageQv::imageWithName(all ? "meetBtn_0_high" : "meetBtn_1_high"));
    on->setTitleEdgeInsets({85, insets.highlightedTitleLeft - b, 0, 0});
    off->setImage(ImageQv::imageWithName(all ? "meetBtn_1" : "meetBtn_0"));
    off->setTitleEdgeInsets({85, insets.unhighlightedTitleLeft - b, 0, 0});
}

// Keeps one frame per status in the same order, so a row number means the same status in
// statusFrames_ as in messageArray_.
void TSRMeetViewController::rebuildRows() {
    statusFrames_.clear();
    statusFrames_.reserve(messageArray_.size());
    for (const auto& status : messageArray_) {
        auto frame = std::make_shared<TSRStatusFrame>();
        frame->setMessageElement(status);
        statusFrames_.push_back(std::move(frame));
    }
}

// The frames have to be rebuilt before reloadData, because the table's row count, cells and
// heights come from them.
void TSRMeetViewController::showRows() {
    rebuildRows();
    friendCirTableView_->reloadData();
    showEmptyListText(messageArray_.empty());
}

// An empty list keeps the table, with its header's list buttons and its pull-down refresh, so
// that a status composed since can be pulled in: the empty-list text shows inside the list below
// the header (150 points below the list's top), and the list offers no paging footer.
void TSRMeetViewController::showEmptyListText(bool empty) {
    if (feedFooter_) feedFooter_->setHidden(empty);
    if (!empty) {
        if (noStatusView_) noStatusView_->setHidden(true);
        return;
    }
    // The view is made anew each time to fit the table's current size; without removing the old
    // one, repeated empty results would stack up texts.
    if (noStatusView_) noStatusView_->removeFromSuperview();
    const Rect table = friendCirTableView_->frame();
    const double top = topView_ ? topView_->frame().height() : 0;
    // Starts below the header so that it doesn't cover the list buttons. The clamp keeps the
    // height from going negative when the table is shorter than its header.
    noStatusView_ = std::make_shared<platform::ui::View>(Rect(0, top, table.width(), std::max(0.0, table.height() - top)));
    noStatusView_->setAccessibilityIdentifier("noStatusView");
    // The label's position is relative to noStatusView_: with the header 120 high it sits at 150 -
    // 120 = 30, which is 150 from the list's top.
    auto text = std::make_shared<platform::ui::Label>(
        Rect(0, kEmptyTextTop - top, platform::ui::Screen::main().bounds().width(), 50));
    text->setText("暂时还没动态,\n赶紧发条动态让大家来围观吧.");
    text->setNumberOfLines(0);
    text->setTextAlignment(platform::ui::TextAlignment::Center);
    text->setTextColor(platform::ui::Color::rgb255(192, 192, 192));
    noStatusView_->addSubview(text);
    friendCirTableView_->addSubview(noStatusView_);
}

// Shows the returned list straight away. It doesn't set cirState_, so listState should agree with
// it, or showListResult will drop the answer that follows. A value that is neither list reloads
// the rows from the present messageArray_.
void TSRMeetViewController::loadFriendCirDataWithRefreshDataFlag(bool refresh, int listState) {
    auto manager = TSRMeetDataManager::shareInstance();
    // The manager is one shared object, so this screen puts itself forward as delegate before
    // asking for a list.
    manager->setDelegate(this);
    if (listState == kAllCircle) {
        messageArray_ = manager->loadAllCircleOfFriendsMessageListWithLoadType("1", refresh);
    } else if (listState == kFriendCircle) {
        messageArray_ = manager->loadMyInterestedCircleOfFriendsMessageListWithLoadType("1", refresh);
    }
    showRows();
}

// Replaces messageArray_ without touching statusFrames_, so the table goes on with its old,
// consistent rows until showListResult rebuilds them.
void TSRMeetViewController::loadNewData() {
    auto manager = TSRMeetDataManager::shareInstance();
    manager->setDelegate(this);
    messageArray_ = cirState_ == kFriendCircle ? manager->loadMyInterestedCircleOfFriendsMessageListWithLoadType("1", true)
                                               : manager->loadAllCircleOfFriendsMessageListWithLoadType("1", true);
}

// Works like loadNewData but with load type "2"; here too the rows wait for the callback.
void TSRMeetViewController::loadMoreCirData() {
    auto manager = TSRMeetDataManager::shareInstance();
    manager->setDelegate(this);
    messageArray_ = cirState_ == kFriendCircle ? manager->loadMyInterestedCircleOfFriendsMessageListWithLoadType("2", true)
                                               : manager->loadAllCircleOfFriendsMessageListWithLoadType("2", true);
}

// Names exactly the four list callbacks this class implements. One implemented later has to be
// added here to be announced.
bool TSRMeetViewController::respondsTo(TSRMeetDataManagerDelegate::Method m) const {
    using M = TSRMeetDataManagerDelegate::Method;
    return m == M::LoadAllCircleOfFriendsMessageListFinishWithResult || m == M::LoadAllCircleOfFriendsMessageListFailed ||
           m == M::LoadMyInterestedCircleOfFriendsMessageListFinishWithResult ||
           m == M::LoadMyInterestedCircleOfFriendsMessageListFailed;
}

void TSRMeetViewController::showListResult(int listState, const MessageList& result) {
    // Both indicators stop before the check below, so that an answer that is dropped still ends
    // the refresh. For example, an answer for list 100 arriving when cirState_ is 101 stops them
    // and changes no rows.
    feedHeader_->endRefreshing();
    feedFooter_->endRefreshing();
    // A list that came back after the user switched to the other one is not shown.
    if (listState != cirState_) return;
    messageArray_ = result;
    showRows();
}

// Serves both lists and ends the refresh, leaving the rows on screen as they are.
void TSRMeetViewController::listFailed() {
    feedHeader_->endRefreshing();
    feedFooter_->endRefreshing();
}

// Passes the list this callback stands for, not cirState_; that is how showListResult recognises a
// late answer.
void TSRMeetViewController::loadAllCircleOfFriendsMessageListFinishWithResult(const MessageList& result) {
    showListResult(kAllCircle, result);
}

void TSRMeetViewController::loadAllCircleOfFriendsMessageListFailed() { listFailed(); }

void TSRMeetViewController::loadMyInterestedCircleOfFriendsMessageListFinishWithResult(const MessageList& result) {
    showListResult(kFriendCircle, result);
}

void TSRMeetViewController::loadMyInterestedCircleOfFriendsMessageListFailed() { listFailed(); }

// Shows what the manager returns at once, without waiting for the server's answer. It doesn't name
// a delegate, so it relies on one of the load methods above having done so.
void TSRMeetViewController::allCirBtnClick() {
    highlightListButton(kAllCircle);
    messageArray_ = TSRMeetDataManager::shareInstance()->loadAllCircleOfFriendsMessageListWithLoadType("1", true);
    // From here on answers for the followed users' list are dropped, and listMode() gives "4".
    cirState_ = kAllCircle;
    showRows();
}

void TSRMeetViewController::friendCidBtnClick() {
    highlightListButton(kFriendCircle);
    messageArray_ = TSRMeetDataManager::shareInstance()->loadMyInterestedCircleOfFriendsMessageListWithLoadType("1", true);
    // From here on answers for everyone's list are dropped, and listMode() gives "0".
    cirState_ = kFriendCircle;
    showRows();
}

// Opens the same kind of screen as iconTap, aimed at the signed-in user. cirState_ and the rows
// stay put, so coming back finds the list as it was.
void TSRMeetViewController::myCirBtnClick() {
    auto timeline = std::make_shared<appointTableViewController>();
    timeline->setTargetUserId(TSRSystemInfoTool::getUserId());
    timeline->setTitle("我的萨动");
    if (auto* nav = navigationController()) nav->pushViewController(timeline, true);
}

void TSRMeetViewController::aboutCirBtnClick() {
    auto aboutMe = std::make_shared<AboutMeTableViewController>();
    aboutMe->setTitle("与我相关");
    if (auto* nav = navigationController()) nav->pushViewController(aboutMe, true);
}

// Rows.

int TSRMeetViewController::tableViewNumberOfRowsInSection(platform::ui::TableView& table, int) {
    // Any table other than recommendView_ counts as the feed's, here and in the methods below.
    if (&table == recommendView_.get()) return static_cast<int>(statusFrameArray_.size());
    return static_cast<int>(statusFrames_.size());
}

std::shared_ptr<platform::ui::TableViewCell> TSRMeetViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& ip) {
    if (&table == recommendView_.get()) return recommendedCell(table, ip);
    auto cell = TSRStatusCell::cellWithTableView(table);
    cell->setDelegate(this);
    // The index is not checked: it relies on the row count coming from statusFrames_ as well.
    // Whoever changes that vector must reload the table right after, as showRows does.
    cell->setStatusFrame(statusFrames_[static_cast<std::size_t>(ip.row)]);
    // This turns off the highlight alone; a tap still opens the detail screen.
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
    return cell;
}

std::optional<double> TSRMeetViewController::tableViewHeightForRowAtIndexPath(platform::ui::TableView& table,
                                                                             const platform::ui::IndexPath& ip) {
    if (&table == recommendView_.get()) return 110;
    return statusFrames_[static_cast<std::size_t>(ip.row)]->cellHeight();
}

std::optional<double> TSRMeetViewController::tableViewEstimatedHeightForRowAtIndexPath(platform::ui::TableView& table,
                                                                                      const platform::ui::IndexPath& ip) {
    // Recommended users have a fixed height and need no estimate. A row past the end also gets
    // none, so this method tolerates a stale row number.
    if (&table == recommendView_.get() || ip.row >= static_cast<int>(statusFrames_.size())) return std::nullopt;
    return statusFrames_[static_cast<std::size_t>(ip.row)]->estimatedCellHeight();
}

void TSRMeetViewController::tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table,
                                                            const platform::ui::IndexPath& ip) {
    auto* nav = navigationController();
    if (!nav) return;
    if (&table == recommendView_.get()) {
        TSRNavigation::pushNameCard(*this, statusFrameArray_[static_cast<std::size_t>(ip.row)]);
        return;
    }
    auto detail = detailScreen(statusFrames_[static_cast<std::size_t>(ip.row)]->messageElement());
    detail->setDelegate(this);
    // The mode is fixed at the moment of the tap, "0" for the followed users' list and "4" for
    // everyone's, and tells the detail screen which list the status came from.
    detail->setMessageMode(listMode());
    nav->pushViewController(detail, true);
}

// Takes the id, name and picture from the cell as displayed, so the new screen can show them
// without a lookup. A missing id is passed on as an empty string.
void TSRMeetViewController::iconTap(TSRStatusCell& cell) {
    auto timeline = std::make_shared<appointTableViewController>();
    timeline->setTargetUserId(cell.userId().value_or(""));
    const std::string name = cell.nameLabel()->text();
    timeline->setUserNickName(name);
    timeline->setIconImg(cell.iconView()->image());
    if (cell.userId() == TSRSystemInfoTool::getUserId()) timeline->setTitle("我的萨动");
    else timeline->setTitle(name.empty() ? "匿名" : name);
    if (auto* nav = navigationController()) nav->pushViewController(timeline, true);
}

// The cell hands over the status itself, so no row number is involved and a list reloaded in the
// meantime can't lead to the wrong status.
void TSRMeetViewController::commentBtnClick(const std::shared_ptr<TSRCircleOfFriendMessageElement>& status) {
    if (auto* nav = navigationController()) nav->pushViewController(detailScreen(status), true);
}
