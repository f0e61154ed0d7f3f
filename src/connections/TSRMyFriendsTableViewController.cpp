/*
 * Lists the users of one relation, read from the store, and lets a row's button follow or unfollow
 * its user. The screen's title picks both the relation and the button's action. Taps go to
 * FollowOrder, whose outcomes come back through orderMovedOn to the same handlers as request
 * replies; on success these reread the store and reload the table. Button tags carry the row
 * number, which is looked up in userArr_ when the tap arrives. The title must be set before the
 * store is read or a button pressed.
 */
#include "connections/TSRMyFriendsTableViewController.h"

#include "core/Prompts.h"
#include "core/ReplyCode.h"
#include "core/TSRBaseHttpRequest.h"
#include "core/TSRNavigation.h"
#include "core/TSRSystemInfoTool.h"
#include "friends/FollowOrder.h"
#include "friends/TSRConnectionsTools.h"
#include "friends/TSRSaroletDao.h"

#include "platform/foundation/Json.h"
#include "platform/ui/Font.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasurer.h"

#include <cstdio>

using platform::ui::Color;
using platform::ui::ControlEvent;
using platform::ui::MessageBarStyle;
using platform::ui::Rect;

TSRMyFriendsTableViewController::TSRMyFriendsTableViewController()
    : TableViewController(platform::ui::TableViewStyle::Plain) {}

// The title decides the relation: "好友" gives "1", "粉丝" gives "3", and every other title, an empty
// one included, gives "2". Changing a title's wording therefore changes which users are read.
std::string TSRMyFriendsTableViewController::relationType() const {
    if (title() == "好友") return "1";
    if (title() == "粉丝") return "3";
    return "2";
}

void TSRMyFriendsTableViewController::viewDidLoad() {
    TableViewController::viewDidLoad();
    auto swipe = std::make_shared<platform::ui::SwipeGestureRecognizer>();
    swipe->setDirection(platform::ui::SwipeGestureRecognizer::Right);
    swipe->setDelegate(this);
    swipe->addTarget(this, &TSRMyFriendsTableViewController::backAction);
    view()->addGestureRecognizer(swipe);
    view()->setBackgroundColor(Color::white());
    tableView()->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
    tableView()->setAccessibilityIdentifier("friendsTableView");
    userRequest_ = std::make_shared<TSRUserProfileHttpRequest>();
    userRequest_->setDelegate(this);
    // A follow or unfollow settled elsewhere changed the store: the list shown follows it.
    std::weak_ptr<platform::ui::Responder> weak = weak_from_this();
    // Holds the screen weakly so that the observer neither keeps it alive nor calls it after it is
    // gone. A hidden screen skips the change, because viewWillAppear rereads the store when it
    // comes back.
    relationObserver_ = FollowOrder::observeRelationChanges([weak](const std::string&) {
        auto self = std::dynamic_pointer_cast<TSRMyFriendsTableViewController>(weak.lock());
        if (self && self->isVisible()) self->rereadUsers();
    });
}

void TSRMyFriendsTableViewController::viewWillAppear(bool animated) {
    TableViewController::viewWillAppear(animated);
    userRequest_->setDelegate(this);
    // The first appearance shows userArr_ as it already stands; later appearances reread the
    // store.
    if (isFirstEnter_) {
        isFirstEnter_ = false;
        return;
    }
    // Back from a name card (or any screen on top): what was followed or unfollowed there shows.
    rereadUsers();
}

void TSRMyFriendsTableViewController::viewWillDisappear(bool animated) {
    TableViewController::viewWillDisappear(animated);
    userRequest_->setDelegate({});
}

void TSRMyFriendsTableViewController::backAction() {
    if (auto* nav = navigationController()) nav->popViewController(true);
}

void TSRMyFriendsTableViewController::rereadUsers() {
    userArr_ = TSRSaroletDao::getAllFriendsWithRelationType(relationType());
    tableView()->reloadData();
}

std::shared_ptr<TSRUserElement> TSRMyFriendsTableViewController::userAtRow(int row) const {
    // A button keeps its row number while the list can shrink, so a row out of range gives null;
    // the tap handlers then do nothing.
    if (row < 0 || row >= static_cast<int>(userArr_.size())) return nullptr;
    return userArr_[static_cast<std::size_t>(row)];
}

// Rows -------------------------------------------------------------------------------------------

int TSRMyFriendsTableViewController::tableViewNumberOfRowsInSection(platform::ui::TableView&, int) {
    return static_cast<int>(userArr_.size());
}

