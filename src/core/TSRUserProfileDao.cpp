/*
 * Stores user profiles in one SQL table, keeping the rows of each logged-in user apart. A single
 * column table drives the full insert, the full update, the binding of JSON values and the reading
 * of a row, so these stay in step; narrower statements for the state, the nickname and the note
 * are written out by hand. Writes run through inWriteTransaction, whose callback reports success
 * as a bool, while reads fill a local variable from inside the transaction callback. The session's
 * user id is added to the parameters here and not taken from the caller.
 */
#include "core/TSRUserProfileDao.h"

#include "core/TSRSqdbConnection.h"
#include "core/TSRSystemInfoTool.h"
#include "core/UserStateParameters.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"

#include <array>
#include <string_view>

namespace {

// Ties a database column to the dictionary key that fills it and the record field it is read into.
// Column and key differ only for the note, which is stored as "userNote" but arrives as "bkname".
struct Column {
    const char* name;
    const char* key;   // profile dictionary key
    std::optional<std::string> TSRUserElement::*field;
};

// The 31 profile columns in insert order; "loginUserId" follows them.
const std::array<Column, 31> kColumns = {{
    {"userId", "userId", &TSRUserElement::userId},
    {"userNickName", "userNickName", &TSRUserElement::userNickName},
    {"userNote", "bkname", &TSRUserElement::userNote},
    {"userAvatar", "userAvatar", &TSRUserElement::userAvatar},
    {"userRealName", "userRealName", &TSRUserElement::userRealName},
    {"mobileNumber", "mobileNumber", &TSRUserElement::mobileNumber},
    {"mobileNumberVisibleFlag", "mobileNumberVisibleFlag", &TSRUserElement::mobileNumberVisibleFlag},
    {"userVIPState", "userVIPState", &TSRUserElement::userVIPState},
    {"userVIPExpireDate", "userVIPExpireDate", &TSRUserElement::userVIPExpireDate},
    {"userCity", "userCity", &TSRUserElement::userCity},
    {"userSex", "userSex", &TSRUserElement::userSex},
    {"userEducation", "userEducation", &TSRUserElement::userEducation},
    {"userSchool", "userSchool", &TSRUserElement::userSchool},
    {"userSignature", "userSignature", &TSRUserElement::userSignature},
    {"userIndustry", "userIndustry", &TSRUserElement::userIndustry},
    {"userCompany", "userCompany", &TSRUserElement::userCompany},
    {"userJob", "userJob", &TSRUserElement::userJob},
    {"userFavorites", "userFavorites", &TSRUserElement::userFavorites},
    {"userSalary", "userSalary", &TSRUserElement::userSalary},
    {"loveValue", "loveValue", &TSRUserElement::loveValue},
    {"totalLikeNumber", "totalLikeNumber", &TSRUserElement::totalLikeNumber},
    {"userTotalGrowthValue", "userTotalGrowthValue", &TSRUserElement::userTotalGrowthValue},
    {"orchardForbiddenFlag", "orchardForbiddenFlag", &TSRUserElement::orchardForbiddenFlag},
    {"circleOfFriendsForbiddenFlag", "circleOfFriendsForbiddenFlag", &TSRUserElement::circleOfFriendsForbiddenFlag},
    {"dontSeeHisCircleOfFriendsFlag", "dontSeeHisCircleOfFriendsFlag", &TSRUserElement::dontSeeHisCircleOfFriendsFlag},
    {"mutualCount", "mutualCount", &TSRUserElement::mutualCount},
    {"followMeCount", "followMeCount", &TSRUserElement::followMeCount},
    {"iFollowCount", "iFollowCount", &TSRUserElement::iFollowCount},
    {"relationType", "relationType", &TSRUserElement::relationType},
    {"userAlipay", "userAlipay", &TSRUserElement::userAlipay},
    {"alipayRealName", "alipayRealName", &TSRUserElement::alipayRealName},
}};

// Every column leaves a trailing comma, which is what joins loginUserId to the end of both lists.
// With just userId and userNickName the lists would read "userId,userNickName,loginUserId" and
// ":userId,:userNickName,:loginUserId".
std::string buildInsert() {
    std::string cols, values;
    for (const auto& c : kColumns) {
        cols += c.name;
        cols += ',';
        values += ':';
        values += c.name;
        values += ',';
    }
    return "INSERT INTO tsr_user_baseInfo(" + cols + "loginUserId) VALUES (" + values + ":loginUserId)";
}

std::string buildUpdate() {
    std::string sets;
    // Starts at 1 because entry 0 is userId, which belongs in the where clause and must not be
    // reassigned. userId therefore has to stay first in kColumns; the other 30 columns are set.
    for (std::size_t i = 1; i < kColumns.size(); ++i) {
        if (!sets.empty()) sets += ',';
        sets += kColumns[i].name;
        sets += "=:";
        sets += kColumns[i].name;
    }
    return "update tsr_user_baseInfo set " + sets + " where loginUserId=:loginUserId and userId=:userId";
}

// Built once at start-up from kColumns, so these definitions must stay below the table and the two
// builders.
const std::string kInsert = buildInsert();
const std::string kUpdate = buildUpdate();
const std::string kSelect = "select * from tsr_user_baseInfo where loginUserId=:loginUserId and userId=:userId";
// Matching both ids means that a row for the same person saved under another login is left in
// place.
const std::string kDelete = "delete from tsr_user_baseInfo where loginUserId=:loginUserId and userId=:userId";
const std::string kUpdateState =
    "update tsr_user_baseInfo set userAvatar=:userAvatar,userNickName=:userNickName,userNote=:userNote,"
    "userVIPState=:userVIPState,userIndustry=:userIndustry,userCompany=:userCompany,userJob=:userJob,"
    "relationType=:relationType where loginUserId=:loginUserId and userId=:userId";
const std::string kSelectNickName =
    "select userNickName from tsr_user_baseInfo where loginUserId=:loginUserId and userId=:userId";
const std::string kUpdateNote =
    "update tsr_user_baseInfo set userNote=:userNote where loginUserId=:loginUserId and userId=:userId";

// A profile value as bound: text as is, numbers in decimal, null as NULL. nullopt when the key
// is missing, which ends the operation.
std::optional<SqlValue> profileValue(const nlohmann::json& profile, const char* key) {
    // A missing key and a JSON null are kept apart: the first gives nullopt and stops the write,
    // the second gives an empty SqlValue and lets it go on.
    auto it = profile.find(key);
    if (it == profile.end()) return std::nullopt;
    if (it->is_null()) return SqlValue();
    if (it->is_string()) return SqlValue(it->get_ref<const std::string&>());
    if (auto text = platform::json::text(profile, key)) return SqlValue(std::move(*text));
    // Reached when json::text yields nothing for the value, which is then bound as its serialised
    // JSON.
    return SqlValue(it->dump());
}

// Parameters of the add and the update; nullopt when a required key is missing.
std::optional<SqlDictionary> profileParameters(const nlohmann::json& profile) {
    if (!profile.is_object()) return std::nullopt;
    SqlDictionary p;
    for (const auto& c : kColumns) {
        auto v = profileValue(profile, c.key);
        if (!v) {
            // The note is the one key that may be missing. The string_view makes this a comparison
            // of characters, where comparing the two pointers would not be reliable.
            if (std::string_view(c.key) == "bkname") v = SqlValue("");
            else return std::nullopt;
        }
        p.emplace(c.name, std::move(*v));
    }
    // A "loginUserId" key in the profile has no effect, since only the keys in kColumns are read.
    p.emplace("loginUserId", TSRSystemInfoTool::getUserId());
    return p;
}

// Shared by the add and the update, which differ in their statement and log texts. A JSON null
// returns before a transaction is opened; a profile that isn't an object or lacks a required key
// is refused inside it, with no log line. The statement's own result decides both the log text and
// the return value.
bool writeProfile(const std::string& sql, const nlohmann::json& profile, const char* succeeded, const char* failed) {
    if (profile.is_null()) return false;
    return TSRSqdbConnection::setup()->inWriteTransaction([&](TSRDatabase& db) {
        auto parameters = profileParameters(profile);
        if (!parameters) return false;
        const bool ok = db.executeUpdate(sql, *parameters);
        platform::logLine("db", ok ? succeeded : failed);
        return ok;
    });
}

}  // namespace

