/*
 * Shows a paged list that loads itself through its footer. A pull runs footerRereshing, which asks
 * for the cursor's page; the reply comes back through the request delegate methods, which end the
 * footer's refresh, append rows and redraw. Taps in a row return through goToUserGarden and
 * goToUserNameCard, which push the next screen. Appearing and disappearing connect and disconnect
 * the request, so a reply is handled while the list is on display.
 */
#include "orchard/gardens/TSRGardenMatureListViewController.h"

#include "core/Prompts.h"
#include "core/ReplyCode.h"
#include "core/TSRNavigation.h"
#include "core/TSRSystemInfoTool.h"
#include "core/TSRUIKitExtensionTools.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/Screen.h"

using platform::ui::Color;
using platform::ui::Rect;

void TSRGardenMatureListViewController::viewDidLoad() {
    TSRBaseViewController2::viewDidLoad();
    setTitle("超级遛一遛");
    const auto screen = platform::ui::Screen::main().bounds();
    const double W = screen.width(), H = screen.height();
    dataSource_.clear();
    squareHttpRequest_ = std::make_shared<TSRSquareHttpRequest>();
    squareHttpRequest_->setDelegate(this);

    userGardenMatureListTableView_ = std::make_shared<platform::ui::TableView>(Rect(0, 2, W, H));
    auto& table = *userGardenMatureListTableView_;
    table.setAutoresizingMask(platform::ui::Autoresizing::FlexibleSize);
    table.setDataSource(this);
    table.setDelegate(this);
    table.setBackgroundColor(Color::clear());
    table.setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
    table.setAlwaysBounceVertical(true);
    table.setAccessibilityIdentifier("userGardenMatureListTableView");
    // A hairline above the first row.
    auto header = std::make_shared<platform::ui::View>(Rect(0, 0, W, 0.3));
    auto hairline = std::make_shared<platform::ui::ImageView>(Rect(0, 0, W, 0.3));
    hairline->setBackgroundColor(Color::grey(0.5));
    header->addSubview(hairline);
    table.setTableHeaderView(header);
    view()->addSubview(userGardenMatureListTableView_);

    cursor_.restart();
    // The table, the request and the cursor have to be ready first: the footer is attached to the
    // table, and its callback uses the other two.
    setupRefresh();
    noResultPromptLabel_ = TSRUIKitExtensionTools::createNoResultPromptLabel();
    noResultPromptLabel_->setAccessibilityIdentifier("noResultPromptLabel");
    view()->addSubview(noResultPromptLabel_);
}

void TSRGardenMatureListViewController::viewWillAppear(bool animated) {
    TSRBaseViewController2::viewWillAppear(animated);
    // The delegate set in viewDidLoad does not last: viewWillDisappear clears it and may have put
    // a new request, which has no delegate yet, in its place.
    squareHttpRequest_->setDelegate(this);
    coveredPaging_.listWillShow(*footer_);
}

void TSRGardenMatureListViewController::viewWillDisappear(bool animated) {
    TSRBaseViewController2::viewWillDisappear(animated);
    // The delegate is cleared before the request can be replaced below, so the old request object
    // is the one that loses its listener.
    squareHttpRequest_->setDelegate(nullptr);
    coveredPaging_.listWillBeCovered(*footer_, [this] { squareHttpRequest_ = std::make_shared<TSRSquareHttpRequest>(); });
}

void TSRGardenMatureListViewController::setupRefresh() {
    footer_ = platform::ui::RefreshFooter::attach(*userGardenMatureListTableView_, [this] { footerRereshing(); });
    // Starts the first load without waiting for the member to pull.
    footer_->beginRefreshing();
}

void TSRGardenMatureListViewController::footerRereshing() {
    if (cursor_.atEnd()) {
        Prompts::bar("系统消息", "没有更多数据", platform::ui::MessageBarStyle::Success);
        // No request goes out on this path, so no reply will end the refresh; it has to be ended
        // here.
        footer_->endRefreshing();
        return;
    }
    squareHttpRequest_->loadGardenMatureListWithPage(std::to_string(cursor_.page()));
}

