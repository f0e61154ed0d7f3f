/*
 * Fills a table of recent visitors one page at a time. Pulling the footer sends a request whose
 * cursor is the visit time of the last visitor held; the answer is parsed into user elements and
 * appended to recentlyArr_, and the table is reloaded. The VIP state limits how many rows are
 * shown, not what is held or requested. viewDidLoad must run first, since the appear and disappear
 * handlers use the request and footer it creates; they also attach and detach this screen as the
 * request's delegate.
 */
#include "connections/TSRLatelyVisitorTableViewController.h"

#include "connections/TSRVisitLatelyCell.h"
#include "core/Prompts.h"
#include "core/RemoteImageShowing.h"
#include "core/ReplyCode.h"
#include "core/TSRBaseHttpRequest.h"
#include "core/TSRNavigation.h"
#include "core/TSRSystemInfoTool.h"
#include "core/TSRTimeTools.h"
#include "friends/TSRConnectionsTools.h"

#include "platform/foundation/Json.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/Image.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <cstdio>

using platform::ui::MessageBarStyle;

namespace {

constexpr const char* kVisitorsPageName = "TSRLatelyViewController";

}  // namespace

TSRLatelyVisitorTableViewController::UserList TSRLatelyVisitorTableViewController::visitorsFromBody(
    const nlohmann::json& body) {
    UserList visitors;
    for (const auto& entry : platform::json::array(body, "recentVisitorList")) {
        auto user = std::make_shared<TSRUserElement>();
        user->userId = platform::json::text(entry, "userId");
        user->userAvatar = platform::json::text(entry, "userAvatar");
        user->userNickName = platform::json::text(entry, "userNickName");
        user->visitTime = platform::json::text(entry, "visitTime");
        user->userVIPState = platform::json::text(entry, "vipState");
        visitors.push_back(std::move(user));
    }
    return visitors;
}

int TSRLatelyVisitorTableViewController::shownVisitorCount(std::size_t held, const std::string& vipState) {
    // FIXME: the server sends every visitor whatever the user's VIP state, and that state is
    // read from the device's own store; the cap is a display rule only. The server must limit
    // the list for members without VIP.
    const int count = static_cast<int>(held);
    // Only the exact state "0" is capped. With a cap of 5, state "0" gives 5 rows for 12 held and
    // 3 rows for 3 held, while state "1" gives 12 for 12.
    return vipState == "0" && count > kNonVipRows ? kNonVipRows : count;
}

std::string TSRLatelyVisitorTableViewController::visitTimeText(const std::optional<std::string>& visitTime) {
    return TSRTimeTools::getChineseFullDateAndTimeStrFromTimeStampStr(visitTime.value_or(""));
}

std::string TSRLatelyVisitorTableViewController::getMinVisiteTimeInDataSource() const {
    // Reads the last visitor held, not the last one shown: with 20 held and 5 shown the cursor
    // comes from the twentieth, so paging goes on past the rows in view. A missing visit time
    // yields "", the same cursor as an empty list.
    return recentlyArr_.empty() ? std::string() : recentlyArr_.back()->visitTime.value_or("");
}

// Screen -----------------------------------------------------------------------------------------

void TSRLatelyVisitorTableViewController::viewDidLoad() {
    TableViewController::viewDidLoad();
    setTitle("最近来访");
    // The request must exist and the list be empty before setupRefresh, because the footer's
    // callback uses both: it sends through meRequest_ and takes its cursor from recentlyArr_, ""
    // for the first page.
    meRequest_ = std::make_shared<TSRMeHttpRequest>();
    meRequest_->setDelegate(this);
    recentlyArr_.clear();
    setupRefresh();
    auto swipe = std::make_shared<platform::ui::SwipeGestureRecognizer>();
    swipe->setDirection(platform::ui::SwipeGestureRecognizer::Right);
    swipe->setDelegate(this);
    swipe->addTarget(this, &TSRLatelyVisitorTableViewController::backAction);
    view()->addGestureRecognizer(swipe);
    tableView()->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
    tableView()->setAccessibilityIdentifier("visitorsTableView");
}

void TSRLatelyVisitorTableViewController::viewWillAppear(bool animated) {
    TableViewController::viewWillAppear(animated);
    platform::services::AnalyticsClient::shared().beginPage(kVisitorsPageName);
    // viewWillDisappear cleared the delegate and may have led to a new request object, so it is
    // set again on whichever one is current, before the paging helper is told and could start a
    // load.
    meRequest_->setDelegate(this);
    coveredPaging_.listWillShow(*footer_);
}

void TSRLatelyVisitorTableViewController::viewWillDisappear(bool animated) {
    TableViewController::viewWillDisappear(animated);
    platform::services::AnalyticsClient::shared().endPage(kVisitorsPageName);
    // Cleared before the helper gets its callback, which replaces meRequest_: in the other order
    // the new object could be the one cleared, while the old one still named this screen as its
    // delegate.
    meRequest_->setDelegate({});
    coveredPaging_.listWillBeCovered(*footer_, [this] { meRequest_ = std::make_shared<TSRMeHttpRequest>(); });
}

