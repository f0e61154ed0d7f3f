/*
 * Loads the agents page by page and shows them in one growing table. viewDidLoad() asks for the
 * first page and the refresh footer for later ones, both through requestPage(); a reply is parsed
 * by agentsFromBody(), appended to elementDataSource_ and followed by a table reload. The page
 * number lives in cursor_, which is moved on only when a page has arrived. Rows are filled from
 * elementDataSource_, while dataSource_ keeps just the last reply's raw array.
 */
#include "connections/TSRAgentViewController.h"

#include "core/RemoteImageShowing.h"
#include "core/TSRNavigation.h"
#include "core/TSRSystemInfoTool.h"
#include "friends/TSRConnectionsTools.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"

using platform::ui::Color;
using platform::ui::Rect;

std::vector<std::shared_ptr<TSRUserElement>> TSRAgentViewController::agentsFromBody(const nlohmann::json& body) {
    std::vector<std::shared_ptr<TSRUserElement>> agents;
    for (const auto& entry : platform::json::array(body, "agencyList")) {
        auto user = std::make_shared<TSRUserElement>();
        user->userId = platform::json::text(entry, "userId");
        user->userNickName = platform::json::text(entry, "userNickName");
        user->userAvatar = platform::json::text(entry, "userAvatar");
        user->userVIPState = platform::json::text(entry, "vipState");
        user->mobileNumber = platform::json::text(entry, "mobileNumber");
        user->userCity = platform::json::text(entry, "userCity");
        user->userRealName = platform::json::text(entry, "userRealName");
        agents.push_back(std::move(user));
    }
    return agents;
}

void TSRAgentViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    // The bar is the navigation stack's, so the screens after this one keep its look.
    if (auto* nav = navigationController()) {
        nav->navigationBar()->setTintColor(Color::rgb255(253, 100, 36));
        nav->navigationBar()->setTranslucent(false);
    }
    dataSource_ = nlohmann::json::array();
    elementDataSource_.clear();
    meHttpRequest_ = std::make_shared<TSRMeHttpRequest>();
    meHttpRequest_->setDelegate(this);
    // The delegate is set before this so that the answer has a receiver. The reply handlers use
    // tableView_ and footer_ unchecked, so no answer may be delivered until createUI() below has
    // made them.
    requestPage();
    setTitle("服务中心");
    view()->setBackgroundColor(Color::white());
    createUI();
}

void TSRAgentViewController::createUI() {
    const Rect bounds = view()->bounds();
    tableView_ = std::make_shared<platform::ui::TableView>(Rect(0, 0, bounds.width(), bounds.height() - 64));
    tableView_->setDataSource(static_cast<platform::ui::TableViewDataSource*>(this));
    tableView_->setDelegate(static_cast<platform::ui::TableViewDelegate*>(this));
    tableView_->setTableFooterView(std::make_shared<platform::ui::View>());
    tableView_->setAccessibilityIdentifier("agentsTableView");
    view()->addSubview(tableView_);
    footer_ = platform::ui::RefreshFooter::attach(*tableView_, [this] { footerRefresh(); });
}

void TSRAgentViewController::footerRefresh() { requestPage(); }

void TSRAgentViewController::requestPage() { meHttpRequest_->loadAgencyListWithPage(std::to_string(cursor_.page())); }

// Replies ----------------------------------------------------------------------------------------

bool TSRAgentViewController::respondsTo(TSRMeHttpRequestDelegate::Method m) const {
    using M = TSRMeHttpRequestDelegate::Method;
    // Claims just the two answers this screen overrides; for every other method the reply is
    // false.
    return m == M::LoadAgencyListWithResultBody || m == M::LoadAgencyListFailed;
}

void TSRAgentViewController::loadAgencyListWithResultBody(const nlohmann::json& body) {
    // Replaced by each reply, whereas the agents below pile up: after pages of 20 and 15 agents
    // this holds 15 entries and the table has 35 rows.
    dataSource_ = platform::json::array(body, "agencyList");
    for (auto& agent : agentsFromBody(body)) elementDataSource_.push_back(std::move(agent));
    // A page without agents counts as read: the next pull asks for the one after it.
    cursor_.arrived();
    tableView_->reloadData();
    footer_->endRefreshing();
}

// Leaves cursor_ alone, which is what makes the next pull repeat the same page. The footer still
// has to be told that the refresh is over, as after a success.
void TSRAgentViewController::loadAgencyListFailed() { footer_->endRefreshing(); }

// Rows -------------------------------------------------------------------------------------------

int TSRAgentViewController::tableViewNumberOfRowsInSection(platform::ui::TableView&, int) {
    return static_cast<int>(elementDataSource_.size());
}

std::shared_ptr<platform::ui::TableViewCell> TSRAgentViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) {
    auto cell = TSRMeetMainTableViewCell::cellWithTableView(table, indexPath);
    // at() throws for a row past the end, so the table must be reloaded whenever the list changes.
    const auto& agent = *elementDataSource_.at(static_cast<std::size_t>(indexPath.row));
    // Kept on the cell because iconTap() is given only the cell, not its row number.
    cell->userId = agent.userId;
    cell->setDelegate(static_cast<TSRMeetMainTableViewCellDelegate*>(this));
    RemoteImageShowing::showInImageView(*cell->iconView(), agent.userAvatar,
                                        TSRSystemInfoTool::getUserDefaultAvatarImage());
    cell->nameLabel()->setText(TSRConnectionsTools::nameWithUserId(agent.userNickName, agent.userId));
    const int vip = platform::text::intValue(agent.userVIPState.value_or(""));
    // Only 1 to 5 have a picture: "3" gives kBadges[2], the six-month one, while 0, 6 or a
    // negative number hides the badge and never reaches the array.
    const bool badge = vip >= 1 && vip <= 5;
    // Set both ways, since a reused cell may still carry the state of its last agent.
    cell->vipView()->setHidden(!badge);
    if (badge) {
        static const char* const kBadges[] = {"1_month_vip_cover_small_icon", "3_month_vip_cover_small_icon",
                                              "6_month_vip_cover_small_icon", "12_month_vip_cover_small_icon",
                                              "120_month_vip_cover_small_icon"};
        cell->vipView()->setImage(platform::ui::Image::named(kBadges[vip - 1]));
    }
    // The industry, company and post labels carry the telephone, region and full name on this
    // screen; a missing value leaves the caption alone.
    cell->industryLabel()->setText("联系方式：" + agent.mobileNumber.value_or(""));
    cell->companyLabel()->setText("地区：" + agent.userCity.value_or(""));
    cell->postLabel()->setText("姓名：" + agent.userRealName.value_or(""));
    cell->attentionBtn()->setHidden(true);
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
    return cell;
}

void TSRAgentViewController::tableViewDidSelectRowAtIndexPath(platform::ui::TableView&,
                                                              const platform::ui::IndexPath& indexPath) {
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(elementDataSource_.size())) return;
    const auto& agent = elementDataSource_[static_cast<std::size_t>(indexPath.row)];
    TSRNavigation::pushChat(*this, agent->userId.value_or(""), false, agent);
}

void TSRAgentViewController::iconTap(TSRMeetMainTableViewCell& cell) {
    // A fresh element with just the id: the name card is handed none of the list's other details.
    auto user = std::make_shared<TSRUserElement>();
    user->userId = cell.userId;
    TSRNavigation::pushNameCard(*this, std::move(user));
}
