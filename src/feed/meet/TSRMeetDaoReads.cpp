#include "feed/meet/TSRMeetDao.h"

#include "feed/meet/FeedSql.h"

#include "core/TSRSystemInfoTool.h"

#include <functional>
#include <map>

// The feed store's reads: status lists with their parts, one status, the paging ids and the
// love index.

namespace {

constexpr const char* kFeedModeAll = "4";
constexpr const char* kFeedModeFollowed = "0";
constexpr const char* kFeedModeTimeline = "1";
constexpr const char* kFeedModeAboutMe = "2";

// Which status rows a list holds: every row of the mode, or those of one logged-in user or
// one timelineOf. Rows come in stored order.
struct FeedListFilter {
    const char* mode;
    const char* column = nullptr;   // "loginUserId" or "uid"
    TSRMeetDao::Text value = std::nullopt;

    std::string where() const {
        std::string w = " where messageMode=:messageMode";
        if (column) w += std::string(" and ") + column + "=:" + column;
        return w;
    }
    SqlDictionary parameters() const {
        SqlDictionary p{{"messageMode", mode}};
        if (column) p[column] = SqlValue(value);
        return p;
    }
};

FeedListFilter allRowsOf(const char* mode) { return {mode, nullptr, std::nullopt}; }
FeedListFilter ownFeedRows() { return {kFeedModeFollowed, "loginUserId", TSRSystemInfoTool::getUserId()}; }
FeedListFilter timelineOf(const TSRMeetDao::Text& userId) { return {kFeedModeTimeline, "uid", userId}; }

std::shared_ptr<TSRCircleOfFriendMessageElement> feedStatusFromRow(const TSRResultSet& row) {
    auto e = std::make_shared<TSRCircleOfFriendMessageElement>();
    e->messageId = row.stringForColumn("doid");
    e->userId = row.stringForColumn("uid");
    e->userNickName = row.stringForColumn("username");
    e->userAvatar = row.stringForColumn("userAvatar");
    e->setPubTime(row.stringForColumn("dateline"));
    e->messageContent = row.stringForColumn("message");
    e->messageMode = row.stringForColumn("messageMode");
    e->likeState = row.stringForColumn("likeState");
    e->vipState = row.stringForColumn("vipState");
    e->commentList = TSRCircleOfFriendMessageElement::StoredComments{};
    return e;
}

std::shared_ptr<TSRCircleOfFriendCommentElement> feedCommentFromRow(const TSRResultSet& row) {
    auto c = std::make_shared<TSRCircleOfFriendCommentElement>();
    c->commentId = row.stringForColumn("id");
    c->messageId = row.stringForColumn("doid");
    c->userId = row.stringForColumn("uid");
    c->userNickName = row.stringForColumn("username");
    c->commentContent = row.stringForColumn("message");
    c->setCommentTime(row.stringForColumn("dateline"));
    return c;
}

// A liker ("username") or a mentioned user ("userNickName"); the record's other fields keep
// their defaults.
std::shared_ptr<TSRUserElement> feedUserFromRow(const TSRResultSet& row, const char* nameColumn) {
    auto u = std::make_shared<TSRUserElement>();
    u->userId = row.stringForColumn("uid");
    u->userNickName = row.stringForColumn(nameColumn);
    return u;
}

// Calls `each` with every row of a part table for the statuses `where` selects; false when the
// statement cannot run.
bool readFeedParts(TSRDatabase& db, const char* table, const std::string& where, const SqlDictionary& parameters,
               const std::function<void(const TSRResultSet&)>& each) {
    auto rows = db.executeQuery(std::string("select * from ") + table + where + " order by rowid", parameters);
    if (!rows) return false;
    while (rows->next()) each(*rows);
    return true;
}

// Gives each status of `statuses` (keyed by id) the parts `where` selects. A status of the
// list whose parts cannot be read leaves the list empty.
bool attachFeedParts(TSRDatabase& db, const std::string& where, const SqlDictionary& parameters,
                 const std::multimap<std::string, TSRCircleOfFriendMessageElement*>& byId) {
    auto forEachStatus = [&](const TSRResultSet& row, const std::function<void(TSRCircleOfFriendMessageElement&)>& fn) {
        const auto range = byId.equal_range(row.stringForColumn("doid").value_or(""));
        for (auto it = range.first; it != range.second; ++it) fn(*it->second);
    };
    return readFeedParts(db, "tsr_circleOfFriends_messageContentPic", where, parameters,
                     [&](const TSRResultSet& row) {
                         const auto picture = row.stringForColumn("messageContentPic");
                         forEachStatus(row, [&](auto& s) {
                             if (picture) s.messageContentPics.push_back(*picture);
                         });
                     }) &&
           readFeedParts(db, "tsr_circleOfFriends_comment", where, parameters,
                     [&](const TSRResultSet& row) {
                         auto comment = feedCommentFromRow(row);
                         forEachStatus(row, [&](auto& s) {
                             std::get<TSRCircleOfFriendMessageElement::StoredComments>(s.commentList).push_back(comment);
                         });
                     }) &&
           readFeedParts(db, "tsr_circleOfFriends_likeUser", where, parameters,
                     [&](const TSRResultSet& row) {
                         auto user = feedUserFromRow(row, "username");
                         forEachStatus(row, [&](auto& s) { s.likeUserList.push_back(user); });
                     }) &&
           readFeedParts(db, "tsr_circleOfFriends_mentionedUser", where, parameters, [&](const TSRResultSet& row) {
               auto user = feedUserFromRow(row, "userNickName");
               forEachStatus(row, [&](auto& s) { s.mentionedUserList.push_back(user); });
           });
}

// The statuses of a list, each with its parts (matched on status id and mode). The parts of a
// whole list are read with one statement per part table.
TSRMeetDao::MessageList readFeedList(const FeedListFilter& filter) {
    TSRMeetDao::MessageList list;
    TSRSqdbConnection::setup()->inTransaction([&](TSRDatabase& db, bool&) {
        auto rows = db.executeQuery("select * from tsr_circleOfFriends_message" + filter.where() + " order by rowid",
                                    filter.parameters());
        if (!rows) return;
        std::multimap<std::string, TSRCircleOfFriendMessageElement*> byId;
        while (rows->next()) {
            list.push_back(feedStatusFromRow(*rows));
            byId.emplace(list.back()->messageId.value_or(""), list.back().get());
        }
        rows.reset();
        if (list.empty()) return;
        if (!attachFeedParts(db, " where messageMode=:messageMode", {{"messageMode", filter.mode}}, byId)) list.clear();
    });
    return list;
}

// The smallest or largest status id of a list as integers: nullopt for an empty list, "0"
// when the statement cannot run.
TSRMeetDao::Text extremeFeedId(const char* function, const FeedListFilter& filter) {
    TSRMeetDao::Text result = "0";
    const std::string column = std::string(function) + "doid";
    TSRSqdbConnection::setup()->inTransaction([&](TSRDatabase& db, bool&) {
        auto rows = db.executeQuery("select " + std::string(function) + "(cast(doid as int)) as " + column +
                                        " from tsr_circleOfFriends_message" + filter.where(),
                                    filter.parameters());
        if (!rows) return;
        result = rows->next() ? rows->stringForColumn(column) : std::nullopt;
    });
    return result;
}

TSRMeetDao::IdList readFeedIds(const FeedListFilter& filter) {
    TSRMeetDao::IdList ids;
    TSRSqdbConnection::setup()->inTransaction([&](TSRDatabase& db, bool&) {
        auto rows = db.executeQuery("select doid from tsr_circleOfFriends_message" + filter.where() + " order by rowid",
                                    filter.parameters());
        if (!rows) return;
        while (rows->next()) ids.push_back(rows->stringForColumn("doid").value_or(""));
    });
    return ids;
}

}  // namespace

