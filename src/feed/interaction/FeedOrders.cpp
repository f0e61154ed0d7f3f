/*
 * Sends the member's writes to the feed (statuses, comments, likes, deletions, the cover) as
 * orders that can be settled after the screen is gone. A write describes itself in a Course, gets
 * an order through AddingOrder or UnsettledOrders, and gives it to a request to carry. Where the
 * server's state can be read back, the readings in the unnamed namespace fetch it, and a figure or
 * a mark found there helps tell whether a write whose answer was lost took effect. took() is the
 * success test that the settled callbacks and several of the result messages build on.
 */
#include "feed/interaction/FeedOrders.h"

#include "feed/meet/CircleOfFriendsNotice.h"
#include "feed/meet/FeedMessages.h"
#include "feed/meet/TSRMeetDao.h"
#include "feed/meet/TSRMeetHttpRequest.h"

#include "core/AddingOrder.h"
#include "core/Prompts.h"
#include "core/RecordedOrder.h"
#include "core/ReplyCode.h"
#include "core/ReplyReading.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace {

using State = UnsettledOrder::State;
using Figure = std::function<void(std::optional<long long>)>;

// Holds no message number, since a status has none before it is published; unsettledStatus()
// therefore looks under one key per member, whatever the text.
constexpr const char* kStatusScope = "feed.status";
// Like and unlike share a scope for the same status, so the kind is what isLike() and sayLiked()
// go by to tell them from other orders and from each other.
constexpr const char* kLikeKind = "feed.like";
constexpr const char* kUnlikeKind = "feed.unlike";
constexpr const char* kDeleteStatusKind = "feed.delete";
// How many pages of the about-me list a check reads at most looking for an entry.
constexpr int kAboutMePagesRead = 20;

// Comments and replies on one status share this scope: for messageId "77" it is
// "feed.comments:77", and unsettledComment("77") finds an order of either sort.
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
    // Names the two callbacks overridden below. Both end in finish(), so a failed load also ends
    // the reading, with nullopt in place of a body.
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
    // An answer that the status is gone arrives here as a body too, not as a failure; readDetail()
    // and sendComment() sort the codes out.
    void loadCircleOfFriendsMessageDetailWithResultBody(const nlohmann::json& body) override { finish(body); }
    void loadCircleOfFriendsMessageDetailFailed() override { finish(std::nullopt); }
};

// One page of a member's about-me list ("getafriendwords"), below `minWordsId` ("" the newest).
class AboutMeReading final : public ReplyReading<TSRMeetHttpRequestDelegate> {
public:
    using ReplyReading::ReplyReading;
    // The page argument stays "1" and minWordsId does the paging: findAboutMe() passes the lowest
    // id of one page to get the next.
    void read(const std::string& memberId, const std::string& minWordsId) {
        start(std::make_shared<TSRMeetHttpRequest>(), [&](TSRMeetHttpRequest& request) {
            request.loadCircleOfFriendsCommentListWithUserId(memberId, "1", minWordsId);
        });
    }
    bool respondsTo(Method m) const override {
        return m == Method::LoadCircleOfFriendsCommentListWithResultBody || m == Method::LoadCircleOfFriendsCommentListFailed;
    }
    void loadCircleOfFriendsCommentListWithResultBody(const nlohmann::json& body, const std::string&) override {
        finish(body);
    }
    void loadCircleOfFriendsCommentListFailed() override { finish(std::nullopt); }
};

// The status's detail as a check reads it: nullopt when it cannot be had, else its body (a
// status found gone answers "1").
void readDetail(const std::string& messageId, std::function<void(std::optional<nlohmann::json>)> done) {
    std::make_shared<DetailReading>([done = std::move(done)](std::optional<nlohmann::json> body) {
        // The code is read before the body is moved on. "0" and "1" both say something definite
        // about the status, so their bodies pass; another code, or none, becomes nullopt, which
        // keeps a server error from being taken for a deleted status.
        const auto code = body ? replyCode(*body) : std::nullopt;
        done(code == "0" || code == "1" ? std::move(body) : std::nullopt);
    })->read(messageId);
}

