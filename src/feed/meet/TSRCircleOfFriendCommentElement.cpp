/*
 * Fills an about-me entry by copying ten members of a JSON dictionary as text, and words its
 * stored seconds as a relative time afresh on each call.
 */
#include "feed/meet/TSRCircleOfFriendCommentElement.h"

#include "feed/meet/FeedTime.h"

#include "platform/foundation/Json.h"

std::string TSRCircleOfFriendCommentElement::commentTime() const { return FeedTime::relativeText(commentTime_); }

std::shared_ptr<TSRCircleOfFriendCommentElement> TSRCircleOfFriendCommentElement::fromWordsDictionary(
    const nlohmann::json& dic) {
    using platform::json::text;
    auto e = std::make_shared<TSRCircleOfFriendCommentElement>();
    // The entry's own id goes to id; commentId, userId and the two counts stay unset here.
    e->id = text(dic, "id");
    e->messageId = text(dic, "doid");
    e->userAvatar = text(dic, "userAvatar");
    e->userNickName = text(dic, "userNickName");
    e->commentContent = text(dic, "message");
    e->operationType = text(dic, "operationType");
    e->setCommentTime(text(dic, "operationTime"));
    e->coverPic = text(dic, "coverPic");
    e->domessage = text(dic, "domessage");
    e->operationUserId = text(dic, "operationUserId");
    return e;
}