TSRMeetDao::MessageList TSRMeetDao::getAllCircleOfFriendsMessageList() { return readFeedList(allRowsOf(kFeedModeAll)); }
TSRMeetDao::MessageList TSRMeetDao::getMyInterestedCircleOfFriendsMessageList() { return readFeedList(ownFeedRows()); }
TSRMeetDao::MessageList TSRMeetDao::getCircleOfFriendsMessageListWithUserId(const Text& userId) { return readFeedList(timelineOf(userId)); }
TSRMeetDao::MessageList TSRMeetDao::getMyCircleOfFriendsCommentList() { return readFeedList(allRowsOf(kFeedModeAboutMe)); }

std::shared_ptr<TSRCircleOfFriendMessageElement> TSRMeetDao::getMessageWithMessageId(const Text& messageId) {
    std::shared_ptr<TSRCircleOfFriendMessageElement> found;
    if (!messageId) return found;
    TSRSqdbConnection::setup()->inTransaction([&](TSRDatabase& db, bool&) {
        const SqlDictionary parameters{{"doid", *messageId}, {"messageMode", kFeedModeFollowed}};
        const std::string where = " where doid=:doid and messageMode=:messageMode";
        auto rows = db.executeQuery("select * from tsr_circleOfFriends_message" + where + " order by rowid", parameters);
        if (!rows) return;
        while (rows->next()) found = feedStatusFromRow(*rows);
        rows.reset();
        if (!found) return;
        if (!attachFeedParts(db, where, parameters, {{*messageId, found.get()}})) found.reset();
    });
    return found;
}