// Whether the member's about-me list holds the entry, read page by page from `minWordsId` down
// to where it would be (entries come newest first, their ids falling); nullopt when a page
// cannot be had.
void findAboutMe(const std::string& memberId, const std::string& wordsId, const std::string& minWordsId, int pagesLeft,
                 std::function<void(std::optional<bool> listed)> done) {
    std::make_shared<AboutMeReading>([memberId, wordsId, pagesLeft, done = std::move(done)](std::optional<nlohmann::json> body) {
        // A page that failed says nothing about the entry, so the search ends as not known rather
        // than as not listed.
        if (!body || !replySucceeded(*body)) {
            done(std::nullopt);
            return;
        }
        const auto& page = platform::json::array(*body, "wordsList");
        // The place in the list is judged by number while the match itself is by text. Seeking 50,
        // a page of 90 to 61 leaves it open, so the next page is read below 61; if that one runs
        // from 60 to 41 without a match, 41 is below 50 and the entry is not there.
        const long long sought = platform::text::integerValue(wordsId);
        std::string lowest;
        for (const auto& w : page) {
            const std::string id = platform::json::text(w, "id").value_or("");
            if (id == wordsId) {
                done(true);
                return;
            }
            // Ids are compared as numbers because text order would put "10" before "9". The empty
            // check lets the first entry of the page set the starting value.
            if (lowest.empty() || platform::text::integerValue(id) < platform::text::integerValue(lowest)) lowest = id;
        }
        // Past the entry's place, or at the list's end: it is not there.
        if (page.empty() || platform::text::integerValue(lowest) < sought) {
            done(false);
            return;
        }
        // The page allowance is used up before the entry's place was reached, so its absence is
        // not proved. Starting from kAboutMePagesRead, at most twenty pages are asked for.
        if (pagesLeft <= 1) {
            done(std::nullopt);
            return;
        }
        findAboutMe(memberId, wordsId, lowest, pagesLeft - 1, done);
    })->read(memberId, minWordsId);
}

// A missing uid or message is an empty optional, which equals no string, not even an empty one, so
// an incomplete entry never matches.
bool byMemberWithText(const nlohmann::json& entry, const std::string& member, const std::string& text) {
    return platform::json::text(entry, "uid") == member && platform::json::text(entry, "message") == text;
}

// The number of the member's newest status of that text on the timeline's newest page (0: none).
long long newestStatusOfText(const nlohmann::json& body, const std::string& member, const std::string& text) {
    // The result is the highest matching doid, not a number of matches: if the member's statuses
    // 31 and 44 both have the text, it is 44, and a further match numbered 52 makes it 52. That
    // way an older status with the same words is not mistaken for the new one. Only the newest
    // page is looked at.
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
        // With upId "0" only top-level comments count, and replies are passed over. Otherwise only
        // the replies in the "son" list of the comment with that id count; if that comment is no
        // longer in the tree, the result is 0.
        if (upId == "0") {
            count += byMemberWithText(c, member, text) ? 1 : 0;
        } else if (platform::json::text(c, "id") == upId) {
            for (const auto& r : platform::json::array(c, "son")) count += byMemberWithText(r, member, text) ? 1 : 0;
        }
    }
    return count;
}

void tellStatusElsewhere(const UnsettledOrder& order) {
    // States that are not final, such as Sending or Checking, fall through both branches and say
    // nothing.
    if (FeedOrders::took(order)) Prompts::bar("发送成功", platform::ui::MessageBarStyle::Success);
    else if (order.state() == State::Answered || order.state() == State::Failed) Prompts::bar("发送失败");
}

void tellCommentElsewhere(const UnsettledOrder& order, bool reply) {
    // The order of the tests matters: took() goes first so that the later Answered branches see
    // refusals only, and code "1" comes before the general failure so that a missing status gets
    // its own words. Failed means there is no answer to read, hence the hint about the network.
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

// Goes by the uid in the detail's "likeUserList"; an empty list gives false.
bool likedBy(const nlohmann::json& detail, const std::string& member) {
    const auto& likers = platform::json::array(detail, "likeUserList");
    return std::any_of(likers.begin(), likers.end(),
                       [&](const nlohmann::json& l) { return platform::json::text(l, "uid") == member; });
}

}  // namespace

