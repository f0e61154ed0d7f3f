/*
 * Checks the status record, the comments it generates and the rich text parses that comments
 * share. The status tests run with a pinned clock and zone, because reading the creation time
 * turns it into a relative one and generates new comments from a counter kept for the process. The
 * cache tests follow a parse from the request, over a background queue, into a shared cache and on
 * to the next record with the same text. The parser test stands alone and looks at pieces, lines
 * and height.
 */
#include "UnreachedTest.h"

#include "unreached/TSRFriendInfo.h"
#include "unreached/TSRStatus.h"

#include "platform/foundation/Dates.h"
#include "platform/foundation/ProcessState.h"

namespace {

constexpr double kNow = 1715659200;   // 2024-05-14 12:00:00 +0800

class StatusModelTest : public UnreachedTest {
protected:
    StatusModelTest() {
        platform::dates::setDeviceTimeZone("Asia/Shanghai");
        clock_.setWallNow(platform::fromUnixSeconds(kNow));
    }
    ~StatusModelTest() override { platform::dates::setDeviceTimeZone(""); }

    // The creation time as the service writes it, `secondsAgo` before now.
    static std::string serviceTime(double secondsAgo) {
        // The locale is fixed because the day and month names must be English; the case with
        // Chinese names below shows that those do not read.
        platform::DateFormatter f("EEE MMM dd HH:mm:ss Z yyyy", "en_US", "Asia/Shanghai");
        return f.format(platform::fromUnixSeconds(kNow - secondsAgo));
    }

