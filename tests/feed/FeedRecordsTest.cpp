/*
 * Checks how feed records turn reply data into what the screens show: relative times, publication
 * dates, nested comments and comment counts. Times are written as local date strings, converted to
 * Unix seconds by at(), and compared against a test clock that setNow() moves. The clock must be
 * set before a relative text is asked for, since the same stored second reads differently from
 * another "now". Comment data comes from statusDic(), whose ids encode where each comment and
 * reply belongs.
 */
#include "FeedTest.h"

#include "feed/meet/FeedTime.h"
#include "feed/meet/TSRCircleOfFriendMessageElement.h"
#include "feed/meet/TSRCommentElement.h"

#include "core/TSRTimeTools.h"

#include <string>

using nlohmann::json;

namespace {

// Unix seconds of a local date and time in the pinned zone (China Standard Time).
std::string at(const std::string& localDateAndTime) {
    // The records store seconds as text, so the converted number is returned as a string.
    return std::to_string(TSRTimeTools::changeDateAndTimeToTimeStamp(localDateAndTime));
}

class FeedRecordsTest : public CoreTest {
protected:
    // Moves only the fixture's wall clock, so the results do not depend on the day the tests run.
    void setNow(const std::string& local) { clock_.setWallNow(platform::fromUnixSeconds(std::stod(at(local)))); }
};

TEST_F(FeedRecordsTest, RelativeTimesFollowTheCalendarDayOfNow) {
    struct Case {
        const char* now;
        const char* published;
        const char* shown;
    };
    // Within the same day, whole units count: 61 minutes give 1 hour. Across midnight the day
    // decides, so 23:50 seen at 00:20 is "yesterday" although only 30 minutes have passed. Older
    // times show month and day, with the year added once it differs from the current one.
    const Case cases[] = {
        {"2024-03-01 12:00:00", "2024-03-01 11:59:20", "刚刚"},
        {"2024-03-01 12:00:00", "2024-03-01 11:01:00", "59分钟前"},
        {"2024-03-01 12:00:00", "2024-03-01 10:59:00", "1小时前"},
        {"2024-03-01 12:00:00", "2024-03-01 07:00:00", "5小时前"},
        {"2024-03-01 12:00:00", "2024-03-01 13:00:00", "刚刚"},   // later today
        {"2024-03-01 01:10:00", "2024-03-01 00:30:00", "40分钟前"},
        {"2024-03-01 00:20:00", "2024-02-29 23:50:00", "昨天 23:50"},
        {"2024-03-01 12:00:00", "2024-02-29 08:05:00", "昨天 08:05"},
        {"2024-06-01 12:00:00", "2024-03-14 09:26:00", "03-14 09:26"},
        {"2024-06-01 12:00:00", "2023-03-14 09:26:00", "2023-03-14 09:26"},
        // Around New Year the calendar year counts, not the week-based one.
        {"2025-01-02 10:00:00", "2024-12-30 10:00:00", "2024-12-30 10:00"},
        {"2024-12-31 10:00:00", "2024-12-30 10:00:00", "昨天 10:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.now) + " / " + c.published);
        setNow(c.now);
        const std::string seconds = at(c.published);
        EXPECT_EQ(FeedTime::relativeText(seconds), c.shown);

        // The record must give the same text as the bare function, which shows that it adds no
        // rule of its own.
        TSRCircleOfFriendMessageElement status;
        status.setPubTime(seconds);
        EXPECT_EQ(status.pubTime(), c.shown);
        EXPECT_EQ(status.pubTimeValue(), seconds);   // the raw value stays as stored
    }
}

TEST_F(FeedRecordsTest, PublicationDatesUseTheCalendarYear) {
    TSRCircleOfFriendMessageElement status;
    // This day falls in week 1 of the following year, so a week-based year would print the wrong
    // one.
    status.setPubTime(at("2024-12-30 08:00:00"));
    EXPECT_EQ(status.pubDate(), "2024-12-30");
    // An unset time gives the first day of the Unix epoch instead of failing.
    status.setPubTime(std::nullopt);
    EXPECT_EQ(status.pubDate(), "1970-01-01");
}

TEST_F(FeedRecordsTest, CommentsKeepTheirRepliesOneLevelDeep) {
    // The list {2, 0} asks for two comments, the first with two replies. Reply ids join the
    // comment number and the reply index, so "5r11" is the second reply to comment 1.
    const auto dic = statusDic("5", "7", "t", 0, {2, 0});
    const auto comments = TSRCommentElement::listFromArray(dic["commentList"]);
    ASSERT_EQ(comments.size(), 2u);
    EXPECT_EQ(comments[0]->commentId, "5c1");
    EXPECT_EQ(comments[0]->upid, "0");
    EXPECT_EQ(comments[0]->grade, "1");
    ASSERT_EQ(comments[0]->son.size(), 2u);
    EXPECT_EQ(comments[0]->son[1]->commentId, "5r11");
    EXPECT_EQ(comments[0]->son[1]->upid, "5c1");
    // The replies in this dictionary have no "son" key at all, and that must read as an empty
    // list.
    EXPECT_TRUE(comments[0]->son[1]->son.empty());
    EXPECT_TRUE(comments[1]->son.empty());

    json sparse{{"id", "1"}};   // a key the reply lacks stays unset
    const auto c = TSRCommentElement::fromDictionary(sparse);
    EXPECT_FALSE(c->uid);
    EXPECT_FALSE(c->datelineValue());
}

// The status holds one list at a time, either stored comments or those from a detail reply, and
// assigning one kind replaces the other. detailComments() gives null while the stored kind is
// held.
TEST_F(FeedRecordsTest, TheCommentCountFollowsWhicheverListTheStatusHolds) {
    TSRCircleOfFriendMessageElement status;
    EXPECT_EQ(status.commentCount(), 0u);
    status.commentList = TSRCircleOfFriendMessageElement::StoredComments{
        std::make_shared<TSRCircleOfFriendCommentElement>(), std::make_shared<TSRCircleOfFriendCommentElement>()};
    EXPECT_EQ(status.commentCount(), 2u);
    EXPECT_FALSE(status.detailComments());
    // One comment with three replies counts as 1: replies are not included.
    status.commentList = TSRCommentElement::listFromArray(statusDic("5", "7", "t", 0, {3})["commentList"]);
    EXPECT_EQ(status.commentCount(), 1u);
    ASSERT_TRUE(status.detailComments());
}

}  // namespace
