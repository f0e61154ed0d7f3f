#pragma once

#include "feed/meet/TSRMeetHttpRequestDelegate.h"

#include "core/DelegatingHttpRequest.h"
#include "core/TSRConnectionsElement.h"

#include <optional>
#include <string>
#include <vector>

// The request class of the feed and the meet tab: one method per server operation. Each call
// returns at once; its outcome reaches the delegate (held weakly) through the operation's
// optional callbacks on the main thread, a reply body whatever its "resultCode" and the
// caller's own values after it. The class keeps no data and reads nothing of the session:
// callers pass the acting user. An operation in flight keeps its request object alive; several
// may be in flight on one object, none is cancelled or merged. Make with std::make_shared.
// Main thread only.
class TSRMeetHttpRequest final : public DelegatingHttpRequest<TSRMeetHttpRequest, TSRMeetHttpRequestDelegate> {
public:
    using Delegate = TSRMeetHttpRequestDelegate;

    // "friend.php": the feed. "userId" names the acting user, "userNickName" the acting user's
    // nickname; the values go out exactly as given.

    // "sendmessage", multipart: "userId", "userNickName", "textContent1" and one JPEG part per
    // picture, in order: "imageContent2" ("imageContent2.jpg"), "imageContent3", ...
    void publishCircleOfFriendsMessageWithUserId(const std::string& userId, const std::string& userNickName,
                                                 const std::string& messageContent,
                                                 const std::vector<std::string>& messageContentPicArray);
    // "praise": the liking user, the status and its author. The reply carries the status id back.
    void likeCircleOfFriendsMessageWithUserId(const std::string& userId, const std::string& messageId,
                                              const std::string& messageUserId, const std::string& userNickName);
    // "delpraise". The reply carries the status id back.
    void unlikeCircleOfFriendsMessageWithUserId(const std::string& userId, const std::string& messageId);
    // "delmessage". The reply carries the status id back.
    void deleteCircleOfFriendsMessageWithUserId(const std::string& userId, const std::string& messageId);
    // "delawords": one about-me entry.
    void deleteAboutMeMessageWithWordsId(const std::string& wordsId);
    // "comment": grade "1" comments on the status (upId "0", both user fields the author);
    // grade "2" replies to the first-level comment upId (both user fields its author). The reply
    // carries upId back.
    void commentCircleOfFriendsMessageWithUserId(const std::string& userId, const std::string& userNickName,
                                                 const std::string& messageId, const std::string& messageUserId,
                                                 const std::string& upId, const std::string& operationToUserId,
                                                 const std::string& grade, const std::string& textContent);
    // The lists: load type "1" the newest page (currentMessageId ""), "2" the page older than
    // currentMessageId. Each reply carries the load type back (and the user of a timeline).
    void loadAllCircleOfFriendsMessageListWithLoadType(const std::string& loadType,
                                                       const std::string& currentMessageId);
    void loadMyInterestedCircleOfFriendsMessageListWithUserId(const std::string& userId, const std::string& loadType,
                                                              const std::string& currentMessageId);
    void loadCircleOfFriendsMessageListWithUserId(const std::string& userId, const std::string& loadType,
                                                  const std::string& currentMessageId);
    // "getafriendwords": the about-me entries older than minMessageId (sent as "minWordsId");
    // the load type is not sent.
    void loadCircleOfFriendsCommentListWithUserId(const std::string& userId, const std::string& loadType,
                                                  const std::string& minMessageId);
    // "getmessage": one status with its comment tree and likers.
    void loadCircleOfFriendsMessageDetailWithMessageId(const std::string& messageId);
    // "editbackgroundpic", multipart: "userId" and, when there is image data, the part
    // "backgroundImage" ("backgroundImage.jpg", image/jpeg).
    void updateCircleOfFriendsBackground(const std::optional<std::string>& imageData, const std::string& userId);
    // Entry points that send nothing and call nothing.
    void clearLocationInfoWithUserId(const std::string&) {}
    void loadNearbyUserListWithUserId(const std::string&, const std::string&, const std::string&, const std::string&,
                                      const std::string&) {}

    // "member.php": the recommended users, the address book's upload and the connection lists.

    // "meet": one page (from "1") of the users recommended to `userId`; the body carries the
    // carousel "pics" and the users "meetMembers".
    void loadRecommendationWithUserId(const std::string& userId, const std::string& page);
    // "contactupload", multipart without files: "userId" and "contacts", the JSON text of
    // contactsJson(contacts).
    void uploadContactsWithUserId(const std::string& userId, const std::vector<TSRConnectionsElement>& contacts);
    // "getcontact": the address-book contacts older than `minContactId` ("" for the first page).
    void loadConnectionsListWithUserId(const std::string& userId, const std::string& minContactId);
    // "invitefriends" with "level" "once" (first-degree) and "many" (the further degrees).
    void loadLevel1ConnectionsListWithUserId(const std::string& userId, const std::string& page);
    void loadLevel8ConnectionsListWithUserId(const std::string& userId, const std::string& page);

    // The array of one object per contact, in list order, each with exactly "contactName",
    // "mobileNumber", "userIndustry", "userCompany" and "userJob" (null where a record has no
    // value); "[]" for no contacts.
    static std::string contactsJson(const std::vector<TSRConnectionsElement>& contacts);

private:
    static constexpr const char* kFriend = "friend.php";
    static constexpr const char* kMember = "member.php";
};
