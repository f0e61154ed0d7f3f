#include "friends/TSRSaroletDao.h"

#include "core/TSRDatabaseErrorAlert.h"
#include "core/TSRSqdbConnection.h"
#include "core/TSRSystemInfoTool.h"
#include "core/UserStateParameters.h"

#include "platform/foundation/Log.h"

namespace {

constexpr const char* kSelectFriend = "select * from tsr_friend_list where userId=:userId and loginUserId=:loginUserId";
constexpr const char* kListOrder = " order by userVIPState desc,userNickName asc";
constexpr const char* kAnonymous = "匿名";

std::uint64_t& generation() {
    static std::uint64_t value = 0;
    return value;
}

void showDatabaseError(const std::string& reason) {
    TSRDatabaseErrorAlert::show(TSRDatabaseErrorAlert::kDatabaseErrorName, reason);
}

std::shared_ptr<TSRDatabaseQueue> mainQueue() { return TSRSqdbConnection::setup(); }
std::shared_ptr<TSRDatabaseQueue> chatInfoQueue() { return TSRSqdbConnection::userChatInfoDBSetup(); }

// Positions of the nine friend columns in a "select *" of the friend table, looked up once per
// query rather than once per field of every row.
struct FriendColumns {
    int userId, userAvatar, userNickName, userNote, userVIPState, userIndustry, userCompany, userJob, relationType;
    explicit FriendColumns(const TSRResultSet& rows)
        : userId(rows.columnIndexForName("userId")), userAvatar(rows.columnIndexForName("userAvatar")),
          userNickName(rows.columnIndexForName("userNickName")), userNote(rows.columnIndexForName("userNote")),
          userVIPState(rows.columnIndexForName("userVIPState")), userIndustry(rows.columnIndexForName("userIndustry")),
          userCompany(rows.columnIndexForName("userCompany")), userJob(rows.columnIndexForName("userJob")),
          relationType(rows.columnIndexForName("relationType")) {}
};

std::optional<std::string> column(const TSRResultSet& row, int index) {
    if (index < 0) return std::nullopt;
    return row.stringForColumnIndex(index);
}

// The nine friend fields of a fresh record, from the current row.
std::shared_ptr<TSRUserElement> recordFromRow(const TSRResultSet& row, const FriendColumns& c) {
    auto e = std::make_shared<TSRUserElement>();
    e->userId = column(row, c.userId);
    e->userAvatar = column(row, c.userAvatar);
    e->userNickName = column(row, c.userNickName);
    e->userNote = column(row, c.userNote);
    e->userVIPState = column(row, c.userVIPState);
    e->userIndustry = column(row, c.userIndustry);
    e->userCompany = column(row, c.userCompany);
    e->userJob = column(row, c.userJob);
    e->relationType = column(row, c.relationType);
    if (!e->userNickName || e->userNickName->empty()) e->userNickName = kAnonymous;
    return e;
}

TSRSaroletDao::UserList readList(const std::string& sql, const SqlDictionary& parameters) {
    TSRSaroletDao::UserList list;
    mainQueue()->inTransaction([&](TSRDatabase& db, bool&) {
        auto rows = db.executeQuery(sql, parameters);
        if (!rows) return;
        const FriendColumns columns(*rows);
        while (rows->next()) list.push_back(recordFromRow(*rows, columns));
    });
    return list;
}

// One write in its own transaction, rolled back when it fails.
bool write(const std::shared_ptr<TSRDatabaseQueue>& queue, const std::function<bool(TSRDatabase&)>& statement,
           bool alertOnError = false) {
    std::string error;
    const bool result = queue->inWriteTransaction([&](TSRDatabase& db) {
        const bool ok = statement(db);
        if (!ok) error = db.lastErrorMessage();
        return ok;
    });
    if (!result && alertOnError && !error.empty()) showDatabaseError(error);
    return result;
}

std::string login() { return TSRSystemInfoTool::getUserId(); }

void logWrite(const char* operation, bool ok) {
    platform::logLine("db", std::string(operation) + (ok ? " succeed" : " failed"));
}

// One statement written on the queue and logged under the operation's name.
bool writeLogged(const std::shared_ptr<TSRDatabaseQueue>& queue, const char* operation, const std::string& sql,
                 const SqlDictionary& parameters) {
    const bool ok = write(queue, [&](TSRDatabase& db) { return db.executeUpdate(sql, parameters); });
    logWrite(operation, ok);
    return ok;
}

// One column of the member's row for that user; the statement names the new value ":value".
bool updateColumnForTargetUserId(const char* sql, const std::optional<std::string>& userId,
                                 const std::optional<std::string>& value) {
    ++generation();
    if (!userId || !value) return false;
    const std::string user = login();
    return write(mainQueue(), [&](TSRDatabase& db) {
        return db.executeUpdate(sql, {{"value", *value}, {"userId", *userId}, {"loginUserId", user}});
    });
}

}  // namespace

