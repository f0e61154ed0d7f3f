/*
 * Shows one user's statuses in a table under a cover that stretches when pulled, with a compose
 * button on the user's own timeline and follow, garden and chat buttons on another's. Loading
 * shows at once the list the data manager returns, and a result delivered later through the
 * delegate replaces it. Both go through showList, which keeps messages and row layouts in step for
 * the table's callbacks. The manager's delegate slot is taken on appearing and given up on
 * disappearing. A follow press goes out as an order whose outcome comes back to orderMovedOn and
 * ends in a message bar.
 */
#include "feed/interaction/appointTableViewController.h"

#include "core/Prompts.h"
#include "core/ReplyCode.h"
#include "feed/interaction/ComposeViewController.h"
#include "feed/interaction/LumoAssetsPickerController.h"
#include "feed/interaction/TSRAppointStatusViewController.h"
#include "feed/interaction/appointCirCell.h"
#include "feed/meet/FeedMessages.h"
#include "feed/meet/TSRMeetDataManager.h"
#include "friends/FollowOrder.h"

#include "core/ImageQv.h"
#include "core/TSRNavigation.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RoundButtonMenu.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>

using platform::ui::Rect;

namespace {

const platform::ui::Color kTimelineButtonBorder = platform::ui::Color::rgb(1.0, 102.9 / 255, 0.0);

// Gives the three header buttons one look. Clipping cuts the image to the rounded corners; the
// caller adds the target and the superview.
std::shared_ptr<platform::ui::Button> timelineButton(const Rect& frame, const char* image, const char* pressed,
                                                     const char* id) {
    auto b = std::make_shared<platform::ui::Button>(frame);
    b->setAccessibilityIdentifier(id);
    b->setImage(ImageQv::imageWithName(image));
    b->setImage(ImageQv::imageWithName(pressed), platform::ui::ControlState::Highlighted);
    b->layer()->setBorderWidth(1);
    b->layer()->setBorderColor(kTimelineButtonBorder);
    b->layer()->setCornerRadius(4);
    b->setClipsToBounds(true);
    return b;
}

}  // namespace

// Stretching adds the same number of points to width and height, which changes the frame's
// proportions; aspect fill keeps the picture undistorted and clipping cuts off what overhangs.
TimelineCoverView::TimelineCoverView(const Rect& frame) : ImageView(frame) {
    setAccessibilityIdentifier("timelineCover");
    setContentMode(platform::ui::ContentMode::ScaleAspectFill);
    setClipsToBounds(true);
}

// Keeps the cover's top at the visible edge while the table is pulled down, widening it equally on
// both sides. The previous pull is read back from the frame as -2x and taken off the width, so
// widths don't add up over repeated calls. From 320 wide, an offset of -40 gives x -20 and width
// 360; then -10 gives 360 + (10 - 40) = 330, and 0 returns it to 320. Setting x elsewhere would
// upset this sum.
void TimelineCoverView::scrollViewDidScroll(double offsetY) {
    const double pull = std::max(0.0, -offsetY);
    setFrame(Rect(-pull / 2, -pull, frame().width() + (pull - std::max(0.0, -frame().x() * 2)), kHeight + pull));
}

// Decides the compose button, the header's height and buttons, and where the avatar and name come
// from. targetUserId_ must therefore be set before the view loads.
bool appointTableViewController::isOwnTimeline() const { return targetUserId_ == TSRSystemInfoTool::getUserId(); }

void appointTableViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    const Rect screen = platform::ui::Screen::main().bounds();
    tableView_ = std::make_shared<platform::ui::TableView>(Rect(0, 0, screen.width(), view()->bounds().height()));
    tableView_->setAccessibilityIdentifier("timelineTable");
    tableView_->setAutoresizingMask(platform::ui::Autoresizing::FlexibleHeight);
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    view()->addSubview(tableView_);

    TSRMeetDataManager::shareInstance()->setDelegate(this);
    // A status found gone (its detail, opened from here) leaves the timeline.
    statusGoneObserver_ = FeedMessages::dropGoneStatuses(messageArray_, [this] { showList(messageArray_); });
    // Can run before the header exists, because showList touches only the table and the row data.
    loadList();
    view()->setBackgroundColor(platform::ui::Color::white());
    if (isOwnTimeline()) {
        auto compose = std::make_shared<platform::ui::Button>(Rect(0, 0, 20, 20));
        compose->setAccessibilityIdentifier("timelineComposeButton");
        compose->setBackgroundImage(ImageQv::imageWithName("35-35_08"));
        compose->addTarget(this, &appointTableViewController::btnClick, platform::ui::ControlEvent::TouchUpInside);
        navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(compose));
    }
    tableView_->setSeparatorColor(platform::ui::Color::rgb(232 / 255.0, 232 / 255.0, 232 / 255.0));
    setupTopView();
    tableView_->setTableFooterView(std::make_shared<platform::ui::View>());
}