bool TSRUserProfileDao::addUserBaseInfoWithDictionary(const nlohmann::json& profile) {
    return writeProfile(kInsert, profile, "add tsr_user_baseInfo succeed", "add tsr_user_baseInfo failed");
}

bool TSRUserProfileDao::updateUserBaseInfoWithDictionary(const nlohmann::json& profile) {
    return writeProfile(kUpdate, profile, "update tsr_user_baseInfo succeed", "update tsr_user_baseInfo failed");
}

// The callback writes to a local captured by reference, which works because the transaction has
// ended by the time inTransaction returns.
std::shared_ptr<TSRUserElement> TSRUserProfileDao::getUserBaseInfoWithUserId(const Text& userId) {
    if (!userId) return nullptr;
    std::shared_ptr<TSRUserElement> result;
    TSRSqdbConnection::setup()->inTransaction([&](TSRDatabase& db, bool&) {
        auto rows = db.executeQuery(kSelect, {{"userId", *userId}, {"loginUserId", TSRSystemInfoTool::getUserId()}});
        // A failed query and a missing row both leave the result null, so the caller can't tell
        // them apart. Only the first row is read.
        if (!rows || !rows->next()) return;
        auto e = std::make_shared<TSRUserElement>();
        // Replaces the record's defaults for every mapped field. Fields without a column, such as
        // userDream and likeTime, keep theirs.
        for (const auto& c : kColumns) (*e).*(c.field) = rows->stringForColumn(c.name);
        result = std::move(e);
    });
    return result;
}

