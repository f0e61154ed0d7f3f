/*
 * Shows one vector of users in one table. Both list handlers go through listArrived(), differing
 * only in the function that turns an entry into a user. A change of segment sets a flag that makes
 * the next list replace the rows, while a pull-up clears it so that the next list is appended. The
 * segment also decides how a cell shows its user, read when the cell is made. loadView() creates
 * the footer, table and prompt label that the handlers use without checking, so it must have run
 * before a list or a failure is delivered.
 */
#include "unreached/LikeUserListViewController.h"

#include "core/TSRNavigation.h"
#include "core/TSRSystemInfoTool.h"
#include "core/TSRUIKitExtensionTools.h"
#include "unreached/TSRFoundationCommon.h"
#include "unreached/TSRUserCell.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

#include <fmt/format.h>

using platform::ui::Color;
using platform::ui::Rect;

void LikeUserListViewController::loadView() {
    TSRBaseViewController2::loadView();
    initNavigationBar();
    dataSource_.clear();
    for (int i = 0; i < kPlaceholderCount; ++i) {
        auto user = std::make_shared<TSRUserElement>();
        user->userId = fmt::format("userId{}", i);
        user->userNickName = fmt::format("userNick{}", i);
        user->userIndustry = "食品";
        user->userCompany = "特萨罗果业有限公司";
        user->userJob = "ceo";
        dataSource_.push_back(std::move(user));
    }
    request_ = std::make_shared<TSRUserProfileHttpRequest>();
    request_->setDelegate(this);

    const Rect screen = platform::ui::Screen::main().bounds();
    table_ = std::make_shared<platform::ui::TableView>(Rect(0, 2, screen.width(), screen.height()));
    table_->setDataSource(static_cast<platform::ui::TableViewDataSource*>(this));
    table_->setDelegate(static_cast<platform::ui::TableViewDelegate*>(this));
    table_->setAutoresizingMask(platform::ui::Autoresizing::FlexibleSize);
    table_->setBackgroundColor(Color::clear());
    table_->setAlwaysBounceVertical(true);
    table_->setAlwaysBounceHorizontal(false);
    table_->setShowsVerticalScrollIndicator(true);
    table_->setShowsHorizontalScrollIndicator(true);
    table_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::SingleLine);
    table_->setAllowsSelectionDuringEditing(false);
    if (TSRFoundationCommon::systemVersion() >= 7.0) {
        table_->setContentInset({});
        table_->setSeparatorInset({0, 5, 0, 5});
    }
    table_->registerClass<TSRUserCell>(TSRUserCell::kReuseIdentifier);
    auto header = std::make_shared<platform::ui::View>(Rect(0, 0, screen.width(), 0.7));
    auto hairline = std::make_shared<platform::ui::ImageView>(Rect(0, 0, screen.width(), 0.7));
    hairline->setBackgroundColor(Color::lightGray());
    header->addSubview(hairline);
    table_->setTableHeaderView(header);
    table_->setAccessibilityIdentifier("likeUserTableView");
    view()->addSubview(table_);
    // Refreshing begins before the prompt label exists, which is possible because the footer's
    // callback touches only the flag. A callback that delivered a list on the spot would reach
    // showPromptWhenEmpty() with a null label.
    setupRefresh();

    noResultPromptLabel_ = TSRUIKitExtensionTools::createNoResultPromptLabel();
    view()->addSubview(noResultPromptLabel_);
}

void LikeUserListViewController::viewWillAppear(bool animated) {
    TSRBaseViewController2::viewWillAppear(animated);
    // Restores what viewWillDisappear() takes away, so a page that is covered and shown again
    // hears from the request once more; the assignment in loadView() alone would cover just the
    // first showing.
    request_->setDelegate(this);
}

void LikeUserListViewController::viewWillDisappear(bool animated) {
    TSRBaseViewController2::viewWillDisappear(animated);
    request_->setDelegate({});
}

void LikeUserListViewController::initNavigationBar() {
    segments_ = std::make_shared<platform::ui::SegmentedControl>(std::vector<std::string>{"谁暂过我", "我赞过谁"},
                                                                Rect(0, 0, 150, 30));
    segments_->sizeToFit();
    segments_->setBackgroundColor(Color::white());
    segments_->setTintColor(Color::rgb255(255, 102.9, 0));
    segments_->layer()->setBorderColor(Color::white());
    segments_->layer()->setBorderWidth(1);
    segments_->setTitleTextAttributes(std::nullopt, Color::black(), platform::ui::ControlState::Normal);
    segments_->setTitleTextAttributes(std::nullopt, Color::white(), platform::ui::ControlState::Selected);
    // Chosen before the target is attached, so the initial selection cannot reach the handler and
    // mark the rows for replacement.
    segments_->setSelectedSegmentIndex(0);
    segments_->addTarget(this, &LikeUserListViewController::segmentedControlValueChanged,
                         platform::ui::ControlEvent::ValueChanged);
    segments_->setAccessibilityIdentifier("dataSourceSegmentedControl");
    navigationItem().setTitleView(segments_);
}

