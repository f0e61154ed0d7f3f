#include "core/TSRFriendStore.h"

#include "core/TSRSqdbConnection.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"

namespace {

// The installed store; the built-in one until another is installed.
platform::ProcessInstance<TSRFriendStore>& installed() {
    static platform::ProcessInstance<TSRFriendStore> store("core.friendStore",
                                                           [] { return std::make_shared<TSRFriendStore>(); });
    return store;
}

bool update(const std::string& sql, const SqlDictionary& parameters) {
    bool result = false;
    TSRSqdbConnection::setup()->inTransaction([&](TSRDatabase& db, bool& rollback) {
        result = db.executeUpdate(sql, parameters);
        if (!result) rollback = true;
    });
    return result;
}

}  // namespace

TSRFriendStore& TSRFriendStore::shared() { return installed().get(); }

void TSRFriendStore::setShared(std::shared_ptr<TSRFriendStore> store) { installed().set(std::move(store)); }

std::shared_ptr<TSRUserElement> TSRFriendStore::getFriendWithUserId(const std::string& userId) {
    std::shared_ptr<TSRUserElement> result;
    TSRSqdbConnection::setup()->inTransaction([&](TSRDatabase& db, bool&) {
        auto rows = db.executeQuery("select * from tsr_friend_list where userId=:userId and loginUserId=:loginUserId",
                                    {{"userId", userId}, {"loginUserId", TSRSystemInfoTool::getUserId()}});
        if (!rows || !rows->next()) return;
        auto e = std::make_shared<TSRUserElement>();
        e->userId = rows->stringForColumn("userId");
        e->userAvatar = rows->stringForColumn("userAvatar");
        e->userNickName = rows->stringForColumn("userNickName");
        e->userNote = rows->stringForColumn("userNote");
        e->userVIPState = rows->stringForColumn("userVIPState");
        e->userIndustry = rows->stringForColumn("userIndustry");
        e->userCompany = rows->stringForColumn("userCompany");
        e->userJob = rows->stringForColumn("userJob");
        e->relationType = rows->stringForColumn("relationType");
        result = std::move(e);
    });
    return result;
}

bool TSRFriendStore::addFriendToFriendList(const TSRUserElement& e, const std::string& relationType) {
    bool result = false;
    TSRSqdbConnection::setup()->inTransaction([&](TSRDatabase& db, bool& rollback) {
        const std::string login = TSRSystemInfoTool::getUserId();
        auto rows = db.executeQuery("select * from tsr_friend_list where userId=:userId and loginUserId=:loginUserId",
                                    {{"userId", e.userId}, {"loginUserId", login}});
        if (!rows) {
            rollback = true;
            return;
        }
        if (rows->next()) return;
        rows.reset();
        result = db.executeUpdate(
            "INSERT INTO tsr_friend_list(loginUserId,userId,userAvatar,userNickName,userNote,userVIPState,"
            "userIndustry,userCompany,userJob,relationType) VALUES (:loginUserId,:userId,:userAvatar,:userNickName,"
            ":userNote,:userVIPState,:userIndustry,:userCompany,:userJob,:relationType)",
            {{"loginUserId", login},
             {"userId", e.userId},
             {"userAvatar", e.userAvatar},
             {"userNickName", e.userNickName},
             {"userNote", e.userNote.value_or("")},
             {"userVIPState", e.userVIPState},
             {"userIndustry", e.userIndustry},
             {"userCompany", e.userCompany},
             {"userJob", e.userJob},
             {"relationType", relationType}});
        if (!result) rollback = true;
    });
    return result;
}

bool TSRFriendStore::changeFriendRelationTypeWithUserId(const std::string& userId, const std::string& relationType) {
    return update("update tsr_friend_list set relationType =:relationType where userId=:userId and loginUserId=:loginUserId",
                  {{"relationType", relationType}, {"userId", userId}, {"loginUserId", TSRSystemInfoTool::getUserId()}});
}

bool TSRFriendStore::deleteFriendFromFriendListWithUserId(const std::string& userId) {
    return update("delete from tsr_friend_list where userId=:userId and loginUserId=:loginUserId",
                  {{"userId", userId}, {"loginUserId", TSRSystemInfoTool::getUserId()}});
}

bool TSRFriendStore::updateNoteForTargetUserId(const std::string& userId, const std::string& note) {
    return update("update tsr_friend_list set userNote =:userNote where userId=:userId and loginUserId=:loginUserId",
                  {{"userNote", note}, {"userId", userId}, {"loginUserId", TSRSystemInfoTool::getUserId()}});
}

bool TSRFriendStore::updateStateForUserElementV2(const TSRUserElement& e) {
    return update("update tsr_friend_list set userNickName=:userNickName,userNote=:userNote,userVIPState=:userVIPState,"
                  "userIndustry=:userIndustry,userCompany=:userCompany,userJob=:userJob,relationType=:relationType "
                  "where userId=:userId and loginUserId=:loginUserId",
                  {{"userNickName", e.userNickName},
                   {"userNote", e.userNote.value_or("")},
                   {"userVIPState", e.userVIPState},
                   {"userIndustry", e.userIndustry},
                   {"userCompany", e.userCompany},
                   {"userJob", e.userJob},
                   {"relationType", e.relationType},
                   {"userId", e.userId},
                   {"loginUserId", TSRSystemInfoTool::getUserId()}});
}
