/*
 * Turns each feed operation into one request to the server. Every method names the operation,
 * fills in the form fields and hands over two callback descriptions, one for a reply body and one
 * for failure; the shared send() and sendMultipart() take it from there. A description pairs a
 * Method value with the delegate function it stands for, and may carry strings such as the load
 * type or message id that the reply handler needs to know what was asked. Operations that can
 * upload pictures use sendMultipart(), the others send().
 */
#include "feed/meet/TSRMeetHttpRequest.h"

#include "platform/foundation/Log.h"

void TSRMeetHttpRequest::publishCircleOfFriendsMessageWithUserId(const std::string& userId,
                                                                 const std::string& userNickName,
                                                                 const std::string& messageContent,
                                                                 const std::vector<std::string>& pictures) {
    // Stays empty when there are no pictures; the message then still goes out as multipart, with
    // its text fields alone.
    std::vector<platform::net::FilePart> files;
    // The text is content item 1; the pictures follow from 2 on.
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        // The index starts at 0, so three pictures become imageContent2, imageContent3 and
        // imageContent4, in the order given. Changing the offset would break the numbering shared
        // with textContent1.
        const std::string name = "imageContent" + std::to_string(i + 2);
        // The part is labelled JPEG without looking at the bytes, so the caller has to supply JPEG
        // data.
        files.push_back({name, name + ".jpg", "image/jpeg", pictures[i]});
    }
    sendMultipart(kFriend, "sendmessage",
                  {{"userId", userId}, {"userNickName", userNickName}, {"textContent1", messageContent}}, files,
                  {Method::PublishCircleOfFriendsMessageWithResultBody,
                   &Delegate::publishCircleOfFriendsMessageWithResultBody},
                  {Method::PublishCircleOfFriendsMessageFailed, &Delegate::publishCircleOfFriendsMessageFailed});
}

void TSRMeetHttpRequest::likeCircleOfFriendsMessageWithUserId(const std::string& userId, const std::string& messageId,
                                                              const std::string& messageUserId,
                                                              const std::string& userNickName) {
    // The message id is both a form field and an extra on the success callback, which lets the
    // delegate tell which status was liked. The failure callback carries no id.
    send(kFriend, "praise",
         {{"userId", userId}, {"messageId", messageId}, {"messageUserId", messageUserId}, {"userNickName", userNickName}},
         {Method::LikeCircleOfFriendsMessageWithResultBody, &Delegate::likeCircleOfFriendsMessageWithResultBody,
          messageId},
         {Method::LikeCircleOfFriendsMessageFailed, &Delegate::likeCircleOfFriendsMessageFailed});
}

void TSRMeetHttpRequest::unlikeCircleOfFriendsMessageWithUserId(const std::string& userId,
                                                                const std::string& messageId) {
    // Needs only the user and the message, unlike a like, which also sends the message's owner and
    // the user's nickname.
    send(kFriend, "delpraise", {{"userId", userId}, {"messageId", messageId}},
         {Method::UnlikeCircleOfFriendsMessageWithResultBody, &Delegate::unlikeCircleOfFriendsMessageWithResultBody,
          messageId},
         {Method::UnlikeCircleOfFriendsMessageFailed, &Delegate::unlikeCircleOfFriendsMessageFailed});
}

void TSRMeetHttpRequest::deleteCircleOfFriendsMessageWithUserId(const std::string& userId,
                                                                const std::string& messageId) {
    // The id handed back on success tells the delegate which status was deleted; as with likes, a
    // failure comes without it.
    send(kFriend, "delmessage", {{"userId", userId}, {"messageId", messageId}},
         {Method::DeleteCircleOfFriendsMessageWithResultBody, &Delegate::deleteCircleOfFriendsMessageWithResultBody,
          messageId},
         {Method::DeleteCircleOfFriendsMessageFailed, &Delegate::deleteCircleOfFriendsMessageFailed});
}

void TSRMeetHttpRequest::deleteAboutMeMessageWithWordsId(const std::string& wordsId) {
    // Here the failure callback carries the id too, so the delegate can match either outcome to
    // the entry. No user id is sent.
    send(kFriend, "delawords", {{"wordsId", wordsId}},
         {Method::DeleteAboutMeMessageWithResultBody, &Delegate::deleteAboutMeMessageWithResultBody, wordsId},
         {Method::DeleteAboutMeMessageMessageFailed, &Delegate::deleteAboutMeMessageMessageFailed, wordsId});
}

void TSRMeetHttpRequest::commentCircleOfFriendsMessageWithUserId(
    const std::string& userId, const std::string& userNickName, const std::string& messageId,
    const std::string& messageUserId, const std::string& upId, const std::string& operationToUserId,
    const std::string& grade, const std::string& textContent) {
    // The success callback carries upId and not messageId, so a delegate that needs the status has
    // to find it some other way. All values are sent as given, without checks for empty text or
    // ids.
    send(kFriend, "comment",
         {{"userId", userId},
          {"userNickName", userNickName},
          {"messageId", messageId},
          {"messageUserId", messageUserId},
          {"upId", upId},
          {"operationToUserId", operationToUserId},
          {"grade", grade},
          {"textContent", textContent}},
         {Method::CommentCircleOfFriendsMessageWithResultBody, &Delegate::commentCircleOfFriendsMessageWithResultBody,
          upId},
         {Method::CommentCircleOfFriendsMessageFailed, &Delegate::commentCircleOfFriendsMessageFailed});
}

