#include "friends/TSRSaroletFriendStore.h"

#include "friends/TSRSaroletDao.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"

void TSRSaroletFriendStore::install() {
    if (dynamic_cast<TSRSaroletFriendStore*>(TSRFriendStore::sharedIfAny())) return;
    TSRFriendStore::setShared(std::make_shared<TSRSaroletFriendStore>());
    TSRSaroletDao::setErrorAlertPresenter(
        [](const std::string& title, const std::string& message, const std::string& button) {
            if (!platform::ui::Application::sharedIfAny()) return;
            platform::ui::AlertView::create(title, message, nullptr, button)->show();
        });
}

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