// Before the control is built this answers true, the same as for the segment selected at the
// start.
bool LikeUserListViewController::likeMode() const { return !segments_ || segments_->selectedSegmentIndex() == 0; }

void LikeUserListViewController::segmentedControlValueChanged(platform::ui::SegmentedControl&) {
    // The next list replaces the rows; nothing is fetched or redrawn now.
    shouldDelete_ = true;
}

void LikeUserListViewController::setupRefresh() {
    footer_ = platform::ui::RefreshFooter::attach(*table_, [this] { footerRereshing(); });
    footer_->beginRefreshing();
}

// A pull-up extends the present rows, so it also cancels a replacement that a change of segment
// had left pending.
void LikeUserListViewController::footerRereshing() { shouldDelete_ = false; }

// Takes the last row as the oldest, which holds only while lists arrive newest first and are
// appended in that order. No rows, or a last user without a time, such as a placeholder, gives an
// empty string.
std::string LikeUserListViewController::getOldestTimeInDataSource() const {
    if (dataSource_.empty()) return "";
    return dataSource_.back()->likeTime.value_or("");
}

void LikeUserListViewController::listArrived(const nlohmann::json& entries,
                                             std::shared_ptr<TSRUserElement> (*record)(const nlohmann::json&)) {
    // With 50 rows and 3 entries arriving, a set flag leaves 3 rows and a clear one leaves 53. The
    // flag is used up here, so one change of segment replaces the rows once. Clearing happens even
    // when the entries turn out not to be an array, and the prompt then shows.
    if (shouldDelete_) {
        dataSource_.clear();
        shouldDelete_ = false;
    }
    if (entries.is_array()) {
        for (const auto& entry : entries) dataSource_.push_back(record(entry));
    }
    footer_->endRefreshing();
    table_->reloadData();
    showPromptWhenEmpty();
}

void LikeUserListViewController::requestLikeMeUserListFinish(const nlohmann::json& entries) {
    listArrived(entries, &TSRUserElement::userFromLikeDictionary);
}

void LikeUserListViewController::requestILikeUserListFinish(const nlohmann::json& entries) {
    listArrived(entries, &TSRUserElement::userFromDictionary);
}

// Keeps the rows and the flag as they are: a replacement still pending when a request fails is
// carried out by the next list that arrives.
void LikeUserListViewController::listFailed() {
    footer_->endRefreshing();
    showPromptWhenEmpty();
    table_->reloadData();
}

void LikeUserListViewController::showPromptWhenEmpty() { noResultPromptLabel_->setHidden(!dataSource_.empty()); }

// Announces the two failure calls only. A sender that asks here first will not deliver lists
// through the delegate, so the Finish handlers have to be called directly.
bool LikeUserListViewController::respondsTo(TSRUserProfileHttpRequestDelegate::Method m) const {
    using M = TSRUserProfileHttpRequestDelegate::Method;
    return m == M::RequestLikeMeUserListFailed || m == M::RequestILikeUserListFailed;
}

int LikeUserListViewController::tableViewNumberOfRowsInSection(platform::ui::TableView&, int) {
    return int(dataSource_.size());
}

std::shared_ptr<platform::ui::TableViewCell> LikeUserListViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) {
    // The cast gives a cell because loadView() registered TSRUserCell under this identifier;
    // another class registered there would make it null.
    auto cell = std::dynamic_pointer_cast<TSRUserCell>(
        table.dequeueReusableCellWithIdentifierForIndexPath(TSRUserCell::kReuseIdentifier, indexPath));
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
    // The mode comes from the control at this moment and is not stored with the user. at() throws
    // when the table asks for a row the vector no longer has, so whoever changes the vector
    // through dataSource() must reload the table too.
    cell->updateCellContentsWithElement(*dataSource_.at(std::size_t(indexPath.row)), likeMode());
    return cell;
}

void LikeUserListViewController::tableViewDidSelectRowAtIndexPath(platform::ui::TableView&,
                                                                  const platform::ui::IndexPath& indexPath) {
    // dataSource() hands out the vector for changing, so a tap may name a row that has since gone;
    // such a tap is ignored.
    if (indexPath.row < 0 || indexPath.row >= int(dataSource_.size())) return;
    const auto& user = dataSource_[std::size_t(indexPath.row)];
    // A user without an id compares as an empty string and so counts as the current user only if
    // the current id is empty as well.
    const bool own = user->userId.value_or("") == TSRSystemInfoTool::getUserId();
    TSRNavigation::pushUserScreen(*this,
                                  own ? TSRNavigation::UserScreen::OwnNameCard : TSRNavigation::UserScreen::NameCard,
                                  user);
}
