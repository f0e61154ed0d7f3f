/*
 * Builds the table, the empty-list label and the paging footer, then leaves the choice of request
 * to a subclass. The footer's action calls footerRereshing, the subclass sends a request through
 * meetHttpRequest(), and its answer comes back through takePage or pageFailed. Both work on
 * dataSource_, whose order is the row order and which the row methods index directly, so a change
 * to it has to be followed by a reload of the table. Follows take a separate path through
 * FollowOrder and report back through orderMovedOn.
 */
#include "connections/TSRConnectionsListViewController.h"

#include "core/Prompts.h"
#include "core/ReplyCode.h"
#include "core/TSRBaseHttpRequest.h"
#include "core/TSRNavigation.h"
#include "core/TSRSystemInfoTool.h"
#include "core/TSRUIKitExtensionTools.h"
#include "friends/FollowOrder.h"
#include "friends/TSRConnectionsTools.h"

#include "platform/foundation/Json.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/Screen.h"

using platform::ui::Color;
using platform::ui::MessageBarStyle;
using platform::ui::Rect;

void TSRConnectionsListViewController::viewDidLoad() {
    TSRBaseViewController2::viewDidLoad();
    // Both request objects must exist before the footer is started at the end of this method,
    // because that start leads straight into the subclass's footerRereshing, which uses them.
    meetHttpRequest_ = std::make_shared<TSRMeetHttpRequest>();
    meetHttpRequest_->setDelegate(this);
    userProfileHttpRequest_ = std::make_shared<TSRUserProfileHttpRequest>();
    userProfileHttpRequest_->setDelegate(this);

    const double w = platform::ui::Screen::main().bounds().width();
    table_ = std::make_shared<platform::ui::TableView>(Rect(0, 2, w, view()->bounds().height() - 2));
    // The table fills the screen's view below the navigation bar: one as tall as the whole
    // screen would keep its last rows, and the paging footer, under the bottom edge.
    table_->setAutoresizingMask(platform::ui::Autoresizing::FlexibleHeight);
    table_->setDataSource(static_cast<platform::ui::TableViewDataSource*>(this));
    table_->setDelegate(static_cast<platform::ui::TableViewDelegate*>(this));
    table_->setBackgroundColor(Color::clear());
    table_->setAlwaysBounceVertical(true);
    table_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
    table_->setContentInset({});
    table_->setSeparatorInset({});
    table_->setAccessibilityIdentifier("userConnectionsTableView");
    auto header = std::make_shared<platform::ui::View>(Rect(0, 0, w, 0.7));
    auto line = std::make_shared<platform::ui::View>(Rect(0, 0, w, 0.7));
    line->setBackgroundColor(TSRConnectionsTools::lineColor());
    header->addSubview(line);
    table_->setTableHeaderView(header);
    view()->addSubview(table_);

    noResultPromptLabel_ = TSRUIKitExtensionTools::createNoResultPromptLabel();
    view()->addSubview(noResultPromptLabel_);

    // Starting the footer asks for the first page at once.
    footer_ = platform::ui::RefreshFooter::attach(*table_, [this] { footerRereshing(); });
    // This runs inside the base call of a subclass's viewDidLoad, so the first page is requested
    // before the rest of that subclass's method has run. Nothing footerRereshing needs may be set
    // up there after the base call.
    footer_->beginRefreshing();
}

void TSRConnectionsListViewController::viewWillAppear(bool animated) {
    TSRBaseViewController2::viewWillAppear(animated);
    // viewWillDisappear takes the delegate away and may have the request object replaced by a new
    // one that has none, so it is set again on each appearance. It comes before listWillShow so
    // that a page asked for from there can be answered.
    meetHttpRequest_->setDelegate(this);
    coveredPaging_.listWillShow(*footer_);
}

void TSRConnectionsListViewController::viewWillDisappear(bool animated) {
    TSRBaseViewController2::viewWillDisappear(animated);
    meetHttpRequest_->setDelegate({});
    // The lambda swaps in a fresh request when coveredPaging_ runs it. Subclasses should therefore
    // call meetHttpRequest() each time and not keep the pointer, or they would go on using the
    // object that was given up.
    coveredPaging_.listWillBeCovered(*footer_, [this] { meetHttpRequest_ = std::make_shared<TSRMeetHttpRequest>(); });
}

// Pages ------------------------------------------------------------------------------------------

std::size_t TSRConnectionsListViewController::takePage(const nlohmann::json& body, const char* listKey) {
    footer_->endRefreshing();
    // Zero is returned both for a refused answer and for a successful one with no records. A
    // caller that has to tell them apart must ask replySucceeded itself.
    if (!replySucceeded(body)) return 0;
    const auto& list = platform::json::array(body, listKey);
    // Records are appended without a check for duplicates, so reading the list again from its
    // start needs emptyDataSource first, or the old rows would appear twice.
    for (const auto& entry : list) dataSource_.push_back(TSRConnectionsElement::elementFromDictionary(entry));
    table_->reloadData();
    showEmptyLabelByRowCount();
    // This counts the page, not the list: with 20 rows held and 5 records arriving, the result is
    // 5 while the table shows 25.
    return list.size();
}

