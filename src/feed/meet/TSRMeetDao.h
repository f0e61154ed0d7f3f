#pragma once

#include "feed/meet/TSRCircleOfFriendMessageElement.h"
#include "feed/meet/TSRUserInfoOfCircleOfFriendsElement.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The feed store: the statuses of the feed lists kept in the main database, per feed mode
// ("4" everybody, "0" followed users, "1" one user's timeline, "2" about me), with their
// pictures, first-level comments, likers and mentioned users, and the love index of each user
// whose timeline was loaded. Class operations only; each runs synchronously in an exclusive
// transaction of its own on the main database's queue, and never from inside another unit of
// work of that queue. Every value is bound. Main thread.
//
// A status is kept once per list: storing it again replaces its rows (in mode "0", the list of
// each logged-in user, once per user), so pages that overlap never double a row. The logged-in
// user is TSRSystemInfoTool::getUserId() at each call. A status dictionary lacking a value the
// store must write (a comment without "id", say) is not stored at all, and the database error
// alert (TSRDatabaseErrorAlert) names the missing key; a null value is stored as NULL.
class TSRMeetDao {
public:
    using Text = std::optional<std::string>;
    using MessageList = std::vector<std::shared_ptr<TSRCircleOfFriendMessageElement>>;
    using IdList = std::vector<std::string>;

    // At most this many pictures of a status are kept; the rest are dropped.
    static constexpr std::size_t kMaximumPictures = 9;

    TSRMeetDao() = delete;

    // Writes: true when every statement succeeded.

    // Stores a status dictionary ("doid", "uid", "username", "userAvatar", "dateline",
    // "message", "vipState", "messageContentPic", "commentList", "likeUserList",
    // "mentionedUserList") under the mode, all or nothing. Its like state is "1" when the
    // likers hold the logged-in user, else "0"; its comment count the first-level comments
    // and all their replies. False for anything but an object.
    static bool addMessageWithElementDic(const nlohmann::json& dic, const std::string& messageMode);
    // Removes the status from every list of every user.
    static bool deleteMessageWithMessageId(const Text& messageId);
    // Marks the logged-in user's copy in that list liked ("1") or not ("0"); true also when
    // nothing matched.
    static bool addLikeWith(const Text& messageId, const std::string& messageMode, const Text& userId);
    static bool deleteLikeWith(const Text& messageId, const std::string& messageMode, const Text& userId);
    // The user's love index from dic["loveValue"] (absent and null are stored as NULL).
    static bool addUserInfoOfCircleOfFriendsWithUserId(const Text& userId, const nlohmann::json& dic);
    static bool updateUserInfoOfCircleOfFriendsWithUserId(const Text& userId, const nlohmann::json& dic);

    // One page of a list in one transaction: the statuses `deleteIds` leave every list, then
    // each dictionary of `messageList` is stored under the mode, in order (a dictionary that
    // cannot be stored is left out, the others still are; the database error alert names the
    // first missing key, once for the page). True when nothing failed.
    static bool storePage(const IdList& deleteIds, const nlohmann::json& messageList, const std::string& messageMode);

    // Reads, in stored order, each status complete with its parts; empty when nothing is stored
    // or the table cannot be read.
    static MessageList getAllCircleOfFriendsMessageList();                            // "4"
    static MessageList getMyInterestedCircleOfFriendsMessageList();                   // "0", own rows
    static MessageList getCircleOfFriendsMessageListWithUserId(const Text& userId);   // "1", that author
    static MessageList getMyCircleOfFriendsCommentList();                             // "2"
    // The stored mode "0" status of that id (of any logged-in user); null when none is stored.
    static std::shared_ptr<TSRCircleOfFriendMessageElement> getMessageWithMessageId(const Text& messageId);

    // The largest and smallest status id of a list, compared as integers: nullopt when the list
    // is empty, "0" when the table cannot be read. The followed users' feed counts only the
    // logged-in user's rows, as its list does.
    static Text getMaxIdOfAllCircleOfFriendsMessage();
    static Text getMaxIdOfMyInterestedCircleOfFriendsMessage();
    static Text getMinIdOfAllCircleOfFriendsMessage();
    static Text getMinIdOfMyInterestedCircleOfFriendsMessage();
    static Text getMinIdOfFriendsMessageListWithUserId(const Text& userId);
    static Text getMinIdOfMyCircleOfFriendsCommentList();
    // Always "0".
    static std::string getMaxIdOfFriendsMessageListWithUserId(const Text&) { return "0"; }

    // The status ids of a list, in stored order.
    static IdList getAllCircleOfFriendsMessage();
    static IdList getAllIdOfMyInterestedCircleOfFriendsMessage();
    static IdList getAllIdOfCircleOfFriendsMessageListWithUserId(const Text& userId);
    static IdList getAllIdOfMyCircleOfFriendsCommentList();

    // The stored love index of the user; nullopt when no row is stored.
    static std::optional<TSRUserInfoOfCircleOfFriendsElement> getUserInfoOfCircleOfFriendsWithUserId(
        const Text& userId);
};