// Names the two request callbacks this screen handles. Another callback overridden here must be
// added to this test as well, or the screen will go on denying it.
bool TSRGardenMatureListViewController::respondsTo(TSRSquareHttpRequestDelegate::Method method) const {
    using Method = TSRSquareHttpRequestDelegate::Method;
    return method == Method::LoadGardenMatureListWithResultBody || method == Method::LoadGardenMatureListFailed;
}

void TSRGardenMatureListViewController::loadGardenMatureListWithResultBody(const nlohmann::json& body) {
    // Ended before the reply is examined, so that a refused reply does not leave the footer
    // spinning.
    footer_->endRefreshing();
    // A refused reply stops here and changes neither the cursor nor the rows.
    if (!replySucceeded(body)) return;
    cursor_.setTotal(platform::json::text(body, "totalpage"));
    currentServerTime_ = platform::json::text(body, "currenttime").value_or("");
    // Stored before the rows are redrawn below, because the time left is measured against it. A
    // reply without a time leaves the previously stored one in place.
    if (!currentServerTime_.empty()) platform::UserDefaults::standard().setString(kServerTimeKey, currentServerTime_);
    const auto list = body.find("manureList");
    if (list != body.end() && list->is_array()) {
        // A page without gardens is asked for again.
        cursor_.arrived(!list->empty());
        for (const auto& entry : *list) {
            // An entry that yields no element is skipped, so a page can add fewer rows than it has
            // entries.
            if (auto row = TSRGardenMatureElement::elementFromDictionary(entry)) dataSource_.push_back(std::move(row));
        }
    }
    showListState();
}

// The cursor is left alone, so the next pull asks for the same page, and rows already loaded stay
// on screen.
void TSRGardenMatureListViewController::loadGardenMatureListFailed() {
    footer_->endRefreshing();
    showListState();
}

void TSRGardenMatureListViewController::showListState() {
    userGardenMatureListTableView_->reloadData();
    // The prompt depends on all rows loaded so far, not on the latest page: an empty second page
    // does not bring it up while the first page's rows are there.
    noResultPromptLabel_->setHidden(!dataSource_.empty());
}

int TSRGardenMatureListViewController::tableViewNumberOfRowsInSection(platform::ui::TableView&, int) {
    return static_cast<int>(dataSource_.size());
}

std::optional<double> TSRGardenMatureListViewController::tableViewHeightForRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath&) {
    return TSRGardenMatureTableViewCell::kRowHeight;
}

std::shared_ptr<platform::ui::TableViewCell> TSRGardenMatureListViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<TSRGardenMatureTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(TSRGardenMatureTableViewCell::kReuseIdentifier));
    if (!cell) {
        cell = std::make_shared<TSRGardenMatureTableViewCell>(platform::ui::TableViewCellStyle::Subtitle,
                                                              TSRGardenMatureTableViewCell::kReuseIdentifier);
        cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
        // Set once when the cell is made; reused cells keep it, since this controller serves the
        // whole table.
        cell->setDelegate(this);
    }
    const auto row = static_cast<std::size_t>(indexPath.row);
    // An index past the end gives the cell a null element, which its layout and button actions
    // check for.
    cell->setGardenMatureElement(row < dataSource_.size() ? dataSource_[row] : nullptr);
    return cell;
}

void TSRGardenMatureListViewController::goToUserGarden(std::shared_ptr<TSRUserElement> user) {
    // The user must not be null, which the cell ensures before calling. A user without an id does
    // not equal the member's own id and so takes the friend's garden branch.
    if (user->userId == std::optional<std::string>(TSRSystemInfoTool::getUserId())) {
        TSRNavigation::pushScreen(*this, TSRNavigation::Screen::Orchard);
    } else {
        TSRNavigation::pushUserScreen(*this, TSRNavigation::UserScreen::FriendsGarden, std::move(user));
    }
}

void TSRGardenMatureListViewController::goToUserNameCard(std::shared_ptr<TSRUserElement> user) {
    TSRNavigation::pushNameCard(*this, std::move(user));
}
