#include "friends/TSRSaroletFriendStore.h"

#include "friends/TSRSaroletDao.h"

std::shared_ptr<TSRUserElement> TSRSaroletFriendStore::getFriendWithUserId(const std::string& userId) {
    return TSRSaroletDao::getFriendWithUserId(userId);
}

bool TSRSaroletFriendStore::addFriendToFriendList(const TSRUserElement& element, const std::string& relationType) {
    return TSRSaroletDao::addFriendToFriendList(&element, relationType);
}

bool TSRSaroletFriendStore::changeFriendRelationTypeWithUserId(const std::string& userId,
                                                               const std::string& relationType) {
    return TSRSaroletDao::changeFriendRelationTypeWithUserId(userId, relationType);
}

bool TSRSaroletFriendStore::deleteFriendFromFriendListWithUserId(const std::string& userId) {
    return TSRSaroletDao::deleteFriendFromFriendListWithUserId(userId);
}

bool TSRSaroletFriendStore::updateNoteForTargetUserId(const std::string& userId, const std::string& note) {
    return TSRSaroletDao::updateNoteForTargetUserId(userId, note);
}

bool TSRSaroletFriendStore::updateStateForUserElementV2(const TSRUserElement& element) {
    TSRUserElement copy = element;
    return TSRSaroletDao::updateStateForUserElementV2(&copy);
}