void TSRMeetHttpRequest::loadAllCircleOfFriendsMessageListWithLoadType(const std::string& loadType,
                                                                       const std::string& currentMessageId) {
    // The load type is sent to the server and also kept for the success callback: the data
    // manager's handler needs it to choose between replacing and extending the stored list.
    // currentMessageId is empty for the newest page, otherwise the smallest stored id.
    send(kFriend, "getallmessage", {{"loadType", loadType}, {"currentMessageId", currentMessageId}},
         {Method::LoadAllCircleOfFriendsMessageListWithResultBody,
          &Delegate::loadAllCircleOfFriendsMessageListWithResultBody, loadType},
         {Method::LoadAllCircleOfFriendsMessageListFailed, &Delegate::loadAllCircleOfFriendsMessageListFailed});
}

void TSRMeetHttpRequest::loadMyInterestedCircleOfFriendsMessageListWithUserId(const std::string& userId,
                                                                              const std::string& loadType,
                                                                              const std::string& currentMessageId) {
    // Differs from the everyone feed in sending the user whose followed feed is wanted. That id is
    // not handed back, as the manager stores this list without one.
    send(kFriend, "getfriendmessage",
         {{"userId", userId}, {"loadType", loadType}, {"currentMessageId", currentMessageId}},
         {Method::LoadMyInterestedCircleOfFriendsMessageListWithResultBody,
          &Delegate::loadMyInterestedCircleOfFriendsMessageListWithResultBody, loadType},
         {Method::LoadMyInterestedCircleOfFriendsMessageListFailed,
          &Delegate::loadMyInterestedCircleOfFriendsMessageListFailed});
}

void TSRMeetHttpRequest::loadCircleOfFriendsMessageListWithUserId(const std::string& userId,
                                                                  const std::string& loadType,
                                                                  const std::string& currentMessageId) {
    // The extras follow the order of the handler's parameters after the body: load type, then user
    // id. Both are strings, so swapping them could go unnoticed by the compiler while the page was
    // filed under the wrong user. The user id is needed because the manager keeps a separate
    // timeline for each user.
    send(kFriend, "getafriendmessage",
         {{"userId", userId}, {"loadType", loadType}, {"currentMessageId", currentMessageId}},
         {Method::LoadCircleOfFriendsMessageListWithResultBody,
          &Delegate::loadCircleOfFriendsMessageListWithResultBody, loadType, userId},
         {Method::LoadCircleOfFriendsMessageListFailed, &Delegate::loadCircleOfFriendsMessageListFailed});
}

void TSRMeetHttpRequest::loadCircleOfFriendsCommentListWithUserId(const std::string& userId,
                                                                  const std::string& loadType,
                                                                  const std::string& minMessageId) {
    // The page asked for, without the user: ids stay out of the log.
    platform::logLine("net", "parameters{mod=getafriendwords, minWordsId=" + minMessageId + "}");
    // The load type is not among the fields sent; the server sees only the paging id, which the
    // data manager leaves empty for the newest page. It still travels with the success callback,
    // where it decides how the page is merged.
    send(kFriend, "getafriendwords", {{"userId", userId}, {"minWordsId", minMessageId}},
         {Method::LoadCircleOfFriendsCommentListWithResultBody,
          &Delegate::loadCircleOfFriendsCommentListWithResultBody, loadType},
         {Method::LoadCircleOfFriendsCommentListFailed, &Delegate::loadCircleOfFriendsCommentListFailed});
}

void TSRMeetHttpRequest::loadCircleOfFriendsMessageDetailWithMessageId(const std::string& messageId) {
    // No extras on either callback, so a handler has to learn from the reply body which status it
    // describes.
    send(kFriend, "getmessage", {{"messageId", messageId}},
         {Method::LoadCircleOfFriendsMessageDetailWithResultBody,
          &Delegate::loadCircleOfFriendsMessageDetailWithResultBody},
         {Method::LoadCircleOfFriendsMessageDetailFailed, &Delegate::loadCircleOfFriendsMessageDetailFailed});
}

void TSRMeetHttpRequest::updateCircleOfFriendsBackground(const std::optional<std::string>& imageData,
                                                         const std::string& userId) {
    // Without image data no file part is added, yet the request is still sent with the user id
    // alone. An image that is present but empty does add a part, with zero bytes, because the test
    // is for presence and not for length.
    std::vector<platform::net::FilePart> files;
    // Labelled JPEG whatever the bytes are; the timeline sends JPEG data.
    if (imageData) files.push_back({"backgroundImage", "backgroundImage.jpg", "image/jpeg", *imageData});
    sendMultipart(kFriend, "editbackgroundpic", {{"userId", userId}}, files,
                  {Method::UpdateCircleOfFriendsBackgroundWithResultBody,
                   &Delegate::updateCircleOfFriendsBackgroundWithResultBody},
                  {Method::UpdateCircleOfFriendsBackgroundFailed, &Delegate::updateCircleOfFriendsBackgroundFailed});
}
