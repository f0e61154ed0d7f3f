#pragma once

#include "feed/meet/TSRCircleOfFriendMessageElement.h"

#include "core/UnsettledOrder.h"

#include "platform/foundation/WeakRef.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The feed's writes as orders whose answer may be lost (UnsettledOrder, AddingOrder): a status
// published and a comment or reply sent. A status's check reads the member's own timeline (a
// status of the member's with that text newer than the newest one before it), a comment's the
// status's comments (one more of the member's with that text where it was sent). One status of a
// member is unsettled at a time, and one comment of the member on each status. Once a comment
// took, its notice goes out and the status's record shows the server's comments, whichever screen
// shows; what a write came to is said over whatever screen shows once its own has gone. Main
// thread.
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

// Whether the status or comment is the server's: answered "0", or found carried out.
bool took(const UnsettledOrder& order);

}  // namespace FeedOrders
