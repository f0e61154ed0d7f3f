/*
 * Writes statuses, like marks and love indexes to the feed's tables. Storing a status has two
 * phases: storeFeedStatus first collects the values of the status and its parts, stopping at an
 * absent key, and then replaces the rows under a savepoint. addMessageWithElementDic runs this in
 * a transaction of its own that is rolled back on failure, while storePage runs it for one
 * dictionary after another in a shared transaction, where a failed status is undone alone. A
 * missing key found while storing is carried out of the transaction and reported after it has
 * ended.
 */
#include "feed/meet/TSRMeetDao.h"

#include "feed/meet/FeedSql.h"

#include "core/TSRDatabaseErrorAlert.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"

namespace {

// The values a statement binds from one dictionary: the member's text (a number as its
// decimal text), NULL for a null member. The first absent key is remembered: the writeFeed must
// then not happen.
class FeedBinder {
public:
    explicit FeedBinder(const nlohmann::json& dic) : dic_(dic) {}

    // Absent and null both give NULL, but only an absent key is remembered, so the caller must
    // check missing() after its last lookup. With "uid" null and "username" absent, missing() is
    // "username".
    SqlValue operator()(const char* key) {
        switch (platform::json::presence(dic_, key)) {
        case platform::json::Presence::Absent:
            if (missing_.empty()) missing_ = key;
            return {};
        case platform::json::Presence::Null:
            return {};
        case platform::json::Presence::Value:
            break;
        }
        // A value that has no plain text form is stored as its compact JSON.
        if (auto t = platform::json::text(dic_, key)) return SqlValue(*t);
        return SqlValue(platform::json::compact(*platform::json::find(dic_, key)));
    }
    const std::string& missing() const { return missing_; }

private:
    // Held by reference: the dictionary must outlive the binder.
    const nlohmann::json& dic_;
    std::string missing_;
};

// The same conversion as FeedBinder's for a value already in hand, such as an array entry, where
// no key can be absent.
SqlValue feedTextOf(const nlohmann::json& value) {
    if (value.is_null()) return {};
    if (auto t = platform::json::textOf(value)) return SqlValue(*t);
    return SqlValue(platform::json::compact(value));
}

// Whether the likers of a status dictionary hold the user.
bool feedLikedBy(const nlohmann::json& dic, const std::string& userId) {
    for (const auto& liker : platform::json::array(dic, "likeUserList")) {
        // A liker without "uid" gives an unset text, which equals no id, so it is passed over.
        if (platform::json::text(liker, "uid") == userId) return true;
    }
    return false;
}

// The first-level comments and all their replies.
std::size_t feedCommentCount(const nlohmann::json& dic) {
    const auto& comments = platform::json::array(dic, "commentList");
    // Three comments with two, no and one replies count as 3 + 2 + 0 + 1 = 6, although only the
    // three first-level comments get rows of their own.
    std::size_t count = comments.size();
    for (const auto& c : comments) count += platform::json::array(c, "son").size();
    return count;
}

void reportFeedMissing(const std::string& key) {
    TSRDatabaseErrorAlert::show(TSRDatabaseErrorAlert::kDatabaseErrorName, "missing value for :" + key);
}

// The outcome of storing one status: stored, or not, naming the missing key when that was why.
struct FeedStored {
    bool ok = false;
    // Empty while ok is false when the input was no object or a statement failed; no key is to
    // blame then.
    std::string missing;
};

// The rows of one status inside the caller's transaction; on failure what it wrote is undone
// (a savepoint), so a status is stored whole or not at all.
FeedStored storeFeedStatus(TSRDatabase& db, const nlohmann::json& dic, const std::string& mode, const std::string& loginUserId) {
    if (!dic.is_object()) return {};
    FeedBinder value(dic);
    // Looked up once and bound to the status and to every part row, since the reads join parts to
    // their status by this id.
    const SqlValue doid = value("doid");
    SqlDictionary status{{"doid", doid},
                         {"uid", value("uid")},
                         {"username", value("username")},
                         {"userAvatar", value("userAvatar")},
                         {"dateline", value("dateline")},
                         {"message", value("message")},
                         {"loginUserId", loginUserId},
                         {"messageMode", mode},
                         {"commentListCount", std::to_string(feedCommentCount(dic))},
                         {"likeUserListCount", std::to_string(platform::json::array(dic, "likeUserList").size())},
                         {"likeState", feedLikedBy(dic, loginUserId) ? "1" : "0"},
                         {"vipState", value("vipState")}};

    // Part rows are queued, not written at once: a key missing in a later comment or liker must
    // stop the status before its old rows are deleted.
    std::vector<std::pair<const char*, SqlDictionary>> rows;
    const auto& pictures = platform::json::array(dic, "messageContentPic");
    for (std::size_t i = 0; i < pictures.size() && i < TSRMeetDao::kMaximumPictures; ++i) {
        rows.push_back({FeedSql::kInsertPicture, {{"doid", doid}, {"messageContentPic", feedTextOf(pictures[i])}, {"messageMode", mode}}});
    }
    for (const auto& c : platform::json::array(dic, "commentList")) {
        FeedBinder comment(c);
        rows.push_back({FeedSql::kInsertComment,
                        {{"id", comment("id")},
                         {"doid", doid},
                         {"uid", comment("uid")},
                         {"username", comment("username")},
                         {"message", comment("message")},
                         {"dateline", comment("dateline")},
                         {"messageMode", mode}}});
        if (!comment.missing().empty()) return {false, "commentList." + comment.missing()};
    }
    for (const auto& liker : platform::json::array(dic, "likeUserList")) {
        FeedBinder user(liker);
        rows.push_back({FeedSql::kInsertLiker, {{"doid", doid}, {"uid", user("uid")}, {"username", user("username")}, {"messageMode", mode}}});
        if (!user.missing().empty()) return {false, "likeUserList." + user.missing()};
    }
    for (const auto& mentioned : platform::json::array(dic, "mentionedUserList")) {
        FeedBinder user(mentioned);
        rows.push_back({FeedSql::kInsertMentioned,
                        {{"doid", doid}, {"uid", user("uid")}, {"userNickName", user("username")}, {"messageMode", mode}}});
        if (!user.missing().empty()) return {false, "mentionedUserList." + user.missing()};
    }
    // Tested after the parts, so a key absent from a comment is named ahead of one absent from the
    // status itself. Up to here nothing has been written, so these returns need no rollback.
    if (!value.missing().empty()) return {false, value.missing()};

    if (!db.executeUpdate("SAVEPOINT feed_status")) return {};
    // A status already kept in this list (for this user, in the followed users' feed) is
    // replaced, so overlapping pages never double it.
    const SqlDictionary key{{"doid", doid}, {"messageMode", mode}, {"loginUserId", loginUserId}};
    bool ok = db.executeUpdate(mode == "0" ? FeedSql::kDeleteOwnStatusOfList : FeedSql::kDeleteStatusOfList, key);
    // From here on the first failure short-circuits the rest, so no further row is written once a
    // statement has failed.
    for (const char* sql : FeedSql::kDeletePartsOfList) ok = ok && db.executeUpdate(sql, key);
    ok = ok && db.executeUpdate(FeedSql::kInsertStatus, status);
    for (const auto& [sql, parameters] : rows) ok = ok && db.executeUpdate(sql, parameters);
    // ROLLBACK TO undoes this status's changes but leaves the savepoint open, so RELEASE has to
    // follow on both paths. The other statuses of the caller's transaction are untouched.
    if (!ok) (void)db.executeUpdate("ROLLBACK TO feed_status");
    (void)db.executeUpdate("RELEASE feed_status");
    return {ok, {}};
}

// Stops at the first failing statement. Undoing the earlier deletes is up to the caller:
// deleteMessageWithMessageId has its transaction rolled back, storePage notes the failure and goes
// on.
bool deleteFeedStatus(TSRDatabase& db, const std::string& messageId) {
    for (const char* sql : FeedSql::kDeleteStatus) {
        if (!db.executeUpdate(sql, {{"doid", messageId}})) return false;
    }
    return true;
}

// One writeFeed in a transaction of its own, rolled back when it fails.
bool writeFeed(const std::function<bool(TSRDatabase&)>& work) {
    return TSRSqdbConnection::setup()->inWriteTransaction(work);
}

// Shared by liking and unliking, which differ in the statement and the state bound. The message id
// is checked first, and a null user id is reported as "loginUserId", the name of the parameter it
// would fill.
bool setFeedLikeState(const char* sql, const TSRMeetDao::Text& messageId, const std::string& mode,
                  const TSRMeetDao::Text& userId, const char* state) {
    if (!messageId || !userId) {
        reportFeedMissing(!messageId ? "doid" : "loginUserId");
        return false;
    }
    return writeFeed([&](TSRDatabase& db) {
        return db.executeUpdate(sql, {{"likeState", state}, {"doid", *messageId}, {"messageMode", mode},
                                      {"loginUserId", *userId}});
    });
}

// Unlike FeedBinder, an absent key is no error here, so it raises no alert.
SqlValue feedLoveValue(const nlohmann::json& dic) {
    const auto* value = platform::json::find(dic, "loveValue");
    return value ? feedTextOf(*value) : SqlValue();
}

}  // namespace