// Takes the delegate slot again, since viewDidDisappear gave it up, and reloads so that changes
// made on a screen opened from here show on return.
void appointTableViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    TSRMeetDataManager::shareInstance()->setDelegate(this);
    userProfileHttpRequest_ = std::make_shared<TSRUserProfileHttpRequest>();
    userProfileHttpRequest_->setDelegate(this);
    loadList();
}

void appointTableViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    // Conditional, because the next screen may already have put itself in the slot by the time
    // this one has disappeared.
    TSRMeetDataManager::shareInstance()->clearDelegateIfItIs(this);
}

void appointTableViewController::loadList() {
    showList(TSRMeetDataManager::shareInstance()->loadCircleOfFriendsMessageListWithLoadType("1", targetUserId_, true));
}

// Takes the list by value, so a caller may pass messageArray_ itself: the copy is made before the
// member is overwritten. Row i of statusFrames_ always belongs to messageArray_[i], and the table
// callbacks rely on that, so change the two together and reload only afterwards.
void appointTableViewController::showList(MessageList list) {
    messageArray_ = std::move(list);
    // Null for an empty list; buttonUser() tests this to choose its source.
    messageElement_ = messageArray_.empty() ? nullptr : messageArray_.back();
    statusFrames_.clear();
    for (const auto& s : messageArray_) {
        auto f = std::make_shared<TSRAppointStatusFrame>();
        f->setMessageElement(s);
        statusFrames_.push_back(f);
    }
    tableView_->reloadData();
}

// Builds the whole header before handing it to the table. It must have run before a list result is
// delivered, because that handler writes to loveNumberLabel_ without a check.
void appointTableViewController::setupTopView() {
    const double w = platform::ui::Screen::main().bounds().width();
    const bool own = isOwnTimeline();
    // Another user's header is 40 points taller to hold the button row, which starts 50 below the
    // cover and is 30 high, leaving 10 beneath it.
    tableheadView_ = std::make_shared<platform::ui::View>(Rect(0, 0, w, kCoverHeight + (own ? 50 : 90)));
    tableheadView_->setBackgroundColor(platform::ui::Color::white());

    pathCover_ = std::make_shared<TimelineCoverView>(Rect(0, 0, view()->frame().width(), kCoverHeight));
    pathCover_->setImage(ImageQv::imageWithName("sarolet_namecard_headerBg.png"));
    tableheadView_->addSubview(pathCover_);

    auto badge = std::make_shared<platform::ui::Button>(Rect(w - 59, 115, 49, 17));
    badge->setBackgroundImage(ImageQv::imageWithName("sarolet_nameCard_praisebackground.png"));
    auto heart = std::make_shared<platform::ui::ImageView>(Rect(4, 2, 12, 12));
    heart->setImage(ImageQv::imageWithName("sarolet_namecard_loveTitleImage"));
    badge->addSubview(heart);
    loveNumberLabel_ = std::make_shared<platform::ui::Label>(Rect(18, 2, 32, 12));
    loveNumberLabel_->setAccessibilityIdentifier("timelineLove");
    loveNumberLabel_->setFont(platform::ui::Font::systemFont(12));
    loveNumberLabel_->setTextColor(platform::ui::Color::white());
    loveNumberLabel_->setBackgroundColor(platform::ui::Color::clear());
    loveNumberLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
    badge->addSubview(loveNumberLabel_);
    tableheadView_->addSubview(badge);

    if (!own) {
        // Three buttons 90 wide share the width with four equal gaps. At 320 points the gap is
        // 12.5, so they start at 12.5, 115 and 217.5, and the last ends at 307.5.
        const double g = (w - 270) / 4;
        const double y = kCoverHeight + 50;
        attentionBtn_ = timelineButton(Rect(g, y, 90, 30), "meet_friendCircle_attention",
                                       "meet_friendCircle_attentionselected", "timelineFollow");
        attentionBtn_->addTarget(this, &appointTableViewController::attentionClickEvent,
                                 platform::ui::ControlEvent::TouchUpInside);
        enterGardenBtn_ = timelineButton(Rect(2 * g + 90, y, 90, 30), "meet_friendCircle_enterGarden",
                                         "meet_friendCircle_enterGardenSelected", "timelineOrchard");
        enterGardenBtn_->addTarget(this, &appointTableViewController::enterGardenClickEvent,
                                   platform::ui::ControlEvent::TouchUpInside);
        directMessagesBtn_ = timelineButton(Rect(3 * g + 180, y, 90, 30), "meet_friendCircle_chat",
                                            "meet_friendCircle_chatSelected", "timelineChat");
        directMessagesBtn_->addTarget(this, &appointTableViewController::directMessagesClickEvent,
                                      platform::ui::ControlEvent::TouchUpInside);
        for (const auto& b : {attentionBtn_, enterGardenBtn_, directMessagesBtn_}) tableheadView_->addSubview(b);
    }

    // About 49 of the avatar's 80 points lie over the cover and 31 hang below it, clear of the
    // button row. It is added after the cover so that it is drawn on top.
    iconBtn_ = std::make_shared<platform::ui::ImageView>(Rect(15, kCoverHeight - 80 * 0.618, 80, 80));
    iconBtn_->layer()->setCornerRadius(13);
    iconBtn_->layer()->setBorderColor(platform::ui::Color::white());
    iconBtn_->layer()->setBorderWidth(1.7);
    iconBtn_->setClipsToBounds(true);
    iconBtn_->setAccessibilityIdentifier("timelineAvatar");
    iconBtn_->setImage(own ? TSRSystemInfoTool::getUserAvatarImage() : iconImg_);
    tableheadView_->addSubview(iconBtn_);

    const Rect icon = iconBtn_->frame();
    // Placed from the avatar's frame: about 58 points below its top, which puts the name roughly 9
    // points under the cover's lower edge.
    nicknameLabel_ = std::make_shared<platform::ui::Label>(Rect(icon.maxX() + 10, icon.y() + 80 / 1.5 + 5, w - 80 - 40, 20));
    nicknameLabel_->setFont(platform::ui::Font::systemFont(15));
    nicknameLabel_->setTextColor(platform::ui::Color::rgb(83 / 255.0, 83 / 255.0, 83 / 255.0));
    nicknameLabel_->setTextAlignment(platform::ui::TextAlignment::Left);
    if (own) {
        nicknameLabel_->setText(TSRSystemInfoTool::getUserNickName() + "(" + TSRSystemInfoTool::getUserId() + ")");
    } else {
        const std::string name = userNickName_.value_or("");
        nicknameLabel_->setText((name.empty() ? std::string("匿名") : name) + "(" + targetUserId_ + ")");
    }
    tableheadView_->addSubview(nicknameLabel_);
    tableView_->setTableHeaderView(tableheadView_);
}