void TSRSaroletDao::setErrorAlertPresenter(ErrorAlertPresenter presenter) {
    TSRDatabaseErrorAlert::setPresenter(std::move(presenter));
}

std::uint64_t TSRSaroletDao::friendListGeneration() { return generation(); }

// Statements on a held database handle.

bool TSRSaroletDao::InDatabase::addFriend(TSRDatabase& db, const std::string& loginUserId, const TSRUserElement& e,
                                          const std::string& relationType) {
    ++generation();
    if (!e.userId) return false;
    // The synchronisation inserts thousands of rows at a time: the parameters are bound by
    // position (in the order the statements name them) to spare building a dictionary per row.
    {
        auto rows = db.executeQueryWithArguments(kSelectFriend, {*e.userId, loginUserId});
        if (!rows || rows->next()) return false;
    }
    return db.executeUpdateWithArguments(
        "INSERT INTO tsr_friend_list(loginUserId,userId,userAvatar,userNickName,userNote,userVIPState,userIndustry,"
        "userCompany,userJob,relationType) VALUES (:loginUserId,:userId,:userAvatar,:userNickName,:userNote,"
        ":userVIPState,:userIndustry,:userCompany,:userJob,:relationType)",
        {loginUserId, e.userId, e.userAvatar, e.userNickName, e.userNote.value_or(""), e.userVIPState, e.userIndustry,
         e.userCompany, e.userJob, relationType});
}

std::shared_ptr<TSRUserElement> TSRSaroletDao::InDatabase::getFriend(TSRDatabase& db, const std::string& loginUserId,
                                                                     const std::string& userId) {
    auto rows = db.executeQuery(kSelectFriend, {{"userId", userId}, {"loginUserId", loginUserId}});
    if (!rows || !rows->next()) return nullptr;
    return recordFromRow(*rows, FriendColumns(*rows));
}

bool TSRSaroletDao::InDatabase::changeRelation(TSRDatabase& db, const std::string& loginUserId,
                                               const std::string& userId, const std::string& relationType) {
    ++generation();
    return db.executeUpdate(
        "update tsr_friend_list set relationType =:relationType where userId=:userId and loginUserId=:loginUserId",
        {{"relationType", relationType}, {"userId", userId}, {"loginUserId", loginUserId}});
}

bool TSRSaroletDao::InDatabase::deleteFriend(TSRDatabase& db, const std::string& loginUserId,
                                             const std::string& userId) {
    ++generation();
    return db.executeUpdate("delete from tsr_friend_list where userId=:userId and loginUserId=:loginUserId",
                            {{"userId", userId}, {"loginUserId", loginUserId}});
}