bool TSRMeetDao::addMessageWithElementDic(const nlohmann::json& dic, const std::string& messageMode) {
    if (!dic.is_object()) return false;
    // Lives outside the work so that the missing key survives the rollback and can be reported
    // afterwards.
    FeedStored stored;
    const std::string loginUserId = TSRSystemInfoTool::getUserId();
    writeFeed([&](TSRDatabase& db) {
        stored = storeFeedStatus(db, dic, messageMode, loginUserId);
        return stored.ok;
    });
    if (!stored.missing.empty()) reportFeedMissing(stored.missing);
    return stored.ok;
}

bool TSRMeetDao::deleteMessageWithMessageId(const Text& messageId) {
    if (!messageId) return false;
    return writeFeed([&](TSRDatabase& db) { return deleteFeedStatus(db, *messageId); });
}

bool TSRMeetDao::addLikeWith(const Text& messageId, const std::string& messageMode, const Text& userId) {
    return setFeedLikeState(FeedSql::kLike, messageId, messageMode, userId, "1");
}

bool TSRMeetDao::deleteLikeWith(const Text& messageId, const std::string& messageMode, const Text& userId) {
    return setFeedLikeState(FeedSql::kUnlike, messageId, messageMode, userId, "0");
}

bool TSRMeetDao::addUserInfoOfCircleOfFriendsWithUserId(const Text& userId, const nlohmann::json& dic) {
    if (!userId || !dic.is_object()) return false;
    const bool ok = writeFeed([&](TSRDatabase& db) {
        return db.executeUpdate(FeedSql::kAddUserInfo, {{"uid", *userId}, {"loveValue", feedLoveValue(dic)}});
    });
    platform::logLine("db", std::string("addUserInfoOfCircleOfFriendsWithUserId ") + (ok ? "succeed" : "failed"));
    return ok;
}

