#pragma once

#include "core/TSRUserElement.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

// The local store of the last known profile of every user the logged-in user has looked at:
// table "tsr_user_baseInfo" of the main database, one row per (loginUserId, userId), the
// login user being the session's (TSRSystemInfoTool::getUserId). Every operation is one
// transaction on the main database queue and returns when it has ended. Failures reach the
// caller only as false or nothing (a failed write is rolled back). Main thread; must not be
// called from inside another unit of work of the main database.
class TSRUserProfileDao {
public:
    using Text = std::optional<std::string>;

    // Inserts a row from a profile dictionary (the "resultBody" of a profile reply). Every
    // column key must be present ("bkname", the note, may be absent and is stored as "");
    // a JSON null is stored as NULL. True when the row was inserted.
    static bool addUserBaseInfoWithDictionary(const nlohmann::json& profile);
    // Updates every column but the ids of the row of the dictionary's "userId". True when the
    // statement ran (also when no row matched).
    static bool updateUserBaseInfoWithDictionary(const nlohmann::json& profile);
    static std::shared_ptr<TSRUserElement> getUserBaseInfoWithUserId(const Text& userId);
    static bool deleteUserBaseInfoWithUserId(const Text& userId);
    // Avatar, nickname, note, VIP state, industry, company, job and relation type from the record.
    static bool updateStateForUserElement(const TSRUserElement* element);
    static Text getUserNickNameWithTargetUserId(const Text& userId);
    static bool updateUserNoteForUserWithUserId(const Text& userId, const Text& userNote);
};
