#pragma once

#include "core/TSRFriendStore.h"

// The friend store as the client core's profile requests reach it: every operation forwards
// to TSRSaroletDao, so that the whole client reads and writes friend rows through one class
// (with its error alert for failed relation changes and deletes). The application's wiring
// installs it behind TSRFriendStore::shared(). Main thread.
class TSRSaroletFriendStore : public TSRFriendStore {
public:
    std::shared_ptr<TSRUserElement> getFriendWithUserId(const std::string& userId) override;
    bool addFriendToFriendList(const TSRUserElement& element, const std::string& relationType) override;
    bool changeFriendRelationTypeWithUserId(const std::string& userId, const std::string& relationType) override;
    bool deleteFriendFromFriendListWithUserId(const std::string& userId) override;
    bool updateNoteForTargetUserId(const std::string& userId, const std::string& note) override;
    bool updateStateForUserElementV2(const TSRUserElement& element) override;
};
