#pragma once

#include "feed/meet/TSRCircleOfFriendMessageElement.h"

#include "core/UnsettledOrder.h"

#include "platform/foundation/WeakRef.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The feed's writes as orders whose answer may be lost (UnsettledOrder, AddingOrder), each on a
// request object of its own, so that it settles whether or not its screen is still there:
// - a status published: its check reads the member's own timeline (a status of the member's with
//   that text newer than the newest one before it); one of a member is unsettled at a time;
// - a comment or reply sent: its check reads the status's comments (one more of the member's with
//   that text where it was sent); one of the member on each status at a time. Once it took, its
//   notice goes out and the status's record shows the server's comments, whichever screen shows;
// - a like or an unlike: its check reads the status's likes (the member among them, or not); one
//   like or unlike of a status at a time, so that the server ends with what the person last
//   asked. Once it took, the feed store marks the status and the feed on screen shows it
//   (kLikeSettledNotification), and a like's notice goes out;
// - a status deleted: its check reads the status, which the server says is gone ("1") once it is
//   deleted. Once it took, the status leaves the store and every list on screen
//   (FeedMessages::statusGone);
// - an about-me entry deleted: its check reads the member's about-me list for the entry. The row
//   left the list when the person deleted it and is never put back;
// - the timeline's cover changed: the server offers no way to read the cover back, so a lost
//   answer leaves its outcome not known, and the words say so.
// What a write came to is said over whatever screen shows once its own has gone. Main thread.
namespace FeedOrders {

// The member's status not yet settled, if any.
std::shared_ptr<UnsettledOrder> unsettledStatus();
// The course of a status by the member logged in (without its check), for a press
// (UnsettledOrders::mayGo).
UnsettledOrder::Course statusCourse();
// "sendmessage" with the text as it goes out and the JPEG pictures, by the member logged in.
std::shared_ptr<UnsettledOrder> publishStatus(const std::string& text, std::vector<std::string> pictures,
                                              platform::WeakRef<UnsettledOrderWatcher> watcher);

struct Comment {
    std::string messageId;   // the status the comment joins
    std::string toUserId;    // "messageUserId" and "operationToUserId"
    std::string upId;        // "0" on the status, else the comment answered
    std::string grade;       // "1" on the status, "2" a reply
    std::string text;
    // Whom the notice tells: the status's author, or the answered comment's.
    std::optional<std::string> receiverId, receiverNickName, receiverAvatar;
    // The status's record, whose comments become the server's once the comment took.
    std::weak_ptr<TSRCircleOfFriendMessageElement> status;
};
// The member's comment on that status not yet settled, if any.
std::shared_ptr<UnsettledOrder> unsettledComment(const std::string& messageId);
// The course of a comment (or reply) by the member logged in, without its check.
UnsettledOrder::Course commentCourse(const Comment& comment);
// "comment" by the member logged in.
std::shared_ptr<UnsettledOrder> sendComment(Comment comment, platform::WeakRef<UnsettledOrderWatcher> watcher);

// Whether the write took: answered "0", or found carried out.
bool took(const UnsettledOrder& order);

// What the person calls each write.
inline constexpr const char* kLikeName = "赞";
inline constexpr const char* kUnlikeName = "取消赞";
inline constexpr const char* kDeleteStatusName = "删除萨动";
inline constexpr const char* kDeleteAboutMeName = "删除与我相关";
inline constexpr const char* kCoverName = "更换封面";

// Posted on the default centre once a like or unlike took, after the feed store marked the
// status (its value is the status id as text): the feed on screen reads the store again.
inline constexpr const char* kLikeSettledNotification = "feedOrderLikeSettled";

struct Liking {
    std::shared_ptr<TSRCircleOfFriendMessageElement> status;
    bool like = true;   // "praise"; else "delpraise"
    std::string mode;   // the list the status was read from ("4", "0"), which the store marks
};
// A press of a status's like button by the member logged in: while a like or unlike of that
// status is unsettled, `watcher` takes it on and nothing goes out (null): the press asks for what
// the row shows, as that one did; it hears that the outcome is being checked once its answer is
// known lost. Else the like or unlike goes out.
std::shared_ptr<UnsettledOrder> like(Liking liking, platform::WeakRef<UnsettledOrderWatcher> watcher);
bool isLike(const UnsettledOrder& order);   // a like or an unlike
// What a like or unlike came to, as the feed and any other screen say it: the words of its
// answer; for a like that cannot have been carried out "服务器处理异常", for an unlike nothing;
// that its outcome is being checked while it is.
void sayLiked(const UnsettledOrder& order);

// A press of a status's delete by the member logged in (as like: null while that status's
// deletion is unsettled). `failureWords` are what the screen says when it cannot have been
// carried out, here and elsewhere.
std::shared_ptr<UnsettledOrder> deleteStatus(const std::string& messageId, const char* failureWords,
                                             platform::WeakRef<UnsettledOrderWatcher> watcher);
bool isStatusDeletion(const UnsettledOrder& order);
// "删除成功" once it took, the words of an answer that refused it, `failureWords` once it cannot
// have been carried out; that its outcome is being checked while it is.
void sayStatusDeleted(const UnsettledOrder& order, const char* failureWords);

// An about-me entry deleted by the member logged in (as like).
std::shared_ptr<UnsettledOrder> deleteAboutMe(const std::string& wordsId, platform::WeakRef<UnsettledOrderWatcher> watcher);
// Nothing once it took; "该消息不存在" or "服务器处理异常" for an answer that says so, and
// "服务器处理异常" once it cannot have been carried out; that its outcome is being checked while
// it is.
void sayAboutMeDeleted(const UnsettledOrder& order);

// The timeline's cover changed to the JPEG `picture` by the member logged in (as like), in this
// scope.
inline constexpr const char* kCoverScope = "feed.cover";
std::shared_ptr<UnsettledOrder> changeCover(std::string picture, platform::WeakRef<UnsettledOrderWatcher> watcher);
// What a lost answer to a cover says: it cannot be learnt, and what the person can do.
inline constexpr const char* kCoverNotKnown =
    "网络不给力，无法确认新封面是否已经上传成功，它可能已经生效；如有需要，可以再换一次。";
// "封面上传失败" for an answer that refused it or a failure, kCoverNotKnown for a lost answer.
void sayCoverChanged(const UnsettledOrder& order);

}  // namespace FeedOrders
