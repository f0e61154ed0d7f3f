#pragma once

#include "core/TSRUserElement.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TSRDatabase;

// The local friend store of the logged-in user: table "tsr_friend_list" (one row per related
// user, with the relation and a cached profile summary) and the synchronisation watermark
// "tsr_friend_list_recentAccessTime" in the main database, plus the per-peer unread counters
// "tsr_sarolet_notReadedMsgNumber" in the chat-info database. Every statement is scoped to the
// session's user (TSRSystemInfoTool::getUserId), so rows of other users who logged in on the
// same installation stay untouched. Class methods only; each call is one transaction on its
// database queue and returns when it has ended. Main thread; never call from inside another
// unit of work of the same database.
//
// Records read from the friend table fill nine fields of a fresh TSRUserElement (ids, avatar,
// nickname, note, VIP state, industry, company, job, relation); a NULL column leaves the field
// unset. Whole-row reads show a missing or empty nickname as "匿名". Lists are ordered by VIP
// state descending, then nickname ascending. Writes bind an unset record field as NULL; a
// record without a user id is refused.
class TSRSaroletDao {
public:
    using Text = std::optional<std::string>;
    using UserList = std::vector<std::shared_ptr<TSRUserElement>>;

    // Friend rows.
    // Inserts the record with the relation unless the user already has a row (then: false, the
    // row unchanged). The note is stored as "" when the record has none.
    static bool addFriendToFriendList(const TSRUserElement* element, const Text& relationType);
    static std::shared_ptr<TSRUserElement> getFriendWithUserId(const Text& userId);
    // An update that matches no row succeeds. A database error also shows the error alert.
    static bool changeFriendRelationTypeWithUserId(const Text& userId, const Text& relationType);
    // Deleting a user without a row succeeds. A database error also shows the error alert.
    static bool deleteFriendFromFriendListWithUserId(const Text& userId);
    static UserList getAllFriendsWithRelationType(const Text& relationType);
    // Relations "1" and "3".
    static UserList getAllFriendAndFans();
    static UserList getAllFriends();
    static bool updateNoteForTargetUserId(const Text& userId, const Text& note);
    // The row's avatar address alone (the friend's picture as the server gives it).
    static bool updateAvatarForTargetUserId(const Text& userId, const Text& avatar);
    // Avatar, nickname, note, VIP state, industry, company and job; the relation stays. A record
    // without a note gets "" as its note (the caller's record changes).
    static bool updateStateForUserElement(TSRUserElement* element);
    // As above without the avatar, but with the relation.
    static bool updateStateForUserElementV2(TSRUserElement* element);
    // The stored nickname as stored (no "匿名"), nullopt without a row.
    static Text getUserNickNameWithTargetUserId(const Text& userId);
    // The stored note, "" without a row, nullopt for a NULL note.
    static Text getUserNoteWithTargetUserId(const Text& userId);
    static Text getUserDisplayNameWithTargetUserId(const Text& userId);
    // The number of rows of that relation as decimal text ("0" when none or on failure).
    static Text getTotalFriendsNumberWithRelationType(const Text& relationType);

    // Synchronisation watermark.
    static bool addFriendListRecentAccessTime(const Text& oldestTime);
    static bool updateFriendListRecentAccessTime(const Text& oldestTime);
    static Text getFriendListRecentAccessTime();

    // Unread counters per peer (chat-info database).
    static bool isExistNotReadedMsgNumberOfTargetUserId(const Text& userId);
    static int getNotReadedMsgNumberOfTargetUserId(const Text& userId);
    static int getTotalNotReadedMsgNumber();
    static bool addNotReadedMsgNumberOfTargetUserId(const Text& userId);
    static bool updateNotReadedMsgNumberOfTargetUserId(const Text& userId);
    static bool resetNotReadedMsgNumberOfTargetUserId(const Text& userId);

    // A counter that every write to the friend table moves on (attempted writes count too), so
    // that a caller holding rows it read can tell whether they may have changed since.
    static std::uint64_t friendListGeneration();

    // How a database error of a relation change or a delete reaches the user: the alert of
    // TSRDatabaseErrorAlert, whose presenter this installs.
    using ErrorAlertPresenter =
        std::function<void(const std::string& title, const std::string& message, const std::string& button)>;
    static void setErrorAlertPresenter(ErrorAlertPresenter presenter);

    // The statements themselves, run on a database handle inside a unit of work the caller
    // holds; the friend synchronisation uses them to merge one reply in one transaction.
    // `loginUserId` scopes every statement. Each returns what its class method returns.
    struct InDatabase {
        static bool addFriend(TSRDatabase& db, const std::string& loginUserId, const TSRUserElement& element,
                              const std::string& relationType);
        static std::shared_ptr<TSRUserElement> getFriend(TSRDatabase& db, const std::string& loginUserId,
                                                         const std::string& userId);
        static bool changeRelation(TSRDatabase& db, const std::string& loginUserId, const std::string& userId,
                                   const std::string& relationType);
        static bool deleteFriend(TSRDatabase& db, const std::string& loginUserId, const std::string& userId);
        static bool updateState(TSRDatabase& db, const std::string& loginUserId, TSRUserElement& element);
        static Text recentAccessTime(TSRDatabase& db, const std::string& loginUserId);
        static bool addRecentAccessTime(TSRDatabase& db, const std::string& loginUserId, const std::string& time);
        static bool updateRecentAccessTime(TSRDatabase& db, const std::string& loginUserId, const std::string& time);
    };
};
