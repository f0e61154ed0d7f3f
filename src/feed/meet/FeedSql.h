/*
 * Spreads a status over five tables: one message row, and picture, comment, liker and
 * mentioned-user rows tied to it by doid. messageMode tells the lists apart, so one status can be
 * stored once for each list and replaced in one without touching the others. Only the message row
 * carries loginUserId; the part rows are kept by doid and mode alone.
 */
#pragma once

#include "core/TSRSqdbConnection.h"

// The feed store's SQL, shared by its writes and reads (TSRMeetDao). Table and column names
// are constants; every value is a named parameter.
namespace FeedSql {

// A plain insert that replaces nothing: to renew a status in a list, its old row and parts are
// deleted first.
inline constexpr const char* kInsertStatus =
    "INSERT INTO tsr_circleOfFriends_message(doid,uid,username,userAvatar,dateline,message,loginUserId,messageMode,"
    "commentListCount,likeUserListCount,likeState,vipState) VALUES (:doid,:uid,:username,:userAvatar,:dateline,"
    ":message,:loginUserId,:messageMode,:commentListCount,:likeUserListCount,:likeState,:vipState) ";
inline constexpr const char* kInsertPicture =
    "INSERT INTO tsr_circleOfFriends_messageContentPic(doid,messageContentPic,messageMode) VALUES "
    "(:doid,:messageContentPic,:messageMode) ";
inline constexpr const char* kInsertComment =
    "INSERT INTO tsr_circleOfFriends_comment(id,doid,uid,username,message,dateline,messageMode) VALUES "
    "(:id,:doid,:uid,:username,:message,:dateline,:messageMode) ";
inline constexpr const char* kInsertLiker =
    "INSERT INTO tsr_circleOfFriends_likeUser(doid,uid,username,messageMode) VALUES "
    "(:doid,:uid,:username,:messageMode) ";
// The name is bound as :userNickName here, unlike :username in the comment and liker inserts.
inline constexpr const char* kInsertMentioned =
    "INSERT INTO tsr_circleOfFriends_mentionedUser(doid,uid,userNickName,messageMode) VALUES "
    "(:doid,:uid,:userNickName,:messageMode) ";

// Sets likeState only; the stored like count and the liker rows stay as they are. kUnlike does the
// same update, so the bound :likeState decides the result and not the choice of statement.
inline constexpr const char* kLike =
    "update tsr_circleOfFriends_message set likeState=:likeState where doid=:doid and messageMode=:messageMode and "
    "loginUserId=:loginUserId ";
inline constexpr const char* kUnlike =
    "update tsr_circleOfFriends_message set likeState=:likeState where doid=:doid and loginUserId=:loginUserId and "
    "messageMode=:messageMode";

// Removing a status from every list, in this order.
inline constexpr const char* kDeleteStatus[] = {
    "delete from tsr_circleOfFriends_message where doid=:doid ",
    "delete from tsr_circleOfFriends_messageContentPic where doid=:doid",
    "delete from tsr_circleOfFriends_comment where doid=:doid",
    "delete from tsr_circleOfFriends_likeUser where doid=:doid ",
    "delete from tsr_circleOfFriends_mentionedUser where doid=:doid  ",
};
// Replacing a status in one list: its status row (the logged-in user's, in the followed users'
// feed) and the parts of the list.
inline constexpr const char* kDeleteStatusOfList =
    "delete from tsr_circleOfFriends_message where doid=:doid and messageMode=:messageMode";
// With doid 7 stored in one mode for accounts A and B, the statement above removes both rows,
// while this one, bound to A, leaves B's.
inline constexpr const char* kDeleteOwnStatusOfList =
    "delete from tsr_circleOfFriends_message where doid=:doid and messageMode=:messageMode and "
    "loginUserId=:loginUserId";
// One statement per part table, each needing both parameters bound. There is no loginUserId
// condition, as the inserts give these tables no such column.
inline constexpr const char* kDeletePartsOfList[] = {
    "delete from tsr_circleOfFriends_messageContentPic where doid=:doid and messageMode=:messageMode",
    "delete from tsr_circleOfFriends_comment where doid=:doid and messageMode=:messageMode",
    "delete from tsr_circleOfFriends_likeUser where doid=:doid and messageMode=:messageMode",
    "delete from tsr_circleOfFriends_mentionedUser where doid=:doid and messageMode=:messageMode",
};

inline constexpr const char* kAddUserInfo = "INSERT INTO tsr_circleOfFriends_userBaseInfo(uid,loveValue) VALUES (:uid,:loveValue) ";
// Changes no row when the uid is not stored yet, so a user's first love value has to go in through
// kAddUserInfo.
inline constexpr const char* kUpdateUserInfo = "update tsr_circleOfFriends_userBaseInfo set loveValue=:loveValue where uid=:uid ";
inline constexpr const char* kUserInfo = "select * from tsr_circleOfFriends_userBaseInfo where uid=:uid ";

}  // namespace FeedSql