std::shared_ptr<platform::ui::TableViewCell> TSRMyFriendsTableViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) {
    const int r = indexPath.row;
    char identifier[32];
    // The row number in the identifier ties a cell to one row, so the tags set below stay right
    // when it is reused.
    std::snprintf(identifier, sizeof identifier, "Cell-%d", r);
    // Each row index keeps its own cell, action button included; only the user changes.
    if (auto reused =
            std::dynamic_pointer_cast<TSRMyFriendsCell>(table.dequeueReusableCellWithIdentifier(identifier))) {
        reused->setUser(userAtRow(r));
        return reused;
    }
    auto cell = std::make_shared<TSRMyFriendsCell>(platform::ui::TableViewCellStyle::Default, identifier);
    cell->setUser(userAtRow(r));
    const double w = platform::ui::Screen::main().bounds().width();

    auto action = std::make_shared<platform::ui::Button>();
    action->setTitle(attentionTitle_);
    action->setTitleColor(Color::white());
    action->titleLabel()->setFont(platform::ui::Font::systemFont(14));
    action->setBackgroundColor(Color::rgb(1.0, 0.4035, 0));
    action->layer()->setCornerRadius(3);
    // kActionTagBase is added here and subtracted again in attentionClicked, so row 4 is tagged
    // base + 4 and read back as 4. The avatar's tag below carries the bare row instead.
    action->setTag(kActionTagBase + r);
    const double width = platform::ui::measureText(attentionTitle_, cell->userNickNameLabel()->font(), {100, 25}).width;
    action->setFrame(Rect(w - 75, 30, width, 25));
    action->addTarget(this, &TSRMyFriendsTableViewController::attentionClicked, ControlEvent::TouchUpInside);
    action->setAccessibilityIdentifier("attentionBtn");
    cell->setAttentionBtn(action);
    cell->contentView()->addSubview(action);

    cell->headImg()->setTag(r);
    cell->headImg()->addTarget(this, &TSRMyFriendsTableViewController::nameCardClicked, ControlEvent::TouchUpInside);

    auto line = std::make_shared<platform::ui::View>(Rect(0, 89, w, 1));
    line->setBackgroundColor(Color::rgb(0.9098, 0.9133, 0.9098));
    cell->contentView()->addSubview(line);
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
    return cell;
}

// Actions ----------------------------------------------------------------------------------------

void TSRMyFriendsTableViewController::attentionClicked(platform::ui::Button& sender) {
    auto user = userAtRow(sender.tag() - kActionTagBase);
    if (!user) return;
    // A fan is followed at once, without a prompt; on the other lists the button means unfollow,
    // which is confirmed first.
    if (title() == "粉丝") {
        FollowOrder::press({.kind = FollowOrder::Kind::Follow, .target = user, .watcher = this, .settled = {}});
        return;
    }
    // Keeps the user rather than the row: the list may be reread while the alert is open, and the
    // row could then belong to somebody else.
    pendingUnfollow_ = user;
    platform::ui::AlertView::create("提示", "确定取消对此用户的关注吗?", this, std::string("取消"), {"确定"})->show();
}

void TSRMyFriendsTableViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView&, int buttonIndex) {
    // Index 1 is the confirming button; any other index leaves the follow in place.
    if (buttonIndex != 1 || !pendingUnfollow_) return;
    FollowOrder::press(
        {.kind = FollowOrder::Kind::Unfollow, .target = pendingUnfollow_, .watcher = this, .settled = {}});
}

void TSRMyFriendsTableViewController::nameCardClicked(platform::ui::Button& sender) {
    if (auto user = userAtRow(sender.tag())) TSRNavigation::pushNameCard(*this, user);
}

// Replies ----------------------------------------------------------------------------------------

bool TSRMyFriendsTableViewController::respondsTo(TSRUserProfileHttpRequestDelegate::Method m) const {
    using M = TSRUserProfileHttpRequestDelegate::Method;
    return m == M::FollowWithResultBody || m == M::FollowFailed || m == M::CancelFollowWithResultBody ||
           m == M::CancelFollowFailed;
}

void TSRMyFriendsTableViewController::followWithResultBody(const nlohmann::json& body, const std::string&) {
    // Codes other than "0", "1" and "2" show nothing and leave the list as it is.
    const auto code = replyCode(body);
    if (code == "0") {
        followedBack();
    } else if (code == "1") {
        Prompts::bar("目标用户不存在");
    } else if (code == "2") {
        Prompts::bar("此用户已经关注");
    }
}

void TSRMyFriendsTableViewController::cancelFollowWithResultBody(const nlohmann::json& body) {
    const auto code = replyCode(body);
    // Success shows no message, only the reread list.
    if (code == "0") rereadUsers();
    else if (code == "1") Prompts::bar("目标用户不存在");
}

void TSRMyFriendsTableViewController::cancelFollowFailed() { Prompts::bar("取消关注失败"); }

// Reads relation "3" outright because this screen offers the follow action only on the fans list.
// Shared by a reply with code "0" and by an order found to be carried out.
void TSRMyFriendsTableViewController::followedBack() {
    Prompts::bar("恭喜", "关注成功", MessageBarStyle::Success);
    // The follow turned the fan into a friend in the store: the fans list loses the row.
    userArr_ = TSRSaroletDao::getAllFriendsWithRelationType(std::string("3"));
    tableView()->reloadData();
}

// Depends on visibility alone, not on which user or list the order concerns.
bool TSRMyFriendsTableViewController::showsOrder(const UnsettledOrder&) const { return isVisible(); }

void TSRMyFriendsTableViewController::orderMovedOn(UnsettledOrder& order) {
    if (FollowOrder::kindOf(order) == FollowOrder::Kind::Follow) {
        // The id is copied into the lambda so that it does not depend on the order still existing
        // when the lambda runs.
        const std::string userId = FollowOrder::targetUserId(order);
        FollowOrder::moveOn(order, {.answered = [this, userId](const nlohmann::json& body) { followWithResultBody(body, userId); },
                                    .carriedOut = [this] { followedBack(); },
                                    // A follow that cannot have gone through says nothing here (one not found yet is said in
                                    // its own words).
                                    .failed = {}});
        return;
    }
    // Unlike a follow, a failed unfollow is reported, with the same message as a failed request.
    FollowOrder::moveOn(order, {.answered = [this](const nlohmann::json& body) { cancelFollowWithResultBody(body); },
                                .carriedOut = [this] { rereadUsers(); },
                                .failed = [this] { cancelFollowFailed(); }});
}
