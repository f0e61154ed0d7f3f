#include "friends/TSRSaroletDataManager.h"

#include "core/ReplyCode.h"
#include "core/TSRBaseHttpRequest.h"
#include "core/TSRSqdbConnection.h"
#include "core/TSRSystemInfoTool.h"
#include "core/TSRUserProfileDao.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"

#include <unordered_set>

namespace {

platform::ProcessInstance<TSRSaroletDataManager>& instance() {
    static platform::ProcessInstance<TSRSaroletDataManager> kept("friends.dataManager",
                                                                 [] { return TSRSaroletDataManager::create(); });
    return kept;
}

// A friend entry of a reply as a record. A profile key the entry lacks reads as the empty
// text, so that one missing key never keeps a friend out of the store; a JSON null stays
// unset and is stored as NULL.
std::shared_ptr<TSRUserElement> recordFromEntry(const nlohmann::json& entry) {
    auto e = TSRUserElement::userElementFromFriendUserDic(entry);
    if (!entry.is_object()) return e;
    auto fill = [&](TSRUserElement::Text& field, const char* key) {
        if (!entry.contains(key)) field = "";
    };
    fill(e->userAvatar, "userAvatar");
    fill(e->userNickName, "userNickName");
    fill(e->userVIPState, "vipState");
    fill(e->userIndustry, "userIndustry");
    fill(e->userCompany, "userCompany");
    fill(e->userJob, "userJob");
    return e;
}


}  // namespace

std::shared_ptr<TSRSaroletDataManager> TSRSaroletDataManager::shareInstance() { return instance().shared(); }

void TSRSaroletDataManager::clearInstance() { instance().reset(); }

std::shared_ptr<TSRSaroletDataManager> TSRSaroletDataManager::create() {
    auto m = std::make_shared<TSRSaroletDataManager>();
    m->saroletHttpRequest_ = std::make_shared<TSRSaroletHttpRequest>();
    m->saroletHttpRequest_->setDelegate(m);
    return m;
}

TSRSaroletDataManager::UserList TSRSaroletDataManager::loadFriendListWithRelationType(const std::string& relationType,
                                                                                      bool refresh) {
    currentRelationType_ = relationType;
    UserList stored = TSRSaroletDao::getAllFriendsWithRelationType(relationType);
    if (refresh) refreshFriendListWithRelationType(relationType);
    return stored;
}

void TSRSaroletDataManager::refreshFriendListWithRelationType(const std::string& relationType) {
    currentRelationType_ = relationType;
    // Without a session there is nobody whose friends to fetch: the fallback id is nobody's.
    if (!TSRSystemInfoTool::hasLoginUserId()) {
        platform::logLine("friends", "no user is logged in; the friend list is not synchronised");
        return;
    }
    const auto watermark = TSRSaroletDao::getFriendListRecentAccessTime();
    saroletHttpRequest_->loadFriendListWithUserId(TSRSystemInfoTool::getUserId(), watermark.value_or(""));
}

TSRSaroletDataManager::UserList TSRSaroletDataManager::getAllFriendUserList() { return TSRSaroletDao::getAllFriends(); }

TSRSaroletDataManager::UserList TSRSaroletDataManager::getFriendUserList() {
    return TSRSaroletDao::getAllFriendsWithRelationType(std::string("1"));
}

TSRSaroletDataManager::UserList TSRSaroletDataManager::getFriendAndFansUserList() {
    return TSRSaroletDao::getAllFriendAndFans();
}

int TSRSaroletDataManager::getTotalNotReadedMsgNumber() { return TSRSaroletDao::getTotalNotReadedMsgNumber(); }

TSRSaroletDataManager::UserList TSRSaroletDataManager::getRecentChatUserList() {
    const std::string login = TSRSystemInfoTool::getUserId();
    std::vector<std::string> partners;
    TSRSqdbConnection::userChatInfoDBSetup()->inTransaction([&](TSRDatabase& db, bool&) {
        // Mode "2" rows were received by the user (the partner sent them), mode "1" rows were
        // sent by the user.
        auto rows = db.executeQuery(
            "select fromUserId,toUserId,messageMode from tsr_user_chatInfo where (messageMode='2' and "
            "toUserId=:loginUserId) or (messageMode='1' and fromUserId=:loginUserId) "
            "order by cast(messagePubTime as integer) desc",
            {{"loginUserId", login}});
        if (!rows) return;
        std::unordered_set<std::string> seen;
        while (rows->next()) {
            const auto partner =
                rows->stringForColumn("messageMode") == "2" ? rows->stringForColumn("fromUserId")
                                                             : rows->stringForColumn("toUserId");
            if (partner && seen.insert(*partner).second) partners.push_back(*partner);
        }
    });
    UserList list;
    if (partners.empty()) return list;
    TSRSqdbConnection::setup()->inTransaction([&](TSRDatabase& db, bool&) {
        for (const auto& id : partners) {
            if (auto row = TSRSaroletDao::InDatabase::getFriend(db, login, id)) list.push_back(std::move(row));
        }
    });
    return list;
}

