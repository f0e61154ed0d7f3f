#include "feed/interaction/FeedOrders.h"

#include "feed/meet/CircleOfFriendsNotice.h"
#include "feed/meet/TSRMeetHttpRequest.h"

#include "core/AddingOrder.h"
#include "core/Prompts.h"
#include "core/ReplyCode.h"
#include "core/ReplyReading.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"

#include <algorithm>
#include <utility>

namespace {

using State = UnsettledOrder::State;
using Figure = std::function<void(std::optional<long long>)>;

constexpr const char* kStatusScope = "feed.status";

std::string commentScope(const std::string& messageId) { return "feed.comments:" + messageId; }

// The newest page of a member's own timeline ("getafriendmessage").
class TimelineReading final : public ReplyReading<TSRMeetHttpRequestDelegate> {
public:
    using ReplyReading::ReplyReading;
    void read(const std::string& memberId) {
        start(std::make_shared<TSRMeetHttpRequest>(), [&memberId](TSRMeetHttpRequest& request) {
            request.loadCircleOfFriendsMessageListWithUserId(memberId, "1", "");
        });
    }
    bool respondsTo(Method m) const override {
        return m == Method::LoadCircleOfFriendsMessageListWithResultBody ||
               m == Method::LoadCircleOfFriendsMessageListFailed;
    }
    void loadCircleOfFriendsMessageListWithResultBody(const nlohmann::json& body, const std::string&,
                                                      const std::string&) override {
        finish(body);
    }
    void loadCircleOfFriendsMessageListFailed() override { finish(std::nullopt); }
};

// One status with its comment tree ("getmessage").
class DetailReading final : public ReplyReading<TSRMeetHttpRequestDelegate> {
public:
    using ReplyReading::ReplyReading;
    void read(const std::string& messageId) {
        start(std::make_shared<TSRMeetHttpRequest>(), [&messageId](TSRMeetHttpRequest& request) {
            request.loadCircleOfFriendsMessageDetailWithMessageId(messageId);
        });
    }
    bool respondsTo(Method m) const override {
        return m == Method::LoadCircleOfFriendsMessageDetailWithResultBody ||
               m == Method::LoadCircleOfFriendsMessageDetailFailed;
    }
    void loadCircleOfFriendsMessageDetailWithResultBody(const nlohmann::json& body) override { finish(body); }
    void loadCircleOfFriendsMessageDetailFailed() override { finish(std::nullopt); }
};

bool byMemberWithText(const nlohmann::json& entry, const std::string& member, const std::string& text) {
    return platform::json::text(entry, "uid") == member && platform::json::text(entry, "message") == text;
}

// The number of the member's newest status of that text on the timeline's newest page (0: none).
long long newestStatusOfText(const nlohmann::json& body, const std::string& member, const std::string& text) {
    long long newest = 0;
    for (const auto& s : platform::json::array(body, "messageList")) {
        if (byMemberWithText(s, member, text)) {
            newest = std::max(newest, platform::text::integerValue(platform::json::text(s, "doid").value_or("")));
        }
    }
    return newest;
}

// How many comments of that text the member has on the status (upId "0") or under the comment.
long long commentsOfText(const nlohmann::json& commentList, const std::string& member, const std::string& upId,
                         const std::string& text) {
    long long count = 0;
    for (const auto& c : commentList) {
        if (upId == "0") {
            count += byMemberWithText(c, member, text) ? 1 : 0;
        } else if (platform::json::text(c, "id") == upId) {
            for (const auto& r : platform::json::array(c, "son")) count += byMemberWithText(r, member, text) ? 1 : 0;
        }
    }
    return count;
}

void tellStatusElsewhere(const UnsettledOrder& order) {
    if (FeedOrders::took(order)) Prompts::bar("发送成功", platform::ui::MessageBarStyle::Success);
    else if (order.state() == State::Answered || order.state() == State::Failed) Prompts::bar("发送失败");
}

void tellCommentElsewhere(const UnsettledOrder& order, bool reply) {
    if (FeedOrders::took(order)) {
        Prompts::bar(reply ? "回复成功" : "评论成功", platform::ui::MessageBarStyle::Success);
    } else if (order.state() == State::Answered && replyCode(order.body()) == "1") {
        Prompts::bar("该朋友圈不存在");
    } else if (order.state() == State::Answered) {
        Prompts::bar(reply ? "回复失败" : "评论失败");
    } else if (order.state() == State::Failed) {
        Prompts::bar(reply ? "回复失败，请检查网络" : "评论失败，请检查网络");
    }
}

}  // namespace