bool TSRSaroletDao::InDatabase::updateState(TSRDatabase& db, const std::string& loginUserId, TSRUserElement& e) {
    ++generation();
    if (!e.userNote) e.userNote = "";
    if (!e.userId) return false;
    return db.executeUpdate(
        "update tsr_friend_list set userAvatar=:userAvatar,userNickName=:userNickName,userNote=:userNote,"
        "userVIPState=:userVIPState,userIndustry=:userIndustry,userCompany=:userCompany,userJob=:userJob "
        "where userId=:userId and loginUserId=:loginUserId",
        userStateParameters(e, loginUserId));
}

TSRSaroletDao::Text TSRSaroletDao::InDatabase::recentAccessTime(TSRDatabase& db, const std::string& loginUserId) {
    return db.stringForQuery("select * from tsr_friend_list_recentAccessTime where loginUserId=:loginUserId",
                             {{"loginUserId", loginUserId}}, "oldestTime");
}

bool TSRSaroletDao::InDatabase::addRecentAccessTime(TSRDatabase& db, const std::string& loginUserId,
                                                    const std::string& time) {
    return db.executeUpdate(
        "INSERT INTO tsr_friend_list_recentAccessTime(loginUserId,oldestTime) VALUES (:loginUserId,:oldestTime)",
        {{"loginUserId", loginUserId}, {"oldestTime", time}});
}

bool TSRSaroletDao::InDatabase::updateRecentAccessTime(TSRDatabase& db, const std::string& loginUserId,
                                                       const std::string& time) {
    return db.executeUpdate(
        "update tsr_friend_list_recentAccessTime set  oldestTime=:oldestTime where  loginUserId=:loginUserId",
        {{"oldestTime", time}, {"loginUserId", loginUserId}});
}

// Friend rows.

bool TSRSaroletDao::addFriendToFriendList(const TSRUserElement* element, const Text& relationType) {
    if (!element || !relationType) return false;
    const std::string user = login();
    return write(mainQueue(), [&](TSRDatabase& db) { return InDatabase::addFriend(db, user, *element, *relationType); });
}

std::shared_ptr<TSRUserElement> TSRSaroletDao::getFriendWithUserId(const Text& userId) {
    if (!userId) return nullptr;
    std::shared_ptr<TSRUserElement> result;
    const std::string user = login();
    mainQueue()->inTransaction([&](TSRDatabase& db, bool&) { result = InDatabase::getFriend(db, user, *userId); });
    return result;
}

bool TSRSaroletDao::changeFriendRelationTypeWithUserId(const Text& userId, const Text& relationType) {
    if (!userId || !relationType) return false;
    const std::string user = login();
    return write(
        mainQueue(), [&](TSRDatabase& db) { return InDatabase::changeRelation(db, user, *userId, *relationType); },
        true);
}

bool TSRSaroletDao::deleteFriendFromFriendListWithUserId(const Text& userId) {
    if (!userId) return false;
    const std::string user = login();
    return write(
        mainQueue(), [&](TSRDatabase& db) { return InDatabase::deleteFriend(db, user, *userId); }, true);
}

TSRSaroletDao::UserList TSRSaroletDao::getAllFriendsWithRelationType(const Text& relationType) {
    if (!relationType) return {};
    return readList(std::string("select * from tsr_friend_list where relationType=:relationType and "
                                "loginUserId=:loginUserId") +
                        kListOrder,
                    {{"relationType", *relationType}, {"loginUserId", login()}});
}

TSRSaroletDao::UserList TSRSaroletDao::getAllFriendAndFans() {
    return readList(std::string("select * from tsr_friend_list where (relationType='1' or  relationType='3') and "
                                "loginUserId=:loginUserId") +
                        kListOrder,
                    {{"loginUserId", login()}});
}

TSRSaroletDao::UserList TSRSaroletDao::getAllFriends() {
    return readList(std::string("select * from tsr_friend_list where loginUserId=:loginUserId") + kListOrder,
                    {{"loginUserId", login()}});
}

