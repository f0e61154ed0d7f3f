#pragma once

#include "core/TSRUserElement.h"

#include <memory>
#include <optional>
#include <string>

// What the profile requests need of the logged-in user's friend list (table "tsr_friend_list"
// of the main database, one row per (loginUserId, userId)): read a row, add one, change its
// relation, delete it, write a note and refresh its display fields. The friends subsystem owns
// the list and its statements; the application installs the friends subsystem's store with
// setShared() at launch, and the core reaches the list only through this interface. Main
// thread; each call is one transaction on the main database queue.
class TSRFriendStore {
public:
    virtual ~TSRFriendStore() = default;

    // The installed store; calling it before one is installed is a programmer error (fatal).
    static TSRFriendStore& shared();
    // The installed store, or nullptr.
    static TSRFriendStore* sharedIfAny();
    // nullptr uninstalls, as ProcessState::resetAll() does.
    static void setShared(std::shared_ptr<TSRFriendStore> store);

    // The row of that user as a record (nine fields: ids, avatar, nickname, note, VIP state,
    // industry, company, job, relation type), or nullptr.
    virtual std::shared_ptr<TSRUserElement> getFriendWithUserId(const std::string& userId) = 0;
    // Adds a row from the record with the relation unless one exists.
    virtual bool addFriendToFriendList(const TSRUserElement& element, const std::string& relationType) = 0;
    virtual bool changeFriendRelationTypeWithUserId(const std::string& userId, const std::string& relationType) = 0;
    virtual bool deleteFriendFromFriendListWithUserId(const std::string& userId) = 0;
    virtual bool updateNoteForTargetUserId(const std::string& userId, const std::string& note) = 0;
    // Nickname, note ("" for none), VIP state, industry, company, job and relation of the
    // record's row; the avatar is left alone; no row, no change.
    virtual bool updateStateForUserElementV2(const TSRUserElement& element) = 0;

    // The relation after the server carried out a follow of `userId`, by the row stored before:
    // no row, `target`'s record is added as followed ("2"); a fan ("3") becomes a friend ("1");
    // any other relation stays.
    void followed(const std::string& userId, const TSRUserElement* target);
    // After an unfollow: a friend ("1") becomes a fan ("3"); a followed user's row ("2") goes;
    // any other relation, or no row, stays.
    void unfollowed(const std::string& userId);
};
