/*
 * Turns member replies into table rows and carries a follow from the button press to the row's
 * removal. statusFrameArray_ is the state shared by these steps: the first page replaces it, the
 * footer appends to it, cells read it by row number and a successful follow erases from it.
 * recommendPage_ holds the number of the page to ask for next. Replies and order results come
 * later through callbacks, so the network and delay callbacks hold the controller weakly and do
 * nothing once it is gone.
 */
#include "feed/meet/TSRMeetViewController.h"

#include "core/Prompts.h"
#include "core/ReplyCode.h"
#include "feed/meet/TSRMeetMainTableViewCell.h"
#include "feed/interaction/FeedOrders.h"
#include "friends/FollowOrder.h"

#include "core/ImageQv.h"
#include "core/RemoteImageShowing.h"
#include "core/TSRNavigation.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/services/AnalyticsClient.h"

#include <algorithm>

// The meet page's list of recommended users: the first page (with the carousel's pictures),
// the paging footer, the rows and the follow button.

std::shared_ptr<TSRUserElement> TSRMeetViewController::recommendedUser(const nlohmann::json& entry) const {
    using platform::json::text;
    // Values are stored as the optionals that text() gives, so an absent one is dealt with where
    // it is used; recommendedCell shows empty text for it. The badge state comes from the key
    // "vipState".
    auto user = std::make_shared<TSRUserElement>();
    user->userAvatar = text(entry, "userAvatar");
    user->userCompany = text(entry, "userCompany");
    user->userId = text(entry, "userId");
    user->userIndustry = text(entry, "userIndustry");
    user->userJob = text(entry, "userJob");
    user->userNickName = text(entry, "userNickName");
    user->userVIPState = text(entry, "vipState");
    return user;
}

// Starts the list afresh: rows, carousel addresses and page number are replaced, not added to. A
// later footer request therefore continues from this page, whatever had been loaded before.
void TSRMeetViewController::loadRecommendationListWithResultBody(const nlohmann::json& body) {
    firstPageInFlight_ = false;
    std::weak_ptr<TSRMeetViewController> weak = std::static_pointer_cast<TSRMeetViewController>(sharedController());
    (void)platform::performAfterDelay(1.5, [weak] {
        // The controller may be gone when the 1.5 seconds are over; the lock then fails and
        // nothing is touched.
        if (auto self = weak.lock()) self->removeHUD();
    });
    std::vector<std::shared_ptr<TSRUserElement>> users;
    for (const auto& entry : platform::json::array(body, "meetMembers")) users.push_back(recommendedUser(entry));
    imageList_.clear();
    for (const auto& picture : platform::json::array(body, "pics")) {
        // A picture entry that gives no text is left out, so imageList_ can be shorter than
        // "pics".
        if (auto address = platform::json::textOf(picture)) imageList_.push_back(*address);
    }
    statusFrameArray_ = std::move(users);
    // The footer's next page follows the first one.
    recommendPage_ = 2;
    // Queued only after imageList_ is filled, so the carousel is built from the new addresses.
    platform::DispatchQueue::main()->async([weak] {
        if (auto self = weak.lock()) self->setupImageScrollView();
    });
}

// Rows, pictures and recommendPage_ stay as they were, so a failed load does not empty a list that
// is already filled.
void TSRMeetViewController::loadRecommendationListWithFailed() {
    firstPageInFlight_ = false;
    platform::logLine("ui", "获取失败");
    // The next appearance asks again; the loading message does not stay behind.
    removeHUD();
}

// Gives the "resultBody" object of a successful reply, or nullptr if the reply is no object, its
// code is not "0", or the body is missing or of another type. For example, a code of "0" with an
// array as "resultBody" gives nullptr. The pointer comes from a lookup in `reply`, so use it only
// while `reply` lives.
const nlohmann::json* TSRMeetViewController::parseResponseBody(const nlohmann::json& reply) {
    if (!reply.is_object()) return nullptr;
    // An absent code differs from "0" as well, so a reply without one is refused here.
    if (platform::json::text(reply, "standardCode") != "0") {
        platform::logLine("net", "system error: " + platform::json::text(reply, "standardMsg").value_or(""));
        return nullptr;
    }
    const auto* body = platform::json::find(reply, "resultBody");
    return body && body->is_object() ? body : nullptr;
}