// The list.

bool appointTableViewController::respondsTo(TSRMeetDataManagerDelegate::Method m) const {
    return m == TSRMeetDataManagerDelegate::Method::LoadCircleOfFriendsMessageListFinishWithResult ||
           m == TSRMeetDataManagerDelegate::Method::LoadCircleOfFriendsMessageListFailed;
}

// An absent love value is shown as "0". The empty notice follows the result: rows take it away,
// and no rows put up a new one.
void appointTableViewController::loadCircleOfFriendsMessageListFinishWithResult(
    const MessageList& result, const std::optional<std::string>& loveValue) {
    loveValueStr_ = loveValue;
    loveNumberLabel_->setText(!loveValue || *loveValue == "0" ? "0" : *loveValue);
    showList(result);
    if (!messageArray_.empty()) {
        if (noStatusView_) noStatusView_->removeFromSuperview();
        return;
    }
    const double w = platform::ui::Screen::main().bounds().width();
    // The old notice goes first, or repeated empty results would stack one upon another.
    if (noStatusView_) noStatusView_->removeFromSuperview();
    noStatusView_ = std::make_shared<platform::ui::View>(Rect(0, 250, w, view()->frame().height() - 250));
    auto text = std::make_shared<platform::ui::Label>(Rect(0, 30, w, 50));
    text->setText(kEmptyText);
    text->setNumberOfLines(0);
    text->setTextAlignment(platform::ui::TextAlignment::Center);
    text->setTextColor(platform::ui::Color::rgb(192 / 255.0, 192 / 255.0, 192 / 255.0));
    noStatusView_->addSubview(text);
    tableView_->setTableFooterView(std::make_shared<platform::ui::View>());
    // Added to the table itself, so the notice scrolls with the content, starting 250 points down.
    tableView_->addSubview(noStatusView_);
}

// A failed load leaves the rows already shown by loadList in place.
void appointTableViewController::loadCircleOfFriendsMessageListFailed() {}

// Another user's buttons.