bool TSRSaroletDao::updateNoteForTargetUserId(const Text& userId, const Text& note) {
    return updateColumnForTargetUserId(
        "update tsr_friend_list set userNote =:value where userId=:userId and loginUserId=:loginUserId", userId, note);
}

bool TSRSaroletDao::updateAvatarForTargetUserId(const Text& userId, const Text& avatar) {
    return updateColumnForTargetUserId(
        "update tsr_friend_list set userAvatar=:value where userId=:userId and loginUserId=:loginUserId", userId,
        avatar);
}

bool TSRSaroletDao::updateStateForUserElement(TSRUserElement* element) {
    if (!element) return false;
    const std::string user = login();
    return write(mainQueue(), [&](TSRDatabase& db) { return InDatabase::updateState(db, user, *element); });
}

bool TSRSaroletDao::updateStateForUserElementV2(TSRUserElement* e) {
    ++generation();
    if (!e) return false;
    if (!e->userNote) e->userNote = "";
    // Writing an unknown relation would turn a friend into a stranger.
    if (!e->userId || !e->relationType) return false;
    const std::string user = login();
    // The avatar is left as stored: the statement names no userAvatar, so that parameter goes unused.
    auto parameters = userStateParameters(*e, user);
    parameters.emplace("relationType", e->relationType);
    return write(mainQueue(), [&](TSRDatabase& db) {
        return db.executeUpdate(
            "update tsr_friend_list set userNickName=:userNickName,userNote=:userNote,userVIPState=:userVIPState,"
            "userIndustry=:userIndustry,userCompany=:userCompany,userJob=:userJob,relationType=:relationType "
            "where userId=:userId and loginUserId=:loginUserId",
            parameters);
    });
}

TSRSaroletDao::Text TSRSaroletDao::getUserNickNameWithTargetUserId(const Text& userId) {
    Text result;
    if (userId) {
        const std::string user = login();
        mainQueue()->inTransaction([&](TSRDatabase& db, bool&) {
            result = db.stringForQuery(
                "select userNickName from tsr_friend_list where userId=:userId and loginUserId=:loginUserId",
                {{"userId", *userId}, {"loginUserId", user}}, "userNickName");
        });
    }
    platform::logLine("db", "getUserNickNameWithTargetUserId:" + result.value_or("(null)"));
    return result;
}

TSRSaroletDao::Text TSRSaroletDao::getUserNoteWithTargetUserId(const Text& userId) {
    Text result = "";
    if (!userId) return result;
    const std::string user = login();
    mainQueue()->inTransaction([&](TSRDatabase& db, bool&) {
        auto rows =
            db.executeQuery("select userNote from tsr_friend_list where userId=:userId and loginUserId=:loginUserId",
                            {{"userId", *userId}, {"loginUserId", user}});
        if (rows && rows->next()) result = rows->stringForColumn("userNote");
    });
    return result;
}

TSRSaroletDao::Text TSRSaroletDao::getUserDisplayNameWithTargetUserId(const Text& userId) {
    return getUserNickNameWithTargetUserId(userId);
}

TSRSaroletDao::Text TSRSaroletDao::getTotalFriendsNumberWithRelationType(const Text& relationType) {
    Text result = "0";
    if (!relationType) return result;
    const std::string user = login();
    mainQueue()->inTransaction([&](TSRDatabase& db, bool&) {
        auto rows = db.executeQuery(
            "select count(*) as totalNumber from tsr_friend_list   where relationType=:relationType and "
            "loginUserId=:loginUserId",
            {{"relationType", *relationType}, {"loginUserId", user}});
        if (rows && rows->next()) result = std::to_string(rows->longLongIntForColumn("totalNumber"));
    });
    return result;
}

// Watermark.

bool TSRSaroletDao::addFriendListRecentAccessTime(const Text& oldestTime) {
    if (!oldestTime) return false;
    const std::string user = login();
    const bool ok =
        write(mainQueue(), [&](TSRDatabase& db) { return InDatabase::addRecentAccessTime(db, user, *oldestTime); });
    logWrite("add addFriendListRecentAccessTime", ok);
    return ok;
}