// Fetches one further page and appends its users. With recommendPage_ at 2 it posts page "2"; when
// a good body arrives the rows are added and the number becomes 3, while a refused body or a
// network error leaves it at 2.
void TSRMeetViewController::footerRereshing() {
    const std::string page = std::to_string(recommendPage_);
    // Made on the first request and kept for the later ones.
    if (!pagingClient_) pagingClient_ = platform::net::HttpClient::create(platform::settings::string("api.baseUrl"));
    const platform::net::Form form{{"mod", "meet"},
                                   {"userId", TSRSystemInfoTool::getUserId()},
                                   {"page", page},
                                   {"clientType", "1"},
                                   {"clientVersion", TSRSystemInfoTool::getClientVersion()}};
    std::weak_ptr<TSRMeetViewController> weak = std::static_pointer_cast<TSRMeetViewController>(sharedController());
    // Shared by the reply and error callbacks, so the footer stops refreshing after a refused body
    // or an error too.
    auto endRefreshing = [weak] {
        platform::DispatchQueue::main()->async([weak] {
            if (auto self = weak.lock()) self->recommendFooter_->endRefreshing();
        });
    };
    pagingClient_->postForm(
        "member.php", form,
        [weak, endRefreshing](const platform::net::HttpResponse&, const nlohmann::json& reply) {
            // The strong pointer keeps the controller alive while its list is changed; without a
            // controller there is no footer left to stop.
            auto self = weak.lock();
            if (!self) return;
            if (const auto* body = parseResponseBody(reply)) {
                // A good body without members still counts as a page that arrived: nothing is
                // appended, but the page number moves on.
                for (const auto& entry : platform::json::array(*body, "meetMembers")) {
                    self->statusFrameArray_.push_back(self->recommendedUser(entry));
                }
                // Only a page that arrived moves the list on; a failed one is asked for again.
                ++self->recommendPage_;
                self->recommendView_->reloadData();
            }
            endRefreshing();
        },
        [endRefreshing](const platform::Error&) { endRefreshing(); });
}

// Fills the cell for one user; ip.row must be an index into statusFrameArray_. A nickname "Ann"
// with id "42" is shown as "Ann  ( 42 )".
std::shared_ptr<platform::ui::TableViewCell> TSRMeetViewController::recommendedCell(platform::ui::TableView& table,
                                                                                   const platform::ui::IndexPath& ip) {
    auto cell = TSRMeetMainTableViewCell::cellWithTableView(table, ip);
    const auto& user = *statusFrameArray_[static_cast<std::size_t>(ip.row)];
    RemoteImageShowing::showInImageView(*cell->iconView(), user.userAvatar, TSRSystemInfoTool::getUserDefaultAvatarImage());
    cell->nameLabel()->setText(user.userNickName.value_or("") + "  ( " + user.userId.value_or("") + " )");
    const std::string badge = TSRStatusCell::vipBadgeName(user.userVIPState);
    // Set in both cases, so a cell that showed a badge for another user does not keep it.
    cell->vipView()->setHidden(badge.empty());
    if (!badge.empty()) cell->vipView()->setImage(ImageQv::imageWithName(badge));
    cell->industryLabel()->setText("行业：" + user.userIndustry.value_or(""));
    cell->companyLabel()->setText("公司：" + user.userCompany.value_or(""));
    cell->postLabel()->setText("职位：" + user.userJob.value_or(""));
    // The tag is how followAction finds the user. It is a position, not an id, so the table has to
    // be reloaded whenever rows shift.
    cell->attentionBtn()->setTag(ip.row);
    cell->attentionBtn()->addTarget(this, &TSRMeetViewController::followAction, platform::ui::ControlEvent::TouchUpInside);
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
    return cell;
}