void appointTableViewController::attentionClickEvent(platform::ui::Button&) {
    auto target = std::make_shared<TSRUserElement>();
    target->userId = targetUserId_;
    FollowOrder::press({.kind = FollowOrder::Kind::Follow, .target = target, .watcher = this, .settled = {}});
}

bool appointTableViewController::respondsTo(TSRUserProfileHttpRequestDelegate::Method) const { return false; }

bool appointTableViewController::showsOrder(const UnsettledOrder&) const { return isVisible(); }

// Orders of the cover scope have their own wording and must leave here early, or their outcome
// would be announced as that of a follow. For the others, a reply body goes to
// followWithResultBody and a failure to followFailed.
void appointTableViewController::orderMovedOn(UnsettledOrder& order) {
    if (order.course().scope == FeedOrders::kCoverScope) {
        FeedOrders::sayCoverChanged(order);
        return;
    }
    FollowOrder::moveOnSaying(
        order, [this](const nlohmann::json& body, const std::string& userId) { followWithResultBody(body, userId); },
        [this] { followFailed(); });
}

// Only code "0" counts as success. Codes "1" and "2" have their own texts, and any other code
// falls to the general failure message.
void appointTableViewController::followWithResultBody(const nlohmann::json& body, const std::string&) {
    const auto code = replyCode(body);
    if (code == "0") Prompts::bar("关注成功", platform::ui::MessageBarStyle::Success);
    else if (code == "1") Prompts::bar("关注的用户不存在");
    else if (code == "2") Prompts::bar("您已经关注了该用户，不能重复关注");
    else Prompts::bar("关注失败");
}

void appointTableViewController::followFailed() { Prompts::bar("关注失败，请检查网络"); }

// Prefers the author of the last listed message, and with an empty list falls back to the id and
// name this screen holds plus the configured default avatar. Each call makes a new element, so a
// caller can change it without touching the message.
std::shared_ptr<TSRUserElement> appointTableViewController::buttonUser() const {
    auto user = std::make_shared<TSRUserElement>();
    if (messageElement_) {
        user->userId = messageElement_->userId;
        user->userNickName = messageElement_->userNickName;
        user->userAvatar = messageElement_->userAvatar;
    } else {
        user->userId = targetUserId_;
        user->userNickName = userNickName_;
        user->userAvatar = platform::settings::string("site.noAvatarUrl");
    }
    return user;
}

void appointTableViewController::enterGardenClickEvent(platform::ui::Button&) {
    TSRNavigation::pushUserScreen(*this, TSRNavigation::UserScreen::FriendsGarden, buttonUser());
}

void appointTableViewController::directMessagesClickEvent(platform::ui::Button&) {
    auto user = buttonUser();
    if (user->userNickName.value_or("").empty()) user->userNickName = "匿名";
    TSRNavigation::pushChat(*this, user->userId.value_or(""), false, user);
}

// The table.

int appointTableViewController::tableViewNumberOfRowsInSection(platform::ui::TableView&, int) {
    return static_cast<int>(statusFrames_.size());
}

// The row indexes statusFrames_ unchecked, so it must stem from the current row count; showList's
// reload keeps the table to that.
std::shared_ptr<platform::ui::TableViewCell> appointTableViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& ip) {
    auto cell = appointCirCell::cellWithTableView(table);
    cell->setStatusFrame(statusFrames_[static_cast<std::size_t>(ip.row)]);
    return cell;
}

std::optional<double> appointTableViewController::tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                                                  const platform::ui::IndexPath& ip) {
    // Taken from the same layout object that the cell places its subviews by, so height and
    // content agree.
    return statusFrames_[static_cast<std::size_t>(ip.row)]->cellHeight();
}

void appointTableViewController::tableViewDidSelectRowAtIndexPath(platform::ui::TableView&,
                                                                  const platform::ui::IndexPath& ip) {
    auto detail = std::make_shared<TSRAppointStatusViewController>();
    detail->setTitle("详情");
    detail->setMessageMode(std::string("1"));
    // Indexes messageArray_ by a row counted from statusFrames_, which works because showList
    // fills both in the same order.
    detail->setMessageElement(messageArray_[static_cast<std::size_t>(ip.row)]);
    if (auto* nav = navigationController()) nav->pushViewController(detail, true);
}

void appointTableViewController::scrollViewDidScroll(platform::ui::ScrollView& scrollView) {
    // The table's delegate is set before setupTopView makes the cover, so a scroll may arrive
    // while there is none.
    if (pathCover_) pathCover_->scrollViewDidScroll(scrollView.contentOffset().y);
}
