/*
 * Reads the feed's tables back into records. A list read picks a FeedListFilter, which supplies
 * both the where clause and the values bound to it, and runs it in a transaction of its own. Full
 * lists are built in two passes: status rows become records indexed by id, then attachFeedParts
 * goes through the part tables and appends their rows to the indexed records. The index holds raw
 * pointers, so the records must be kept alive by their owner until the parts are attached. A
 * single status takes the same path with an index of one entry.
 */
#include "feed/meet/TSRMeetDao.h"

#include "feed/meet/FeedSql.h"

#include "core/TSRSystemInfoTool.h"

#include <string_view>
#include <unordered_map>
#include <vector>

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
    // Not owned; the filters built below point it at the constants above.
    const char* mode;
    // Spliced into the SQL text as both column and parameter name, so it must be a fixed name from
    // the code, never input. Null selects the whole mode.
    const char* column = nullptr;   // "loginUserId" or "uid"
    TSRMeetDao::Text value = std::nullopt;

    // The leading space lets the clause be appended straight to a table name. For ownFeedRows it
    // reads " where messageMode=:messageMode and loginUserId=:loginUserId".
    std::string where() const {
        std::string w = " where messageMode=:messageMode";
        if (column) w += std::string(" and ") + column + "=:" + column;
        return w;
    }
    // Supplies the very names that where() writes, so the two must be changed together.
    SqlDictionary parameters() const {
        SqlDictionary p{{"messageMode", mode}};
        if (column) p[column] = SqlValue(value);
        return p;
    }
};

FeedListFilter allRowsOf(const char* mode) { return {mode, nullptr, std::nullopt}; }
// The user id is fetched each time a filter is made, so a read after a change of login selects the
// new user's rows.
FeedListFilter ownFeedRows() { return {kFeedModeFollowed, "loginUserId", TSRSystemInfoTool::getUserId()}; }
FeedListFilter timelineOf(const TSRMeetDao::Text& userId) { return {kFeedModeTimeline, "uid", userId}; }

// Column positions of a query's rows, looked up once per statement: a list reads thousands of
// rows, each by several columns.
int columnOf(const TSRResultSet& rows, std::string_view name) { return rows.columnIndexForName(name); }

struct FeedStatusColumns {
    int doid, uid, username, userAvatar, dateline, message, messageMode, likeState, vipState;
    // The positions hold for the result set passed in; another query needs its own lookup.
    explicit FeedStatusColumns(const TSRResultSet& rows)
        : doid(columnOf(rows, "doid")), uid(columnOf(rows, "uid")), username(columnOf(rows, "username")),
          userAvatar(columnOf(rows, "userAvatar")), dateline(columnOf(rows, "dateline")),
          message(columnOf(rows, "message")), messageMode(columnOf(rows, "messageMode")),
          likeState(columnOf(rows, "likeState")), vipState(columnOf(rows, "vipState")) {}
};

// Fills what is read from the status row itself; pictures, comments, likers and mentioned users
// are added later by attachFeedParts. The stored counts are not copied, so commentListCount and
// likeUserListCount stay unset.
std::shared_ptr<TSRCircleOfFriendMessageElement> feedStatusFromRow(const TSRResultSet& row, const FeedStatusColumns& c) {
    auto e = std::make_shared<TSRCircleOfFriendMessageElement>();
    e->messageId = row.stringForColumnIndex(c.doid);
    e->userId = row.stringForColumnIndex(c.uid);
    e->userNickName = row.stringForColumnIndex(c.username);
    e->userAvatar = row.stringForColumnIndex(c.userAvatar);
    e->setPubTime(row.stringForColumnIndex(c.dateline));
    e->messageContent = row.stringForColumnIndex(c.message);
    e->messageMode = row.stringForColumnIndex(c.messageMode);
    e->likeState = row.stringForColumnIndex(c.likeState);
    e->vipState = row.stringForColumnIndex(c.vipState);
    // attachFeedParts reaches this alternative with std::get, which would throw if the variant
    // held the detail's comments.
    e->commentList = TSRCircleOfFriendMessageElement::StoredComments{};
    return e;
}

// The statuses of a list by id (an id may stand in a list more than once).
using FeedStatusesById = std::unordered_map<std::string, std::vector<TSRCircleOfFriendMessageElement*>>;