void TSRConnectionsListViewController::pageFailed() {
    footer_->endRefreshing();
    showEmptyLabelByRowCount();
    table_->reloadData();
}

void TSRConnectionsListViewController::emptyDataSource() {
    dataSource_.clear();
    // The empty label is left alone here. It keeps its state until the next page is taken or
    // fails, so a list being read again does not announce itself as empty in between.
    table_->reloadData();
}

// The footer stays under an empty list too: a pull asks the server again.
void TSRConnectionsListViewController::showEmptyLabelByRowCount() {
    noResultPromptLabel_->setHidden(!dataSource_.empty());
}

// Rows -------------------------------------------------------------------------------------------

int TSRConnectionsListViewController::tableViewNumberOfRowsInSection(platform::ui::TableView&, int) {
    return static_cast<int>(dataSource_.size());
}

std::shared_ptr<platform::ui::TableViewCell> TSRConnectionsListViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<TSRConnectionsTableViewCell>(
        table.dequeueReusableCellWithIdentifier("connectionsCell"));
    if (!cell) {
        // The mode is handed over only at creation. One reuse identifier is enough because
        // levelMode_ is the same for every row of a list; mixing modes in one table would need a
        // second identifier.
        cell = std::make_shared<TSRConnectionsTableViewCell>(platform::ui::TableViewCellStyle::Subtitle,
                                                             "connectionsCell", levelMode_);
        cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
        cell->setDelegate(static_cast<TSRConnectionsTableViewCellDelegate*>(this));
    }
    // at() throws on a row beyond the records, which is why dataSource_ and the table must not
    // drift apart.
    cell->setConnectionsElement(dataSource_.at(static_cast<std::size_t>(indexPath.row)));
    return cell;
}

void TSRConnectionsListViewController::tableViewDidSelectRowAtIndexPath(platform::ui::TableView&,
                                                                        const platform::ui::IndexPath& indexPath) {
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataSource_.size())) return;
    const auto& e = dataSource_[static_cast<std::size_t>(indexPath.row)];
    // In address-book mode any value other than "1" ends here, so a row that is not a member's
    // ignores the tap. Level rows skip this test.
    if (!levelMode_ && e.isTessaroUser != "1") return;
    auto user = TSRConnectionsTools::userElementFrom(e, TSRConnectionsTools::Fields::Profile);
    const bool own = e.userId == TSRSystemInfoTool::getUserId();
    TSRNavigation::pushUserScreen(
        *this, own ? TSRNavigation::UserScreen::OwnNameCard : TSRNavigation::UserScreen::NameCard, std::move(user));
}

void TSRConnectionsListViewController::goToUserNameCard(std::shared_ptr<TSRUserElement> user) {
    TSRNavigation::pushNameCard(*this, std::move(user));
}

// Following --------------------------------------------------------------------------------------

void TSRConnectionsListViewController::followUser(const TSRConnectionsElement& element) {
    const std::string me = TSRSystemInfoTool::getUserId();
    // A record without an id cannot be followed, and the user's own row is passed over without a
    // message.
    if (!element.userId || *element.userId == me) return;
    auto target = std::make_shared<TSRUserElement>();
    target->userId = element.userId;
    // Only the id is filled in on the target. The outcome arrives at orderMovedOn, which passes it
    // to followWithResultBody or followFailed.
    FollowOrder::press({.kind = FollowOrder::Kind::Follow, .target = target, .watcher = this, .settled = {}});
}

// No method is claimed from userProfileHttpRequest_; the two follow methods below are called from
// orderMovedOn instead.
bool TSRConnectionsListViewController::respondsTo(TSRUserProfileHttpRequestDelegate::Method) const { return false; }

bool TSRConnectionsListViewController::showsOrder(const UnsettledOrder&) const { return isVisible(); }

void TSRConnectionsListViewController::orderMovedOn(UnsettledOrder& order) {
    FollowOrder::moveOnSaying(
        order, [this](const nlohmann::json& body, const std::string& userId) { followWithResultBody(body, userId); },
        [this] { followFailed(); });
}

void TSRConnectionsListViewController::followWithResultBody(const nlohmann::json& body, const std::string&) {
    // Codes are compared as text, and whatever is not "0", "1" or "2" falls to the general failure
    // message. No branch changes the record, so the row looks the same after a successful follow.
    const auto code = replyCode(body);
    if (code == "0") Prompts::bar("关注成功", MessageBarStyle::Success);
    else if (code == "1") Prompts::bar("关注的用户不存在");
    else if (code == "2") Prompts::bar("您已经关注了该用户，不能重复关注");
    else Prompts::bar("关注失败");
}

void TSRConnectionsListViewController::followFailed() {
    Prompts::bar("关注失败，请检查网络");
}