void TSRLatelyVisitorTableViewController::backAction() {
    if (auto* nav = navigationController()) nav->popViewController(true);
}

void TSRLatelyVisitorTableViewController::setupRefresh() {
    footer_ = platform::ui::RefreshFooter::attach(*tableView(), [this] { footerRereshing(); });
    footer_->beginRefreshing();
}

void TSRLatelyVisitorTableViewController::footerRereshing() {
    meRequest_->loadRecentAccessFriendListWithUserId(TSRSystemInfoTool::getUserId(), getMinVisiteTimeInDataSource());
}

// Replies ----------------------------------------------------------------------------------------

bool TSRLatelyVisitorTableViewController::respondsTo(TSRMeHttpRequestDelegate::Method m) const {
    using M = TSRMeHttpRequestDelegate::Method;
    return m == M::LoadRecentAccessFriendListWithResultBody || m == M::LoadRecentAccessFriendListFailed;
}

void TSRLatelyVisitorTableViewController::loadRecentAccessFriendListWithResultBody(const nlohmann::json& body) {
    // A refused page stops the footer too: left loading, it would take no pull again.
    footer_->endRefreshing();
    if (!replySucceeded(body)) {
        Prompts::bar("加载数据失败!");
        return;
    }
    // Appending keeps earlier rows at their index, on which the cell reuse by row number depends.
    // Inserting or sorting here would leave cached cells showing another visitor.
    for (auto& visitor : visitorsFromBody(body)) recentlyArr_.push_back(std::move(visitor));
    platform::services::AnalyticsClient::shared().event("tsr_me_loadRecentAccessFriendList");
    // Tests the whole list rather than the page just received, so an empty later page adds nothing
    // and shows no message.
    if (recentlyArr_.empty()) Prompts::bar("暂无人访问您,要加油了哦 亲!");
    tableView()->reloadData();
}

void TSRLatelyVisitorTableViewController::loadRecentAccessFriendListFailed() {
    footer_->endRefreshing();
    Prompts::bar("网络不是很好!");
}

// Rows -------------------------------------------------------------------------------------------

int TSRLatelyVisitorTableViewController::tableViewNumberOfRowsInSection(platform::ui::TableView&, int) {
    return shownVisitorCount(recentlyArr_.size(), TSRSystemInfoTool::getUserVIPState());
}

std::optional<double> TSRLatelyVisitorTableViewController::tableViewHeightForRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath&) {
    return TSRVisitLatelyCell::kRowHeight;
}

std::shared_ptr<platform::ui::TableViewCell> TSRLatelyVisitorTableViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) {
    char identifier[32];
    // The identifier is unique to the row, so a cell filled for row 3 comes back only as "cell3".
    // The longest 32-bit int takes 11 characters, so with "cell" and the terminator 16 of the 32
    // bytes suffice.
    std::snprintf(identifier, sizeof identifier, "cell%d", indexPath.row);
    // Rows are only ever appended, so a row index keeps its visitor and the cell made for it.
    if (auto reused = table.dequeueReusableCellWithIdentifier(identifier)) return reused;
    auto cell = std::make_shared<TSRVisitLatelyCell>(platform::ui::TableViewCellStyle::Default, identifier);
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
    const auto& visitor = *recentlyArr_.at(static_cast<std::size_t>(indexPath.row));
    RemoteImageShowing::showInImageView(*cell->headImg(), visitor.userAvatar, TSRSystemInfoTool::getUserAvatarImage());
    cell->headImg()->setAccessibilityIdentifier("visitorAvatar" + std::to_string(indexPath.row));
    cell->userNickNameLabel()->setText(visitor.userNickName.value_or(""));
    const auto vip = TSRConnectionsTools::vipCoverIconName(visitor.userVIPState);
    cell->vipFlagImage()->setImage(vip ? platform::ui::Image::named(*vip) : nullptr);
    cell->timeLabel()->setText(visitTimeText(visitor.visitTime));
    const double w = platform::ui::Screen::main().bounds().width();
    auto line = std::make_shared<platform::ui::View>(platform::ui::Rect(0, 64, w, 1));
    line->setBackgroundColor(TSRConnectionsTools::lineColor());
    cell->contentView()->addSubview(line);
    return cell;
}

void TSRLatelyVisitorTableViewController::tableViewDidSelectRowAtIndexPath(platform::ui::TableView&,
                                                                           const platform::ui::IndexPath& indexPath) {
    // The bound is the number held, since the index goes into recentlyArr_; the number of rows
    // shown can be smaller.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(recentlyArr_.size())) return;
    const auto& visitor = recentlyArr_[static_cast<std::size_t>(indexPath.row)];
    // A visitor without an id compares unequal to the user's id and so opens the ordinary name
    // card.
    const bool own = visitor->userId == TSRSystemInfoTool::getUserId();
    TSRNavigation::pushUserScreen(
        *this, own ? TSRNavigation::UserScreen::OwnNameCard : TSRNavigation::UserScreen::NameCard, visitor);
}