TSRMeetDao::Text TSRMeetDao::getMaxIdOfAllCircleOfFriendsMessage() { return extremeFeedId("max", allRowsOf(kFeedModeAll)); }
TSRMeetDao::Text TSRMeetDao::getMaxIdOfMyInterestedCircleOfFriendsMessage() { return extremeFeedId("max", ownFeedRows()); }
TSRMeetDao::Text TSRMeetDao::getMinIdOfAllCircleOfFriendsMessage() { return extremeFeedId("min", allRowsOf(kFeedModeAll)); }
TSRMeetDao::Text TSRMeetDao::getMinIdOfMyInterestedCircleOfFriendsMessage() { return extremeFeedId("min", ownFeedRows()); }
TSRMeetDao::Text TSRMeetDao::getMinIdOfFriendsMessageListWithUserId(const Text& userId) { return extremeFeedId("min", timelineOf(userId)); }
TSRMeetDao::Text TSRMeetDao::getMinIdOfMyCircleOfFriendsCommentList() { return extremeFeedId("min", allRowsOf(kFeedModeAboutMe)); }

TSRMeetDao::IdList TSRMeetDao::getAllCircleOfFriendsMessage() { return readFeedIds(allRowsOf(kFeedModeAll)); }
TSRMeetDao::IdList TSRMeetDao::getAllIdOfMyInterestedCircleOfFriendsMessage() { return readFeedIds(ownFeedRows()); }
TSRMeetDao::IdList TSRMeetDao::getAllIdOfCircleOfFriendsMessageListWithUserId(const Text& userId) {
    return readFeedIds(timelineOf(userId));
}
TSRMeetDao::IdList TSRMeetDao::getAllIdOfMyCircleOfFriendsCommentList() { return readFeedIds(allRowsOf(kFeedModeAboutMe)); }

std::optional<TSRUserInfoOfCircleOfFriendsElement> TSRMeetDao::getUserInfoOfCircleOfFriendsWithUserId(
    const Text& userId) {
    std::optional<TSRUserInfoOfCircleOfFriendsElement> info;
    TSRSqdbConnection::setup()->inTransaction([&](TSRDatabase& db, bool&) {
        auto rows = db.executeQuery(FeedSql::kUserInfo, {{"uid", SqlValue(userId)}});
        if (rows && rows->next()) info = TSRUserInfoOfCircleOfFriendsElement{rows->stringForColumn("loveValue"), {}};
    });
    return info;
}
