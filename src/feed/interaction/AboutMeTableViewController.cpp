/*
 * Shows the list of comments and likes about the user: it asks for the list on loading, turns the
 * reply into row frames and lets rows be deleted or opened. Three arrays run in parallel, one
 * holding the entries, one their frames and one the message ids for the detail screen, and a row
 * number means the same entry in each. A change must therefore reach all three before the table is
 * told, since the table gets its row count and heights from the frames.
 */
#include "feed/interaction/AboutMeTableViewController.h"

#include "core/Prompts.h"
#include "core/ReplyCode.h"
#include "feed/interaction/AboutMeTableViewCell.h"
#include "feed/interaction/TSRAppointStatusViewController.h"
#include "feed/meet/FeedMessages.h"

#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Json.h"
#include "platform/ui/NavigationController.h"

#include <algorithm>

using platform::ui::Rect;

void AboutMeTableViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    tableView_ = std::make_shared<platform::ui::TableView>(view()->bounds());
    tableView_->setAccessibilityIdentifier("aboutMeTable");
    tableView_->setAutoresizingMask(platform::ui::Autoresizing::FlexibleHeight | platform::ui::Autoresizing::FlexibleWidth);
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    view()->addSubview(tableView_);
    view()->setBackgroundColor(platform::ui::Color::white());
    httpManager_ = std::make_shared<TSRMeetHttpRequest>();
    // Set before the request goes out, so that the reply has a receiver.
    httpManager_->setDelegate(this);
    httpManager_->loadCircleOfFriendsCommentListWithUserId(TSRSystemInfoTool::getUserId(), "1", "");
    wordsList_ = nlohmann::json::array();
    allElement_.clear();
    statusArr_.clear();
    messageElementArr_.clear();
    tableView_->setTableFooterView(std::make_shared<platform::ui::View>());
}

// Says yes to the two list callbacks and no to the rest, so a further callback handled here needs
// its entry too.
bool AboutMeTableViewController::respondsTo(TSRMeetHttpRequestDelegate::Method m) const {
    using M = TSRMeetHttpRequestDelegate::Method;
    return m == M::LoadCircleOfFriendsCommentListWithResultBody || m == M::LoadCircleOfFriendsCommentListFailed;
}

void AboutMeTableViewController::loadCircleOfFriendsCommentListWithResultBody(const nlohmann::json& body,
                                                                             const std::string&) {
    const auto code = replyCode(body);
    if (code == "500") {
        Prompts::bar("服务器处理异常");
        return;
    }
    // Other codes end here silently, leaving the rows as they were.
    if (code != "0") return;
    wordsList_ = platform::json::array(body, "wordsList");
    for (const auto& entry : wordsList_) {
        auto e = TSRCircleOfFriendCommentElement::fromWordsDictionary(entry);
        // New entries go behind those already held: with 20 held and 5 in the reply, the frames
        // are then rebuilt from all 25.
        statusArr_.push_back(e);
        auto m = std::make_shared<TSRCircleOfFriendMessageElement>();
        m->messageId = e->messageId;
        messageElementArr_.push_back(m);
    }
    allElement_.clear();
    for (const auto& e : statusArr_) {
        auto f = std::make_shared<AboutMeFrame>();
        f->setCommentElement(e);
        allElement_.push_back(f);
    }
    tableView_->reloadData();
}

void AboutMeTableViewController::loadCircleOfFriendsCommentListFailed() { Prompts::bar("服务器处理异常"); }

// Deleting.

void AboutMeTableViewController::tableViewCommitEditingStyleForRowAtIndexPath(platform::ui::TableView& table,
                                                                               platform::ui::TableViewCellEditingStyle style,
                                                                               const platform::ui::IndexPath& ip) {
    if (style != platform::ui::TableViewCellEditingStyle::Delete) return;
    const auto row = static_cast<std::size_t>(ip.row);
    // A negative row turns into a huge number in the cast, so this one check covers both ends.
    if (row >= allElement_.size()) return;
    const std::string wordsId = allElement_[row]->commentElement()->id.value_or("");
    // The order is sent without waiting for its outcome; the row goes at once.
    FeedOrders::deleteAboutMe(wordsId, this);
    const auto at = static_cast<std::ptrdiff_t>(row);
    allElement_.erase(allElement_.begin() + at);
    statusArr_.erase(statusArr_.begin() + at);
    messageElementArr_.erase(messageElementArr_.begin() + at);
    // The arrays are shortened first, as the table expects the row count to match after the
    // deletion: 5 rows less one must be reported as 4.
    table.deleteRowsAtIndexPaths({ip}, platform::ui::TableViewRowAnimation::Fade);
}

// Rows.

int AboutMeTableViewController::tableViewNumberOfRowsInSection(platform::ui::TableView&, int) {
    return static_cast<int>(allElement_.size());
}

std::shared_ptr<platform::ui::TableViewCell> AboutMeTableViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& ip) {
    auto cell = AboutMeTableViewCell::cellWithTableView(table);
    // No range check here: the row stays below the reported count as long as the table is told
    // whenever the arrays change.
    cell->setAboutMeFrame(allElement_[static_cast<std::size_t>(ip.row)]);
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
    return cell;
}

std::optional<double> AboutMeTableViewController::tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                                                  const platform::ui::IndexPath& ip) {
    return allElement_[static_cast<std::size_t>(ip.row)]->cellHeight();
}

void AboutMeTableViewController::tableViewDidSelectRowAtIndexPath(platform::ui::TableView&,
                                                                  const platform::ui::IndexPath& ip) {
    auto detail = std::make_shared<TSRAppointStatusViewController>();
    detail->setMessageElement(messageElementArr_[static_cast<std::size_t>(ip.row)]);
    detail->setTitle("详情");
    detail->setMessageMode(std::string("2"));
    // Outside a navigation controller the tap opens nothing.
    if (auto* nav = navigationController()) nav->pushViewController(detail, true);
}