bool TSRUserProfileDao::deleteUserBaseInfoWithUserId(const Text& userId) {
    if (!userId) return false;
    return TSRSqdbConnection::setup()->inWriteTransaction([&](TSRDatabase& db) {
        const bool ok =
            db.executeUpdate(kDelete, {{"userId", *userId}, {"loginUserId", TSRSystemInfoTool::getUserId()}});
        platform::logLine("db", ok ? "deleteUserBaseInfoWithUserId succeed" : "deleteUserBaseInfoWithUserId failed");
        return ok;
    });
}

bool TSRUserProfileDao::updateStateForUserElement(const TSRUserElement* element) {
    if (!element) return false;
    const TSRUserElement& e = *element;
    return TSRSqdbConnection::setup()->inWriteTransaction([&](TSRDatabase& db) {
        // One unset field refuses the whole update, so a partly filled record can't blank stored
        // columns with NULL. Empty text passes the check and does overwrite what is stored, which
        // includes fields still at their default "".
        for (const Text* t : {&e.userId, &e.userAvatar, &e.userNickName, &e.userNote, &e.userVIPState, &e.userIndustry,
                              &e.userCompany, &e.userJob, &e.relationType}) {
            if (!*t) return false;
        }
        auto parameters = userStateParameters(e, TSRSystemInfoTool::getUserId());
        // The statement has a placeholder for relationType as well, so it is added to the
        // parameters that userStateParameters returns.
        parameters.emplace("relationType", e.relationType);
        const bool ok = db.executeUpdate(kUpdateState, parameters);
        if (ok) platform::logLine("db", "updateStateForUserId succeed");
        return ok;
    });
}

// Fetches the one column without building a whole record. An unset id returns nullopt before the
// database is used.
TSRUserProfileDao::Text TSRUserProfileDao::getUserNickNameWithTargetUserId(const Text& userId) {
    if (!userId) return std::nullopt;
    Text result;
    TSRSqdbConnection::setup()->inTransaction([&](TSRDatabase& db, bool&) {
        result = db.stringForQuery(kSelectNickName,
                                   {{"userId", *userId}, {"loginUserId", TSRSystemInfoTool::getUserId()}},
                                   "userNickName");
    });
    return result;
}

// An empty note is accepted and clears the stored one; only an unset note or id is refused. True
// means that the statement ran, so it doesn't prove that a row for this user exists.
bool TSRUserProfileDao::updateUserNoteForUserWithUserId(const Text& userId, const Text& userNote) {
    if (!userId || !userNote) return false;
    return TSRSqdbConnection::setup()->inWriteTransaction([&](TSRDatabase& db) {
        const bool ok = db.executeUpdate(
            kUpdateNote, {{"userNote", *userNote}, {"userId", *userId}, {"loginUserId", TSRSystemInfoTool::getUserId()}});
        if (ok) platform::logLine("db", "updateUserNoteForUserWithUserId succeed");
        return ok;
    });
}
