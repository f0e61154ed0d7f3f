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
    httpManager_->setDelegate(this);
    httpManager_->loadCircleOfFriendsCommentListWithUserId(TSRSystemInfoTool::getUserId(), "1", "");
    wordsList_ = nlohmann::json::array();
    allElement_.clear();
    statusArr_.clear();
    messageElementArr_.clear();
    tableView_->setTableFooterView(std::make_shared<platform::ui::View>());
}

bool AboutMeTableViewController::respondsTo(TSRMeetHttpRequestDelegate::Method m) const {
    using M = TSRMeetHttpRequestDelegate::Method;
    return m == M::LoadCircleOfFriendsCommentListWithResultBody || m == M::LoadCircleOfFriendsCommentListFailed ||
           m == M::DeleteAboutMeMessageWithResultBody || m == M::DeleteAboutMeMessageMessageFailed;
}

void AboutMeTableViewController::loadCircleOfFriendsCommentListWithResultBody(const nlohmann::json& body,
                                                                             const std::string&) {
    const auto code = replyCode(body);
    if (code == "500") {
        Prompts::bar("服务器处理异常");
        return;
    }
    if (code != "0") return;
    wordsList_ = platform::json::array(body, "wordsList");
    for (const auto& entry : wordsList_) {
        auto e = TSRCircleOfFriendCommentElement::fromWordsDictionary(entry);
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
    if (row >= allElement_.size()) return;
    const std::string wordsId = allElement_[row]->commentElement()->id.value_or("");
    removed_[wordsId] = {row, allElement_[row], statusArr_[row], messageElementArr_[row]};
    httpManager_->deleteAboutMeMessageWithWordsId(wordsId);
    const auto at = static_cast<std::ptrdiff_t>(row);
    allElement_.erase(allElement_.begin() + at);
    statusArr_.erase(statusArr_.begin() + at);
    messageElementArr_.erase(messageElementArr_.begin() + at);
    table.deleteRowsAtIndexPaths({ip}, platform::ui::TableViewRowAnimation::Fade);
}

void AboutMeTableViewController::putBack(const std::string& wordsId) {
    auto it = removed_.find(wordsId);
    if (it == removed_.end()) return;
    const Removed r = it->second;
    removed_.erase(it);
    const std::size_t row = std::min(r.row, allElement_.size());
    const auto at = static_cast<std::ptrdiff_t>(row);
    allElement_.insert(allElement_.begin() + at, r.frame);
    statusArr_.insert(statusArr_.begin() + at, r.status);
    messageElementArr_.insert(messageElementArr_.begin() + at, r.message);
    tableView_->insertRowsAtIndexPaths({platform::ui::IndexPath{0, static_cast<int>(row)}},
                                       platform::ui::TableViewRowAnimation::Fade);
}

void AboutMeTableViewController::deleteAboutMeMessageWithResultBody(const nlohmann::json& body,
                                                                   const std::string& wordsId) {
    const auto code = replyCode(body);
    if (code == "0") {
        removed_.erase(wordsId);
        return;
    }
    if (code == "1") {
        // Gone from the server already: the row stays away.
        removed_.erase(wordsId);
        Prompts::bar("该消息不存在");
        return;
    }
    if (code == "500") Prompts::bar("服务器处理异常");
    // Not deleted: the list shows the entry again.
    putBack(wordsId);
}

void AboutMeTableViewController::deleteAboutMeMessageMessageFailed(const std::string& wordsId) {
    Prompts::bar("服务器处理异常");
    putBack(wordsId);
}

// Rows.

int AboutMeTableViewController::tableViewNumberOfRowsInSection(platform::ui::TableView&, int) {
    return static_cast<int>(allElement_.size());
}

std::shared_ptr<platform::ui::TableViewCell> AboutMeTableViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& ip) {
    auto cell = AboutMeTableViewCell::cellWithTableView(table);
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
    if (auto* nav = navigationController()) nav->pushViewController(detail, true);
}