bool TSRMeetDao::updateUserInfoOfCircleOfFriendsWithUserId(const Text& userId, const nlohmann::json& dic) {
    // A null user id goes on to the statement here, while addUserInfoOfCircleOfFriendsWithUserId
    // refuses it.
    if (!dic.is_object()) return false;
    const bool ok = writeFeed([&](TSRDatabase& db) {
        return db.executeUpdate(FeedSql::kUpdateUserInfo, {{"uid", SqlValue(userId)}, {"loveValue", feedLoveValue(dic)}});
    });
    platform::logLine("db", std::string("updateUserInfoOfCircleOfFriendsWithUserId ") + (ok ? "succeed" : "failed"));
    return ok;
}

bool TSRMeetDao::storePage(const IdList& deleteIds, const nlohmann::json& messageList, const std::string& messageMode) {
    // Read once, so the whole page is stored for the same user.
    const std::string loginUserId = TSRSystemInfoTool::getUserId();
    bool allStored = true;
    std::string firstMissing;
    const bool committed = TSRSqdbConnection::setup()->inTransaction([&](TSRDatabase& db, bool&) {
        // Set afresh on each run: a page the disk had no room for is stored again in memory.
        allStored = true;
        firstMissing.clear();
        // The delete stands left of && so that it runs even after an earlier one failed; the other
        // order would skip the remaining ids.
        for (const auto& id : deleteIds) allStored = deleteFeedStatus(db, id) && allStored;
        // A page without a message array still has its deletes carried out.
        if (!messageList.is_array()) return;
        for (const auto& dic : messageList) {
            // If the second of three dictionaries lacks "uid", the first and third are still
            // stored, firstMissing becomes "uid" and the page returns false.
            const FeedStored stored = storeFeedStatus(db, dic, messageMode, loginUserId);
            allStored = stored.ok && allStored;
            // A status that failed for another reason leaves missing empty, so a later status can
            // still supply the key to report.
            if (firstMissing.empty()) firstMissing = stored.missing;
        }
    });
    // One alert for the page, however many of its statuses could not be stored.
    if (!firstMissing.empty()) reportFeedMissing(firstMissing);
    return committed && allStored;
}