bool TSRSaroletDataManager::respondsTo(TSRSaroletHttpRequestDelegate::Method m) const {
    using M = TSRSaroletHttpRequestDelegate::Method;
    return m == M::LoadFriendListWithResultBody || m == M::LoadFriendListFailed;
}

// A reply comes only while the member it was asked for is logged in (the request base drops one
// that comes later): it is that member's list.
void TSRSaroletDataManager::loadFriendListWithResultBody(const nlohmann::json& body) {
    mergeFriendListBody(body, TSRSystemInfoTool::getUserId());
}

void TSRSaroletDataManager::loadFriendListFailed() { tellFailed(); }

void TSRSaroletDataManager::tellFailed() {
    auto d = delegate_.lock();
    if (d && d->respondsTo(TSRSaroletDataManagerDelegate::Method::LoadFriendListFailed)) d->loadFriendListFailed();
}

void TSRSaroletDataManager::mergeFriendListBody(const nlohmann::json& body, const std::string& login) {
    if (!replySucceeded(body)) {
        tellFailed();
        return;
    }
    using Store = TSRSaroletDao::InDatabase;
    // Profiles to refresh once the friend rows are written: the entry's fields with the
    // relation now stored.
    std::vector<std::shared_ptr<TSRUserElement>> profiles;
    bool addedWatermark = false;
    bool watermarkOk = true;

    const bool ran = TSRSqdbConnection::setup()->inTransaction([&](TSRDatabase& db, bool&) {
        // Set afresh on each run: a merge the disk had no room for runs again in memory.
        profiles.clear();
        addedWatermark = false;
        watermarkOk = true;
        // The watermark goes with the lists it covers: both commit together or neither does.
        if (auto now = platform::json::text(body, "currentTime")) {
            watermarkOk = Store::updateRecentAccessTime(db, login, *now);
            if (watermarkOk && db.changes() == 0) {
                addedWatermark = true;
                watermarkOk = Store::addRecentAccessTime(db, login, *now);
            }
        }

        // Full lists only add users without a row; the first list that names a user wins.
        static constexpr std::pair<const char*, const char*> kFullLists[] = {
            {"followList", "2"}, {"fansList", "3"}, {"mutualConcernList", "1"}};
        for (const auto& [key, relation] : kFullLists) {
            for (const auto& entry : platform::json::array(body, key)) {
                auto record = recordFromEntry(entry);
                if (!record->userId || *record->userId == login) continue;
                Store::addFriend(db, login, *record, relation);
            }
        }

        // Operation lists: "mine" are the user's own follows and unfollows, the others' are
        // follows and unfollows of the user. `own` is the relation a follow of that side
        // creates, `other` the relation left when that side unfollows a mutual friend.
        auto applyOperations = [&](const char* key, const std::string& own, const std::string& other) {
            for (const auto& entry : platform::json::array(body, key)) {
                auto record = recordFromEntry(entry);
                if (!record->userId) continue;
                const std::string& id = *record->userId;
                const bool unfollow = platform::json::text(entry, "operation") == "1";
                auto stored = Store::getFriend(db, login, id);
                bool changed = false;
                if (stored) {
                    Store::updateState(db, login, *record);
                    const std::string relation = stored->relationType.value_or("");
                    if (unfollow && relation == own) changed = Store::deleteFriend(db, login, id);
                    else if (unfollow && relation == "1") changed = Store::changeRelation(db, login, id, other);
                    else if (!unfollow && relation == other) changed = Store::changeRelation(db, login, id, "1");
                } else if (!unfollow) {
                    changed = Store::addFriend(db, login, *record, own);
                }
                if (!changed) continue;
                if (auto row = Store::getFriend(db, login, id)) {
                    record->relationType = row->relationType;
                    profiles.push_back(std::move(record));
                }
            }
        };
        applyOperations("myOperationList", "2", "3");
        applyOperations("operationMeList", "3", "2");
    });
    if (addedWatermark) {
        platform::logLine("db", std::string("add addFriendListRecentAccessTime ") +
                                    (ran && watermarkOk ? "succeed" : "failed"));
    }
    if (!ran) platform::logLine("db", "friend list merge did not commit");

    for (const auto& p : profiles) TSRUserProfileDao::updateStateForUserElement(p.get());

    auto d = delegate_.lock();
    if (d && d->respondsTo(TSRSaroletDataManagerDelegate::Method::LoadFriendListSucceedWithFriendList)) {
        d->loadFriendListSucceedWithFriendList(TSRSaroletDao::getAllFriendsWithRelationType(currentRelationType_));
    }
}