// Calls `each(row, status)` for every row of a part table that the statuses `where` selects and
// for each status of `byId` it belongs to, with the row's columns looked up once; false when the
// statement cannot run.
template <class Columns, class Each>
bool readFeedParts(TSRDatabase& db, const char* table, const std::string& where, const SqlDictionary& parameters,
                   const FeedStatusesById& byId, Each each) {
    // A table name cannot be a bound parameter, so it is spliced in while the values stay bound.
    // The rowid order makes pictures and comments come out in stored order.
    auto rows = db.executeQuery(std::string("select * from ") + table + where + " order by rowid", parameters);
    if (!rows) return false;
    const int doid = rows->columnIndexForName("doid");
    const Columns columns(*rows);
    while (rows->next()) {
        const auto it = byId.find(rows->stringForColumnIndex(doid).value_or(""));
        // Rows of statuses outside the list are expected: in mode "0" the clause covers every
        // logged-in user's parts, while the index holds the current user's statuses only.
        if (it == byId.end()) continue;
        each(*rows, columns, it->second);
    }
    return true;
}

struct FeedPictureColumns {
    int picture;
    explicit FeedPictureColumns(const TSRResultSet& rows) : picture(columnOf(rows, "messageContentPic")) {}
};

struct FeedCommentColumns {
    int id, doid, uid, username, message, dateline;
    explicit FeedCommentColumns(const TSRResultSet& rows)
        : id(columnOf(rows, "id")), doid(columnOf(rows, "doid")), uid(columnOf(rows, "uid")),
          username(columnOf(rows, "username")), message(columnOf(rows, "message")), dateline(columnOf(rows, "dateline")) {}
};

// A liker (named in "username") or a mentioned user ("userNickName"); the record's other fields
// keep their defaults.
struct FeedUserColumns {
    int uid, name;
    FeedUserColumns(const TSRResultSet& rows, std::string_view nameColumn)
        : uid(columnOf(rows, "uid")), name(columnOf(rows, nameColumn)) {}
};
// readFeedParts constructs its Columns from the rows alone, so the name column has to be fixed by
// the type; this and the next type differ in nothing else.
struct FeedLikerColumns : FeedUserColumns {
    explicit FeedLikerColumns(const TSRResultSet& rows) : FeedUserColumns(rows, "username") {}
};
struct FeedMentionedColumns : FeedUserColumns {
    explicit FeedMentionedColumns(const TSRResultSet& rows) : FeedUserColumns(rows, "userNickName") {}
};

std::shared_ptr<TSRUserElement> feedUserFromRow(const TSRResultSet& row, const FeedUserColumns& c) {
    auto u = std::make_shared<TSRUserElement>();
    u->userId = row.stringForColumnIndex(c.uid);
    u->userNickName = row.stringForColumnIndex(c.name);
    return u;
}

// Gives each status of `byId` the parts `where` selects. A status of the list whose parts
// cannot be read leaves the list empty.
bool attachFeedParts(TSRDatabase& db, const std::string& where, const SqlDictionary& parameters,
                     const FeedStatusesById& byId) {
    using Statuses = std::vector<TSRCircleOfFriendMessageElement*>;
    // The && chain reads the four part tables one after another and stops at the first that cannot
    // be read. Parts attached before that stay on the records, so on false the callers discard the
    // records rather than return statuses with some parts missing.
    return readFeedParts<FeedPictureColumns>(
               db, "tsr_circleOfFriends_messageContentPic", where, parameters, byId,
               [](const TSRResultSet& row, const FeedPictureColumns& c, const Statuses& statuses) {
                   const auto picture = row.stringForColumnIndex(c.picture);
                   // A NULL picture is skipped because messageContentPics holds plain strings and
                   // has no unset entry.
                   if (!picture) return;
                   for (auto* s : statuses) s->messageContentPics.push_back(*picture);
               }) &&
           readFeedParts<FeedCommentColumns>(
               db, "tsr_circleOfFriends_comment", where, parameters, byId,
               [](const TSRResultSet& row, const FeedCommentColumns& c, const Statuses& statuses) {
                   auto comment = std::make_shared<TSRCircleOfFriendCommentElement>();
                   comment->commentId = row.stringForColumnIndex(c.id);
                   comment->messageId = row.stringForColumnIndex(c.doid);
                   comment->userId = row.stringForColumnIndex(c.uid);
                   comment->userNickName = row.stringForColumnIndex(c.username);
                   comment->commentContent = row.stringForColumnIndex(c.message);
                   comment->setCommentTime(row.stringForColumnIndex(c.dateline));
                   // Where an id stands in the list twice, both statuses share this one comment
                   // record, so a change made through one shows in the other. Likers and mentioned
                   // users are shared the same way.
                   for (auto* s : statuses) std::get<TSRCircleOfFriendMessageElement::StoredComments>(s->commentList).push_back(comment);
               }) &&
           readFeedParts<FeedLikerColumns>(
               db, "tsr_circleOfFriends_likeUser", where, parameters, byId,
               [](const TSRResultSet& row, const FeedUserColumns& c, const Statuses& statuses) {
                   auto user = feedUserFromRow(row, c);
                   for (auto* s : statuses) s->likeUserList.push_back(user);
               }) &&
           readFeedParts<FeedMentionedColumns>(
               db, "tsr_circleOfFriends_mentionedUser", where, parameters, byId,
               [](const TSRResultSet& row, const FeedUserColumns& c, const Statuses& statuses) {
                   auto user = feedUserFromRow(row, c);
                   for (auto* s : statuses) s->mentionedUserList.push_back(user);
               });
}