    static std::vector<std::string> texts(const TSRStatus& s) {
        std::vector<std::string> out;
        // A missing text prints as "?" and a missing id as "-", so "|-" in an expected value means
        // a comment without an id.
        for (const auto& c : s.comments) out.push_back(c->commentContent.value_or("?") + "|" + c->commentId.value_or("-"));
        return out;
    }
};

TEST_F(StatusModelTest, CreationTimesReadAsTheClientsRelativeTimes) {
    EXPECT_EQ(serviceTime(0), "Tue May 14 12:00:00 +0800 2024");
    // Now is 12:00, so 12 h 30 min ago is 23:30 of the day before and reads as yesterday although
    // less than 24 hours have passed. Units round down: 320 seconds give 5 minutes, 90 minutes
    // give 1 hour. 03:00 +0000 is 11:00 in the device zone, an hour ago.
    struct Case {
        const char* name;
        std::optional<std::string> stored;
        std::optional<std::string> shown;
    } cases[] = {
        {"90 minutes ago", serviceTime(90 * 60), "1小时前"},
        {"5 minutes ago", serviceTime(5 * 60 + 20), "5分钟前"},
        {"30 seconds ago", serviceTime(30), "刚刚"},
        {"later today", serviceTime(-3600), "刚刚"},
        {"yesterday", serviceTime(12 * 3600 + 30 * 60), "昨天 23:30"},
        {"early this year", std::string("Sat Mar 02 08:05:00 +0800 2024"), "03-02 08:05"},
        {"last year", std::string("Sun Dec 31 23:59:00 +0800 2023"), "2023-12-31 23:59"},
        {"another zone", std::string("Tue May 14 03:00:00 +0000 2024"), "1小时前"},
        {"unreadable", std::string("2024-05-14 12:00"), std::nullopt},
        {"Chinese names", std::string("周二 5月 14 12:00:00 +0800 2024"), std::nullopt},
        {"none", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSRStatus status;
        status.setCreated_at(c.stored);
        EXPECT_EQ(status.created_at(), c.shown);
        EXPECT_EQ(status.comments.size(), 2u);   // generated whether the time reads or not
    }
}

TEST_F(StatusModelTest, EachReadGeneratesTwoCommentsFromOneProcessCounter) {
    TSRStatus status;
    status.setCreated_at(serviceTime(10));
    status.created_at();
    // A generation writes the counter n into the first comment, as text and id, and n + 1 into the
    // second, but moves the counter by one: 0 and 1, then 1 and 2, then 2 for the other status.
    EXPECT_EQ(texts(status), (std::vector<std::string>{"怎么了怎么了0|0", "[开心][酷] 1 |-"}));
    status.created_at();
    EXPECT_EQ(texts(status), (std::vector<std::string>{"怎么了怎么了1|1", "[开心][酷] 2 |-"}));
    TSRStatus other;
    other.getCommentsByType(7);
    EXPECT_EQ(texts(other)[0], "怎么了怎么了2|2");
    platform::ProcessState::resetAll();
    EXPECT_EQ(TSRStatus::generatedCommentCounter(), 0);
}

TEST_F(StatusModelTest, ADictionaryFillsTheStatusWithItsAuthorAndPhotos) {
    EXPECT_EQ(TSRStatus::objectClassInArray().at("pic_urls"), "TSRPhoto");
    // reposts_count arrives as a string and comments_count as a number; both must end up as
    // integers.
    auto status = TSRStatus::fromDictionary(nlohmann::json{
        {"text", "今天摘了好多果子"}, {"idstr", "88"}, {"reposts_count", "3"}, {"comments_count", 4},
        {"user", {{"idstr", "7"}, {"name", "果园老王"}, {"mbtype", 12}}},
        {"pic_urls", {{{"thumbnail_pic", "https://img.test/1.jpg"}}, {{"thumbnail_pic", "https://img.test/2.jpg"}}}}});
    EXPECT_EQ(status->text, "今天摘了好多果子");
    EXPECT_EQ(status->reposts_count, 3);
    EXPECT_EQ(status->comments_count, 4);
    ASSERT_TRUE(status->user);
    EXPECT_EQ(status->user->name, "果园老王");
    // isVip() hands back the number sent as mbtype, not a yes or no.
    EXPECT_EQ(status->user->isVip(), 12);
    ASSERT_EQ(status->pic_urls.size(), 2u);
    EXPECT_EQ(status->pic_urls[1]->thumbnail_pic, "https://img.test/2.jpg");

    TSRFriendInfo info("1", "甲", "https://img.test/a.png", "2");
    EXPECT_EQ(info.userName, "甲");
    EXPECT_EQ(info.userVip, "2");
}

TEST_F(StatusModelTest, CommentsWithTheSameTextShareOneCachedParse) {
    auto& cache = TSRCommentContents::shareCacheForReply();
    EXPECT_EQ(cache.totalCostLimit(), 314572);
    auto a = std::make_shared<TSRCommentContents>();
    a->commentContent = "[开心]好";
    auto b = std::make_shared<TSRCommentContents>();
    b->commentContent = "[开心]好";
    EXPECT_EQ(a->getMatch(), nullptr);   // nothing cached yet

    std::shared_ptr<TSRRichTextParse> delivered;
    auto data = std::make_shared<int>(5);
    // On a miss the call returns null at once; the parse comes later through the callback,
    // together with the caller's own data pointer.
    EXPECT_EQ(a->getMatchData([&](std::shared_ptr<TSRRichTextParse> p, std::shared_ptr<void> d) {
        delivered = p;
        EXPECT_EQ(d, data);
    }, data), nullptr);
    EXPECT_FALSE(delivered);   // made on a background queue
    runUntilIdle();
    ASSERT_TRUE(delivered);
    EXPECT_EQ(a->linkedMatch(), delivered);
    EXPECT_EQ(cache.count(), 1u);

    // The second record finds the same parse and becomes its data object.
    EXPECT_EQ(b->getMatch(), delivered);
    EXPECT_EQ(delivered->dataObject(), b);
    EXPECT_EQ(b->cellHeight(), delivered->height());
    EXPECT_GT(delivered->height(), 0);
    // A parse has one data object, the record that asked last, so asking through a again takes it
    // back from b.
    EXPECT_EQ(a->getMatch(), delivered);
    EXPECT_EQ(delivered->dataObject(), a);
    // A linked parse answers without the cache, and a dropped one is not found again.
    cache.removeAllObjects();
    EXPECT_EQ(a->getMatch(), delivered);
    // The records do not keep a parse alive: with the cache emptied and this last reference gone,
    // b's earlier link finds nothing.
    delivered.reset();
    EXPECT_EQ(b->getMatch(), nullptr);
}

TEST_F(StatusModelTest, SetMatchLinksOnlyARecordWithATitle) {
    auto& cache = TSRCommentContents::shareCacheForReply();
    auto parse = TSRRichTextParse::parse("hello");
    cache.setObject("hello", parse);
    TSRCommentContents untitled;
    untitled.commentContent = "hello";
    untitled.setMatch();
    // The cache holds a parse for this text, so it is the missing title that leaves the record
    // unlinked.
    EXPECT_EQ(untitled.linkedMatch(), nullptr);
    auto titled = std::make_shared<TSRCommentContents>();
    titled->commentContent = "hello";
    titled->title = platform::ui::AttributedString("hello");
    titled->setMatch();
    EXPECT_EQ(titled->linkedMatch(), parse);
    EXPECT_EQ(parse->dataObject(), titled);
}

TEST(RichTextParseTest, EmojiTagsArePiecesOfTheirOwnAndLinesWrapAtTheWidth) {
    auto p = TSRRichTextParse::parse("[开心][酷] 2 ", 100, 14);
    ASSERT_EQ(p->pieces().size(), 3u);
    EXPECT_TRUE(p->pieces()[0].emoji);
    EXPECT_EQ(p->pieces()[1].text, "[酷]");
    EXPECT_FALSE(p->pieces()[2].emoji);
    EXPECT_EQ(p->numberOfLines(), 1);
    // Eight Chinese characters of 14 points do not fit in 100: two lines.
    EXPECT_EQ(TSRRichTextParse::parse("怎么了怎么了怎么", 100, 14)->numberOfLines(), 2);
    // The newline starts a second line: 2 * 14 * 1.2 is 33.6, rounded up to 34.
    EXPECT_EQ(TSRRichTextParse::parse("a\nb", 100, 14)->height(), std::ceil(2 * 14 * 1.2));
    EXPECT_EQ(TSRRichTextParse::parse("[未闭合", 100, 14)->pieces().size(), 1u);
    EXPECT_EQ(TSRRichTextParse::parse("", 100, 14)->height(), 0);
}

}  // namespace