namespace FeedOrders {

std::shared_ptr<UnsettledOrder> unsettledStatus() {
    return UnsettledOrders::find(TSRSystemInfoTool::getUserId(), kStatusScope);
}

// Leaves check and settled unset: publishStatus() supplies its way of checking as the placing's
// count, and no local data is changed when a status settles.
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
    // The member is read once and used for both the count and the sending, so the two concern the
    // same account even if another one is current by the time they run.
    const std::string member = TSRSystemInfoTool::getUserId();
    AddingOrder::Placing placing;
    placing.course = statusCourse();
    placing.watcher = std::move(watcher);
    // Gives the figure by which a new status can be recognised. No usable timeline gives nullopt,
    // which must stay distinct from 0, the figure for a page that was read and holds no such
    // status.
    placing.count = [member, text](Figure done) {
        std::make_shared<TimelineReading>([member, text, done](std::optional<nlohmann::json> body) {
            if (!body || !replySucceeded(*body)) done(std::nullopt);
            else done(newestStatusOfText(*body, member, text));
        })->read(member);
    };
    // The nickname and pictures are captured with the closure, so the sending needs nothing from
    // the screen that started it.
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
    // upId "0" marks a comment on the status itself; another value is the id of the comment
    // replied to. commentsOfText() relies on the same convention.
    const bool reply = comment.upId != "0";
    UnsettledOrder::Course course;
    course.kind = reply ? "feed.reply" : "feed.comment";
    course.scope = commentScope(comment.messageId);
    course.memberId = TSRSystemInfoTool::getUserId();
    // Only the reply flag is captured, so the words can still be chosen when the comment and its
    // screen are gone.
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
    // Added here and not in commentCourse() because it needs lastRead, which the count closure
    // below fills. The two closures share it through the pointer, so this one sees the tree of the
    // latest reading.
    placing.course.settled = [comment, lastRead, reply](const UnsettledOrder& order) {
        if (!took(order)) return;
        // An answered order brings the new comment tree in its own body. An order found carried
        // out has lost its answer, so the tree comes from the reading that found the comment.
        const nlohmann::json& tree =
            order.state() == State::Answered ? platform::json::array(order.body(), "commentList") : *lastRead;
        // The status is held weakly: if its row is gone there is no list to refresh, but the
        // notice below is still sent to the receiver.
        if (auto status = comment.status.lock()) status->commentList = TSRCommentElement::listFromArray(tree);
        CircleOfFriendsNotice::sendWithEvent(reply ? CircleOfFriendsNotice::Event::Reply : CircleOfFriendsNotice::Event::Comment,
                                             comment.receiverId, comment.receiverNickName, comment.receiverAvatar);
    };
    placing.watcher = std::move(watcher);
    // Counts equal comments instead of looking for one, because a member may write the same words
    // twice: one "好" on the status before and two after means that the new one arrived. The tree
    // is kept in passing for the settled callback.
    placing.count = [member, comment, lastRead](Figure done) {
        std::make_shared<DetailReading>([member, comment, lastRead, done](std::optional<nlohmann::json> body) {
            if (body && replyCode(*body) == "1") {
                // The status is gone, and with it every comment: the comment's own answer says so.
                *lastRead = nlohmann::json::array();
                done(0);
                return;
            }
            // Comes after the test for code "1", which is not a success either but does give a
            // definite figure.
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
        // The request belongs to this sending and not to a screen, and it is given the order
        // before the call, so that its answer can settle that order.
        auto request = std::make_shared<TSRMeetHttpRequest>();
        request->carry(order);
        request->commentCircleOfFriendsMessageWithUserId(member, nickName, comment.messageId, comment.toUserId,
                                                         comment.upId, comment.toUserId, comment.grade, comment.text);
    };
    return AddingOrder::place(std::move(placing));
}

// Success comes in two ways: a check found the write carried out, or the server answered with a
// success code. The body is looked at only when Answered, since in other states there is no answer
// to judge.
bool took(const UnsettledOrder& order) {
    return order.state() == State::CarriedOut || (order.state() == State::Answered && replySucceeded(order.body()));
}

std::shared_ptr<UnsettledOrder> like(Liking liking, platform::WeakRef<UnsettledOrderWatcher> watcher) {
    // Without a status or its number there is neither a scope to build nor a message to name to
    // the server, so nothing is sent.
    if (!liking.status || !liking.status->messageId) return nullptr;
    const std::string member = TSRSystemInfoTool::getUserId();
    const std::string messageId = *liking.status->messageId;
    const bool like = liking.like;
    UnsettledOrder::Course course;
    course.kind = like ? kLikeKind : kUnlikeKind;
    // Holds no word on the direction, so an unlike also meets a like of the same status that is
    // still out, and the two cannot overtake each other.
    course.scope = "feed.like:" + messageId;
    course.memberId = member;
    course.name = like ? "点赞" : "取消赞";
    course.again = like ? "赞" : "取消";
    // The mark looked for is the member's uid among the likers, and the mark wanted is the
    // direction. For an unlike, a missing uid means it was carried out, and so does a status that
    // is gone.
    course.check = RecordedOrder::checkBy([messageId](auto done) { readDetail(messageId, std::move(done)); },
                                   [member, like](const nlohmann::json& detail) {
                                       // A status gone holds no like.
                                       return RecordedOrder::byMark(replySucceeded(detail) && likedBy(detail, member), like);
                                   });
    course.tellElsewhere = sayLiked;
    // Runs when the order settles, perhaps after the screen has closed, so it captures what it
    // needs by value; the shared pointer keeps the status alive until then.
    course.settled = [member, messageId, like, status = liking.status, mode = liking.mode](const UnsettledOrder& order) {
        if (order.state() == State::Answered && replyCode(order.body()) == "1") {
            FeedMessages::statusGone(messageId);
            return;
        }
        // Code "2" means that the server already had things as asked. The local store is brought
        // into line all the same, but no notice goes out.
        const bool repeated = order.state() == State::Answered && replyCode(order.body()) == "2";
        if (!took(order) && !repeated) return;
        (like ? TSRMeetDao::addLikeWith : TSRMeetDao::deleteLikeWith)(messageId, mode, member);
        // The author of the status liked hears of it, never the member; a like already there is
        // not news.
        if (like && !repeated) {
            CircleOfFriendsNotice::sendWithEvent(CircleOfFriendsNotice::Event::Like, status->userId,
                                                 status->userNickName, status->userAvatar);
        }
        // Posted after the store was changed, so that an observer reading the store finds the new
        // state. A refused or failed order returns above and posts nothing.
        platform::NotificationCenter::defaultCenter().postValue(kLikeSettledNotification, messageId);
    };
    // A tap while the last like or unlike of the status is out asks what the row shows, as that one
    // did (the row changes only once it settles): nothing more goes out, and nothing is said
    // until its answer is known lost.
    if (auto waiting = UnsettledOrders::find(member, course.scope)) {
        // The new watcher joins the order already out, so the screen that was just tapped hears
        // how it ends. The null result tells the caller that no new order was made.
        waiting->watch(std::move(watcher));
        if (waiting->state() == State::Checking) UnsettledOrders::sayBeingChecked();
        return nullptr;
    }
    // While an earlier one of its kind is not found yet, the person is asked first.
    if (!UnsettledOrders::mayGo(course, watcher, [liking, watcher] { FeedOrders::like(liking, watcher); })) return nullptr;
    // The course is moved only here because find() and mayGo() above still read it.
    auto order = UnsettledOrders::begin(std::move(course), std::move(watcher));
    if (!order) return nullptr;
    auto request = std::make_shared<TSRMeetHttpRequest>();
    request->carry(order);
    if (like) {
        request->likeCircleOfFriendsMessageWithUserId(member, messageId, liking.status->userId.value_or(""),
                                                      TSRSystemInfoTool::getUserNickName());
    } else {
        request->unlikeCircleOfFriendsMessageWithUserId(member, messageId);
    }
    return order;
}

bool isLike(const UnsettledOrder& order) {
    // Looks at the kind and not at the scope, so it holds for both directions and whatever the
    // status.
    return order.course().kind == kLikeKind || order.course().kind == kUnlikeKind;
}

void sayLiked(const UnsettledOrder& order) {
    // The direction is taken from the order's kind, so the function needs no captured value and
    // can serve directly as tellElsewhere.
    const bool like = order.course().kind == kLikeKind;
    switch (order.state()) {
    case State::Answered: {
        // A success code matches none of the tests and is passed over without a word.
        const auto code = replyCode(order.body());
        if (code == "1") Prompts::bar("该朋友圈不存在");
        else if (code == "2") Prompts::bar(like ? "你已经点过赞了" : "你还没有赞过");
        else if (code == "500") Prompts::bar("服务器处理异常");
        return;
    }
    case State::Failed:
        // An unlike that failed says nothing: the row still shows the like.
        if (like) Prompts::bar("服务器处理异常");
        return;
    case State::Checking: UnsettledOrders::sayBeingChecked(); return;
    // Not found yet: the order says so itself, and is looked for again.
    case State::NotFound:
    case State::Sending:
    case State::CarriedOut:
    case State::NotKnown: return;
    }
}

// failureWords is kept as a bare pointer in two closures that may run long after this call, so it
// has to be a literal or another string that outlives the order.
std::shared_ptr<UnsettledOrder> deleteStatus(const std::string& messageId, const char* failureWords,
                                             platform::WeakRef<UnsettledOrderWatcher> watcher) {
    const std::string member = TSRSystemInfoTool::getUserId();
    UnsettledOrder::Course course;
    course.kind = kDeleteStatusKind;
    course.scope = "feed.delete:" + messageId;
    course.memberId = member;
    course.name = "萨动删除";
    course.again = "删除";
    course.check = RecordedOrder::checkBy([messageId](auto done) { readDetail(messageId, std::move(done)); },
                                   [](const nlohmann::json& detail) {
                                       // The mark is the status itself and the wanted state is its
                                       // absence: a detail with code "0" means that it still
                                       // stands, and code "1" that the deletion took effect. Other
                                       // codes do not get this far, as readDetail() turns them
                                       // into nullopt.
                                       return RecordedOrder::byMark(replySucceeded(detail), false);
                                   });
    course.tellElsewhere = [failureWords](const UnsettledOrder& order) { sayStatusDeleted(order, failureWords); };
    course.settled = [messageId](const UnsettledOrder& order) {
        if (took(order)) FeedMessages::statusGone(messageId);
    };
    // Asked first while an earlier deletion of it is not found yet; on "确定", deleted again.
    auto again = [messageId, failureWords, watcher] { deleteStatus(messageId, failureWords, watcher); };
    // The closure above has to copy the watcher before this line moves it away. A null order means
    // that nothing may go out now, so no request is made.
    auto order = UnsettledOrders::press(std::move(course), std::move(watcher), std::move(again));
    if (!order) return nullptr;
    auto request = std::make_shared<TSRMeetHttpRequest>();
    request->carry(order);
    request->deleteCircleOfFriendsMessageWithUserId(member, messageId);
    return order;
}

bool isStatusDeletion(const UnsettledOrder& order) { return order.course().kind == kDeleteStatusKind; }

void sayStatusDeleted(const UnsettledOrder& order, const char* failureWords) {
    switch (order.state()) {
    case State::Answered:
        // Leaving the switch by break leads to the success message at the end, while the other
        // paths return. A state added here must return too unless it means that the status was
        // deleted.
        if (took(order)) break;
        if (const auto code = replyCode(order.body()); code == "1") Prompts::bar("该消息不存在");
        else if (code == "2") Prompts::bar("您没有权限删除该消息");
        else if (code == "500") Prompts::bar("服务器处理异常");
        return;
    case State::CarriedOut: break;
    case State::Failed: Prompts::bar(failureWords); return;
    // Not found yet: the order says so itself, and is looked for again.
    case State::NotFound: return;
    case State::Checking: UnsettledOrders::sayBeingChecked(); return;
    case State::Sending:
    case State::NotKnown: return;
    }
    Prompts::bar("删除成功", platform::ui::MessageBarStyle::Success);
}

// Sets no settled callback, so a screen that shows the entry has to take it out itself, as a
// watcher of the order.
std::shared_ptr<UnsettledOrder> deleteAboutMe(const std::string& wordsId, platform::WeakRef<UnsettledOrderWatcher> watcher) {
    const std::string member = TSRSystemInfoTool::getUserId();
    UnsettledOrder::Course course;
    course.kind = "feed.aboutme.delete";
    course.scope = "feed.aboutme:" + wordsId;
    course.memberId = member;
    course.name = "与我相关的删除";
    course.again = "删除";
    // There is no reading for a single entry, so the check searches the list from its newest page.
    // An entry still listed means that it was not deleted, a proved absence that it was, and a
    // search without result gives NoAnswer, so that a failed page does not pass for a deletion.
    course.check = [member, wordsId](UnsettledOrder::Judged judged) {
        findAboutMe(member, wordsId, "", kAboutMePagesRead, [judged](std::optional<bool> listed) {
            judged(listed ? RecordedOrder::byMark(*listed, false) : UnsettledOrder::Verdict::NoAnswer);
        });
    };
    course.tellElsewhere = sayAboutMeDeleted;
    auto order = UnsettledOrders::press(std::move(course), std::move(watcher));
    if (!order) return nullptr;
    auto request = std::make_shared<TSRMeetHttpRequest>();
    request->carry(order);
    request->deleteAboutMeMessageWithWordsId(wordsId);
    return order;
}

void sayAboutMeDeleted(const UnsettledOrder& order) {
    switch (order.state()) {
    case State::Answered:
        // Neither a success code nor CarriedOut says anything here, unlike sayStatusDeleted(),
        // which ends with a success message.
        if (const auto code = replyCode(order.body()); code == "1") Prompts::bar("该消息不存在");
        else if (code == "500") Prompts::bar("服务器处理异常");
        return;
    case State::Failed: Prompts::bar("服务器处理异常"); return;
    // Not found yet: the order says so itself, and is looked for again.
    case State::NotFound: return;
    case State::Checking: UnsettledOrders::sayBeingChecked(); return;
    case State::Sending:
    case State::CarriedOut:
    case State::NotKnown: return;
    }
}

std::shared_ptr<UnsettledOrder> changeCover(std::string picture, platform::WeakRef<UnsettledOrderWatcher> watcher) {
    const std::string member = TSRSystemInfoTool::getUserId();
    // No check: the server offers no way to read the cover back.
    auto order = UnsettledOrders::press({.kind = "feed.cover", .scope = kCoverScope, .memberId = member, .check = {},
                                         .tellElsewhere = sayCoverChanged, .settled = {}},
                                        std::move(watcher));
    // The picture is moved into the request only after this test, so nothing is uploaded when no
    // order was given.
    if (!order) return nullptr;
    auto request = std::make_shared<TSRMeetHttpRequest>();
    request->carry(order);
    request->updateCircleOfFriendsBackground(std::move(picture), member);
    return order;
}

void sayCoverChanged(const UnsettledOrder& order) {
    switch (order.state()) {
    case State::Answered:
        // Only a refusal is spoken of; a cover that was accepted passes without a message.
        if (!replySucceeded(order.body())) Prompts::bar("封面上传失败");
        return;
    case State::Failed: Prompts::bar("封面上传失败"); return;
    // Not found yet: the order says so itself, and is looked for again.
    case State::NotFound: return;
    // With no check to settle it, a lost answer can leave the outcome open, and the member is told
    // so. The other result functions here stay silent in this state.
    case State::NotKnown: Prompts::alert(kCoverNotKnown); return;
    case State::Checking:
    case State::Sending:
    case State::CarriedOut: return;
    }
}

}  // namespace FeedOrders