namespace FeedOrders {

std::shared_ptr<UnsettledOrder> unsettledStatus() {
    return UnsettledOrders::find(TSRSystemInfoTool::getUserId(), kStatusScope);
}

UnsettledOrder::Course statusCourse() {
    UnsettledOrder::Course course;
    course.kind = "feed.publish";
    course.scope = kStatusScope;
    course.memberId = TSRSystemInfoTool::getUserId();
    course.tellElsewhere = tellStatusElsewhere;
    course.name = "动态";
    course.again = "发送";
    return course;
}

std::shared_ptr<UnsettledOrder> publishStatus(const std::string& text, std::vector<std::string> pictures,
                                              platform::WeakRef<UnsettledOrderWatcher> watcher) {
    const std::string member = TSRSystemInfoTool::getUserId();
    AddingOrder::Placing placing;
    placing.course = statusCourse();
    placing.watcher = std::move(watcher);
    placing.count = [member, text](Figure done) {
        std::make_shared<TimelineReading>([member, text, done](std::optional<nlohmann::json> body) {
            if (!body || !replySucceeded(*body)) done(std::nullopt);
            else done(newestStatusOfText(*body, member, text));
        })->read(member);
    };
    placing.send = [member, nickName = TSRSystemInfoTool::getUserNickName(), text,
                    pictures = std::move(pictures)](const std::shared_ptr<UnsettledOrder>& order) {
        // A request of its own: the status is settled whether or not the screen is still there.
        auto request = std::make_shared<TSRMeetHttpRequest>();
        request->carry(order);
        request->publishCircleOfFriendsMessageWithUserId(member, nickName, text, pictures);
    };
    return AddingOrder::place(std::move(placing));
}

std::shared_ptr<UnsettledOrder> unsettledComment(const std::string& messageId) {
    return UnsettledOrders::find(TSRSystemInfoTool::getUserId(), commentScope(messageId));
}

UnsettledOrder::Course commentCourse(const Comment& comment) {
    const bool reply = comment.upId != "0";
    UnsettledOrder::Course course;
    course.kind = reply ? "feed.reply" : "feed.comment";
    course.scope = commentScope(comment.messageId);
    course.memberId = TSRSystemInfoTool::getUserId();
    course.tellElsewhere = [reply](const UnsettledOrder& order) { tellCommentElsewhere(order, reply); };
    course.name = reply ? "回复" : "评论";
    course.again = "发表";
    return course;
}

std::shared_ptr<UnsettledOrder> sendComment(Comment comment, platform::WeakRef<UnsettledOrderWatcher> watcher) {
    const std::string member = TSRSystemInfoTool::getUserId();
    // The comment tree the check read last: the server's once the comment is found there.
    auto lastRead = std::make_shared<nlohmann::json>(nlohmann::json::array());
    const bool reply = comment.upId != "0";
    AddingOrder::Placing placing;
    placing.course = commentCourse(comment);
    placing.course.settled = [comment, lastRead, reply](const UnsettledOrder& order) {
        if (!took(order)) return;
        const nlohmann::json& tree =
            order.state() == State::Answered ? platform::json::array(order.body(), "commentList") : *lastRead;
        if (auto status = comment.status.lock()) status->commentList = TSRCommentElement::listFromArray(tree);
        CircleOfFriendsNotice::sendWithEvent(reply ? CircleOfFriendsNotice::Event::Reply : CircleOfFriendsNotice::Event::Comment,
                                             comment.receiverId, comment.receiverNickName, comment.receiverAvatar);
    };
    placing.watcher = std::move(watcher);
    placing.count = [member, comment, lastRead](Figure done) {
        std::make_shared<DetailReading>([member, comment, lastRead, done](std::optional<nlohmann::json> body) {
            if (body && replyCode(*body) == "1") {
                // The status is gone, and with it every comment: the comment's own answer says so.
                *lastRead = nlohmann::json::array();
                done(0);
                return;
            }
            if (!body || !replySucceeded(*body)) {
                done(std::nullopt);
                return;
            }
            *lastRead = platform::json::array(*body, "commentList");
            done(commentsOfText(*lastRead, member, comment.upId, comment.text));
        })->read(comment.messageId);
    };
    placing.send = [member, nickName = TSRSystemInfoTool::getUserNickName(),
                    comment](const std::shared_ptr<UnsettledOrder>& order) {
        auto request = std::make_shared<TSRMeetHttpRequest>();
        request->carry(order);
        request->commentCircleOfFriendsMessageWithUserId(member, nickName, comment.messageId, comment.toUserId,
                                                         comment.upId, comment.toUserId, comment.grade, comment.text);
    };
    return AddingOrder::place(std::move(placing));
}

bool took(const UnsettledOrder& order) {
    return order.state() == State::CarriedOut || (order.state() == State::Answered && replySucceeded(order.body()));
}

}  // namespace FeedOrders