bool TSRSaroletDao::updateFriendListRecentAccessTime(const Text& oldestTime) {
    if (!oldestTime) return false;
    const std::string user = login();
    return write(mainQueue(),
                 [&](TSRDatabase& db) { return InDatabase::updateRecentAccessTime(db, user, *oldestTime); });
}

TSRSaroletDao::Text TSRSaroletDao::getFriendListRecentAccessTime() {
    Text result;
    const std::string user = login();
    mainQueue()->inTransaction([&](TSRDatabase& db, bool&) { result = InDatabase::recentAccessTime(db, user); });
    return result;
}

// Unread counters.

bool TSRSaroletDao::isExistNotReadedMsgNumberOfTargetUserId(const Text& userId) {
    bool result = false;
    if (!userId) return result;
    const std::string user = login();
    chatInfoQueue()->inTransaction([&](TSRDatabase& db, bool&) {
        auto rows = db.executeQuery(
            "select * from tsr_sarolet_notReadedMsgNumber where userId=:userId and loginUserId=:loginUserId",
            {{"userId", *userId}, {"loginUserId", user}});
        result = rows && rows->next();
    });
    return result;
}

int TSRSaroletDao::getNotReadedMsgNumberOfTargetUserId(const Text& userId) {
    int result = 0;
    if (!userId) return result;
    const std::string user = login();
    chatInfoQueue()->inTransaction([&](TSRDatabase& db, bool&) {
        result = db.intForQuery(
            "select msgNumber from tsr_sarolet_notReadedMsgNumber where userId=:userId and loginUserId=:loginUserId",
            {{"userId", *userId}, {"loginUserId", user}}, "msgNumber");
    });
    return result;
}

int TSRSaroletDao::getTotalNotReadedMsgNumber() {
    int result = 0;
    const std::string user = login();
    chatInfoQueue()->inTransaction([&](TSRDatabase& db, bool&) {
        result = db.intForQuery(
            "select sum(msgNumber) as totalMsgNumber from tsr_sarolet_notReadedMsgNumber where loginUserId=:loginUserId",
            {{"loginUserId", user}}, "totalMsgNumber");
    });
    return result;
}

bool TSRSaroletDao::addNotReadedMsgNumberOfTargetUserId(const Text& userId) {
    if (!userId) return false;
    const std::string user = login();
    return writeLogged(chatInfoQueue(), "addNotReadedMsgNumberOfTargetUserId",
                       "INSERT INTO tsr_sarolet_notReadedMsgNumber(loginUserId,userId,msgNumber) VALUES "
                       "(:loginUserId,:userId,:msgNumber)",
                       {{"loginUserId", user}, {"userId", *userId}, {"msgNumber", "1"}});
}

bool TSRSaroletDao::updateNotReadedMsgNumberOfTargetUserId(const Text& userId) {
    if (!userId) return false;
    const std::string user = login();
    return writeLogged(chatInfoQueue(), "updateNotReadedMsgNumberOfTargetUserId",
                       "update tsr_sarolet_notReadedMsgNumber set msgNumber=msgNumber+1 where userId=:userId and "
                       "loginUserId=:loginUserId",
                       {{"userId", *userId}, {"loginUserId", user}});
}

bool TSRSaroletDao::resetNotReadedMsgNumberOfTargetUserId(const Text& userId) {
    if (!userId) return false;
    const std::string user = login();
    return writeLogged(
        chatInfoQueue(), "resetNotReadedMsgNumberOfTargetUserId",
        "update tsr_sarolet_notReadedMsgNumber set msgNumber=0 where userId=:userId and loginUserId=:loginUserId",
        {{"userId", *userId}, {"loginUserId", user}});
}
