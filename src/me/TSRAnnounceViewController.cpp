/*
 * Fetches the announcements once, when the view loads, and shows them as a table of cards. The
 * reply is parsed into an array that the row count, cells, heights and footer all read, so a
 * change to the array shows only after the table reloads. Replies come through the request's
 * delegate, which is this screen from the time it loads or appears until it starts to disappear.
 */
#include "me/TSRAnnounceViewController.h"

#include "core/Prompts.h"
#include "me/TSRSystemAnnounceCell.h"

#include "platform/ui/MessageBar.h"
#include "platform/ui/Screen.h"

void TSRAnnounceViewController::viewDidLoad() {
    TSRBaseViewController2::viewDidLoad();
    setTitle("公告");
    meAnnounceRequest_ = std::make_shared<TSRMeHttpRequest>();
    meAnnounceRequest_->setDelegate(static_cast<TSRMeHttpRequestDelegate*>(this));
    // The request goes out before the table is made, while the reply handler uses the table, so
    // the reply must not be delivered before this method has finished.
    meAnnounceRequest_->loadTessaroAnnounce();

    myTableView_ = std::make_shared<platform::ui::TableView>(view()->bounds(), platform::ui::TableViewStyle::Plain);
    myTableView_->setDataSource(static_cast<platform::ui::TableViewDataSource*>(this));
    myTableView_->setDelegate(static_cast<platform::ui::TableViewDelegate*>(this));
    myTableView_->setBackgroundColor(platform::ui::Color::white());
    myTableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
    // An announcement's text is measured only when its card comes on screen.
    myTableView_->setEstimatedRowHeight(160);
    myTableView_->setShowsVerticalScrollIndicator(false);
    myTableView_->setBounces(true);
    myTableView_->setAutoresizingMask(platform::ui::Autoresizing::FlexibleSize);
    myTableView_->setAccessibilityIdentifier("myTableView");
    view()->addSubview(myTableView_);
}

void TSRAnnounceViewController::viewWillAppear(bool animated) {
    TSRBaseViewController2::viewWillAppear(animated);
    // Set again on every appearance because viewWillDisappear clears it; on the first one this
    // repeats what viewDidLoad did.
    meAnnounceRequest_->setDelegate(static_cast<TSRMeHttpRequestDelegate*>(this));
}

void TSRAnnounceViewController::viewWillDisappear(bool animated) {
    TSRBaseViewController2::viewWillDisappear(animated);
    meAnnounceRequest_->setDelegate(static_cast<TSRMeHttpRequestDelegate*>(nullptr));
}

bool TSRAnnounceViewController::respondsTo(TSRMeHttpRequestDelegate::Method m) const {
    using M = TSRMeHttpRequestDelegate::Method;
    return m == M::LoadAnnouncementWithResultBody || m == M::LoadAnnouncementFailed;
}

void TSRAnnounceViewController::loadAnnouncementWithResultBody(const nlohmann::json& body) {
    // Cleared first, so a body that yields no list and one with an empty list both end with no
    // announcements and the same message.
    annouceArr_.clear();
    if (auto list = TSRAnnouncement::listFromResultBody(body)) {
        annouceArr_ = std::move(*list);
        myTableView_->reloadData();
    }
    if (annouceArr_.empty()) {
        Prompts::bar("暂时没有公告", platform::ui::MessageBarStyle::Error);
    }
}

// Leaves the array and the table as they were; only the message appears.
void TSRAnnounceViewController::loadAnnouncementFailed() {
    Prompts::bar("网络异常!", platform::ui::MessageBarStyle::Error);
}

int TSRAnnounceViewController::tableViewNumberOfRowsInSection(platform::ui::TableView&, int) {
    return static_cast<int>(annouceArr_.size());
}

std::shared_ptr<platform::ui::TableViewCell> TSRAnnounceViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
    // The cast gives null both when there is no cell to reuse and when the cell is of another
    // type, and either way a new one is made. Both lines must use the same identifier for reuse to
    // work.
    auto cell = std::dynamic_pointer_cast<TSRSystemAnnounceCell>(table.dequeueReusableCellWithIdentifier("cell"));
    if (!cell) cell = std::make_shared<TSRSystemAnnounceCell>(platform::ui::TableViewCellStyle::Default, "cell");
    // A row outside the array still gets a cell, just not filled here, so the table never receives
    // null.
    if (path.row >= 0 && path.row < static_cast<int>(annouceArr_.size())) {
        cell->updateContentDisplayWithAnnounceElement(annouceArr_[static_cast<std::size_t>(path.row)]);
    }
    return cell;
}

std::optional<double> TSRAnnounceViewController::tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                                                 const platform::ui::IndexPath& path) {
    if (path.row < 0 || path.row >= static_cast<int>(annouceArr_.size())) return 0.0;
    // The card's own height, without building a cell for it.
    return TSRSystemAnnounceCell::cardHeight(annouceArr_[static_cast<std::size_t>(path.row)],
                                             platform::ui::Screen::main().bounds().width());
}

// Uses the same range test and screen width as the exact height, so both describe the same card.
std::optional<double> TSRAnnounceViewController::tableViewEstimatedHeightForRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath& path) {
    if (path.row < 0 || path.row >= static_cast<int>(annouceArr_.size())) return 0.0;
    return TSRSystemAnnounceCell::estimatedCardHeight(annouceArr_[static_cast<std::size_t>(path.row)],
                                                      platform::ui::Screen::main().bounds().width());
}

std::optional<double> TSRAnnounceViewController::tableViewHeightForFooterInSection(platform::ui::TableView&, int) {
    // With no announcements the footer takes no space; with one or more it leaves 65 below the
    // last card, filled by the empty view returned below.
    return annouceArr_.empty() ? 0.0 : 65.0;
}

std::shared_ptr<platform::ui::View> TSRAnnounceViewController::tableViewViewForFooterInSection(platform::ui::TableView&,
                                                                                              int) {
    return std::make_shared<platform::ui::View>();
}