// The statuses of a list, each with its parts (matched on status id and mode). The parts of a
// whole list are read with one statement per part table.
TSRMeetDao::MessageList readFeedList(const FeedListFilter& filter) {
    TSRMeetDao::MessageList list;
    // One transaction spans the status query and the part queries, so no other write of this queue
    // can come between them and leave statuses with the parts of another moment.
    TSRSqdbConnection::setup()->inTransaction([&](TSRDatabase& db, bool&) {
        auto rows = db.executeQuery("select * from tsr_circleOfFriends_message" + filter.where() + " order by rowid",
                                    filter.parameters());
        if (!rows) return;
        const FeedStatusColumns columns(*rows);
        FeedStatusesById byId;
        byId.reserve(1024);
        while (rows->next()) {
            list.push_back(feedStatusFromRow(*rows, columns));
            // The pointer stays good while list grows: reallocation moves the shared pointers, not
            // the records they own.
            byId[list.back()->messageId.value_or("")].push_back(list.back().get());
        }
        // Ends the status query before the part queries start on the same connection. The columns
        // looked up from it must not be used after this.
        rows.reset();
        if (list.empty()) return;
        // Selecting by mode alone is enough, since part rows carry no logged-in user and the index
        // drops those that belong to no listed status. If any part table fails, the whole list is
        // emptied.
        if (!attachFeedParts(db, " where messageMode=:messageMode", {{"messageMode", filter.mode}}, byId)) list.clear();
    });
    return list;
}

// The smallest or largest status id of a list as integers: nullopt for an empty list, "0"
// when the statement cannot run.
TSRMeetDao::Text extremeFeedId(const char* function, const FeedListFilter& filter) {
    // Remains "0" when the statement cannot run; otherwise the line after the check overwrites it.
    TSRMeetDao::Text result = "0";
    // The alias under which the result is read back, such as "maxdoid".
    const std::string column = std::string(function) + "doid";
    TSRSqdbConnection::setup()->inTransaction([&](TSRDatabase& db, bool&) {
        // Compared as text, "9" would rank above "10". With the cast, the ids "9", "10" and "101"
        // give 101 as the largest and 9 as the smallest.
        auto rows = db.executeQuery("select " + std::string(function) + "(cast(doid as int)) as " + column +
                                        " from tsr_circleOfFriends_message" + filter.where(),
                                    filter.parameters());
        if (!rows) return;
        // An aggregate without grouping yields one row even when nothing matches, and that row
        // holds NULL, so an empty list comes out as nullopt through stringForColumn rather than
        // through the other branch.
        result = rows->next() ? rows->stringForColumn(column) : std::nullopt;
    });
    return result;
}

// Gives one entry per status row without loading any parts; a NULL id becomes "" so that the
// entries still line up with the rows. A statement that cannot run gives an empty list, just as an
// empty table does.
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
    // Without an id there is nothing to look up, so no transaction is opened.
    if (!messageId) return found;
    TSRSqdbConnection::setup()->inTransaction([&](TSRDatabase& db, bool&) {
        const SqlDictionary parameters{{"doid", *messageId}, {"messageMode", kFeedModeFollowed}};
        const std::string where = " where doid=:doid and messageMode=:messageMode";
        // Several logged-in users may each have a row with this id. The loop below replaces found
        // on every row, so the one stored last is returned.
        auto rows = db.executeQuery("select * from tsr_circleOfFriends_message" + where + " order by rowid", parameters);
        if (!rows) return;
        const FeedStatusColumns columns(*rows);
        while (rows->next()) found = feedStatusFromRow(*rows, columns);
        rows.reset();
        if (!found) return;
        // The same clause fits the part tables, as they too have doid and messageMode columns. The
        // index maps the requested id to the one record found, and a failed part read turns the
        // result into null.
        if (!attachFeedParts(db, where, parameters, {{*messageId, {found.get()}}})) found.reset();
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
        // Only the first row is used. A row whose love index is NULL still gives a record, with
        // loveValue unset, so nullopt means that no row was read.
        if (rows && rows->next()) info = TSRUserInfoOfCircleOfFriendsElement{rows->stringForColumn("loveValue"), {}};
    });
    return info;
}