// Finds the user by the button's tag and hands a follow order to FollowOrder. Nothing is removed
// here; the row goes only once the follow has succeeded.
void TSRMeetViewController::followAction(platform::ui::Button& button) {
    const auto index = static_cast<std::size_t>(button.tag());
    // Also stops a negative tag, which becomes a very large number when cast to std::size_t.
    if (index >= statusFrameArray_.size()) return;
    const auto& user = statusFrameArray_[index];
    const std::string me = TSRSystemInfoTool::getUserId();
    // Users cannot follow themselves; a press on one's own row places no order.
    if (user->userId == me) return;
    // The id is copied because the order settles later, when the row may have moved or gone.
    const std::string userId = user->userId.value_or("");
    FollowOrder::Placing placing;
    placing.target = user;
    placing.watcher = this;
    std::weak_ptr<TSRMeetViewController> weak = std::static_pointer_cast<TSRMeetViewController>(sharedController());
    // The followed user leaves the recommendations, whichever screen shows when the order settles.
    placing.settled = [weak, userId](const UnsettledOrder& order) {
        // followed() may have dropped the same user already; the second call then finds no row and
        // only reloads.
        auto self = weak.lock();
        if (self && FollowOrder::took(order)) self->dropRecommended(userId);
    };
    FollowOrder::press(std::move(placing));
}

bool TSRMeetViewController::respondsTo(TSRUserProfileHttpRequestDelegate::Method) const { return false; }

bool TSRMeetViewController::showsOrder(const UnsettledOrder&) const { return isVisible(); }

// Sorts orders by kind: likes first, then status deletions, and whatever remains is handled as a
// follow. Another kind of order needs its own branch before targetUserId() is called.
void TSRMeetViewController::orderMovedOn(UnsettledOrder& order) {
    if (FeedOrders::isLike(order)) {
        FeedOrders::sayLiked(order);
        return;
    }
    if (FeedOrders::isStatusDeletion(order)) {
        FeedOrders::sayStatusDeleted(order, "服务器处理异常");
        // A status deleted has left the list already (FeedMessages::statusGone).
        if (order.settled() && !FeedOrders::took(order)) friendCirTableView_->reloadData();
        return;
    }
    const std::string userId = FollowOrder::targetUserId(order);
    // A follow succeeds in one of two ways: `answered` brings a reply whose code must still be
    // checked, while `carriedOut` has no body and goes straight to followed(). The second logs the
    // event itself because it bypasses followWithResultBody, which does so for the first.
    FollowOrder::moveOn(order, {.answered = [this, userId](const nlohmann::json& body) { followWithResultBody(body, userId); },
                                .carriedOut =
                                    [this, userId] {
                                        platform::services::AnalyticsClient::shared().event("tsr_meet_addFollow");
                                        followed(userId);
                                    },
                                // A follow that cannot have gone through says nothing here (one not found yet is said in
                                // its own words).
                                .failed = {}});
}

void TSRMeetViewController::followWithResultBody(const nlohmann::json& body, const std::string& userId) {
    // Logged before the code is read, so refused follows are counted too.
    platform::services::AnalyticsClient::shared().event("tsr_meet_addFollow");
    auto alert = [](const char* message) {
        Prompts::alert(message);
    };
    // Only the code "0" is success; a missing code is no answer at all.
    const auto code = replyCode(body);
    // Codes "1", "2" and "500" only show a message and leave the list alone here; any other code
    // is passed over in silence.
    if (code == "0") {
        followed(userId);
    } else if (code == "1") {
        alert("目标用户不存在");
    } else if (code == "2") {
        alert("已关注该用户");
    } else if (code == "500") {
        alert("服务器处理异常");
    }
}

void TSRMeetViewController::followed(const std::string& userId) {
    recommendView_->reloadData();
    Prompts::alert("关注成功");
    dropRecommended(userId);
}

// Removes the first row with this id and reloads even if none is found. With ids 7, 8 and 9,
// dropping 8 moves 9 from row 2 to row 1, and the reload gives its button the new tag. A user
// without an id is not matched by an empty string, since an empty optional differs from "".
void TSRMeetViewController::dropRecommended(const std::string& userId) {
    auto it = std::find_if(statusFrameArray_.begin(), statusFrameArray_.end(),
                           [&](const auto& u) { return u->userId == userId; });
    if (it != statusFrameArray_.end()) statusFrameArray_.erase(it);
    recommendView_->reloadData();
}
