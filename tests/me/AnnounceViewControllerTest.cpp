/*
 * Checks the announcement screen from the server's reply down to the layout of each card.
 * openWith() sets the reply, pushes the screen and waits for the network, so a test sees the
 * finished list. One test measures a cell on its own, without a server; the others read the
 * table's cells, row heights, footer and message bars. Card heights follow one sum throughout: 160
 * points plus the text's height rounded up.
 */
#include "MeTest.h"

#include "me/TSRAnnounceViewController.h"
#include "me/TSRSystemAnnounceCell.h"

using nlohmann::json;
using platform::ui::Rect;

namespace {

class AnnounceViewControllerTest : public MeUiTest {
protected:
    // Without a body the next request gets a 500. The reply has to be in place before the screen
    // is pushed, because settleNetwork() then waits for the screen's own request.
    std::shared_ptr<TSRAnnounceViewController> openWith(const std::optional<json>& body) {
        if (body) reply("member", "announcement", *body);
        else server_.replyOnce("/api/member.php", "announcement", platform::testing::FixtureReply::withStatus(500));
        auto screen = showPushed(std::make_shared<TSRAnnounceViewController>());
        EXPECT_TRUE(settleNetwork());
        return screen;
    }
    static json announcement(const std::string& subject, const std::string& message, const std::string& time) {
        return {{"subject", subject}, {"message", message}, {"starttime", time}};
    }
    // Appends whole strings because this character takes several bytes in UTF-8, so
    // std::string(count, c) could not build it.
    static std::string chars(int count) {
        std::string s;
        for (int i = 0; i < count; ++i) s += "告";
        return s;
    }
};

}  // namespace

TEST_F(AnnounceViewControllerTest, EachCardIsAsTallAsItsWholeText) {
    // 17-point Chinese characters are 17 points wide here and lines 20.4 high; the text view
    // lays its lines out in 250 points (the screen less 60, less its line padding).
    struct Case {
        int characters;
        double card;
    };
    // 14 characters are 238 points wide and fit one line: 20.4 rounds up to 21. 15 would need 255,
    // so they take two lines: 40.8 gives 41. 2000 take 143 lines: 2917.2 gives 2918.
    for (const auto& c : {Case{0, 160}, Case{14, 181}, Case{15, 201}, Case{2000, 160 + 2918}}) {
        SCOPED_TRACE(c.characters);
        const TSRAnnouncement a{"标题", chars(c.characters), "1735660799"};
        EXPECT_EQ(TSRSystemAnnounceCell::cardHeight(a, 320), c.card);
        TSRSystemAnnounceCell cell(platform::ui::TableViewCellStyle::Default, "cell");
        // The starting height of 44 matches none of the cases, so the update itself must resize
        // the cell while keeping its origin and width.
        cell.setFrame(Rect(0, 40, 320, 44));
        cell.updateContentDisplayWithAnnounceElement(a);
        EXPECT_EQ(cell.frame(), Rect(0, 40, 320, c.card));
        // The background starts at 100 and is h + 50 tall, which leaves 10 points below it in a
        // card of h + 160.
        const double h = c.card - 160;
        EXPECT_EQ(cell.contentTextView()->frame(), Rect(30, 110, 260, h + 10));
        EXPECT_EQ(cell.contentBgImageView()->frame(), Rect(20, 100, 280, h + 50));
        // No line is cut: however long, the text view holds all of its text.
        if (c.characters > 0) {
            EXPECT_LE(cell.contentTextView()->sizeThatFits({260, 0}).height, h + 10);
        }
        EXPECT_EQ(cell.contentTextView()->text(), chars(c.characters));
        EXPECT_FALSE(cell.contentTextView()->isUserInteractionEnabled());
    }
}

TEST_F(AnnounceViewControllerTest, TheListShowsTheRepliesAnnouncementsInOrder) {
    auto screen = openWith(json{{"resultCode", "0"},
                                {"announcement",
                                 {announcement("新版本上线", "果园新增了浇水提醒。", "1735660799"),
                                  announcement("春节活动", chars(20), "1738339200")}}});
    EXPECT_EQ(screen->title(), "公告");
    const auto sent = lastRequest("member", "announcement");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->fields.size(), 3u);   // "mod", "clientType" and "clientVersion" only
    ASSERT_EQ(screen->annouceArr().size(), 2u);
    auto* table = screen->myTableView().get();
    auto* first = dynamic_cast<TSRSystemAnnounceCell*>(table->cellForRowAtIndexPath({0, 0}));
    auto* second = dynamic_cast<TSRSystemAnnounceCell*>(table->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->titleLabel()->text(), "【系统公告】新版本上线");
    // 23:59:59 on 31 December in Beijing: still that year.
    EXPECT_EQ(first->timeLabel()->text(), "发布时间：2024-12-31");
    EXPECT_EQ(second->titleLabel()->text(), "【系统公告】春节活动");
    // 1738339200 is 16:00 UTC on 31 January, which is midnight on 1 February in Beijing; a date
    // worked out in UTC would be a day early.
    EXPECT_EQ(second->timeLabel()->text(), "发布时间：2025-02-01");
    EXPECT_EQ(first->titleLabel()->numberOfLines(), 2);
    // Ten characters fill 170 points, one line; the twenty of the second message need 340, two
    // lines.
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).height(), 160 + 21);
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 1}).height(), 160 + 41);
    EXPECT_EQ(table->rectForFooterInSection(0).height(), 65);
    EXPECT_EQ(bars(), std::vector<std::string>{});
}

TEST_F(AnnounceViewControllerTest, AnEmptyListOrAFailureSaysSo) {
    struct Case {
        const char* name;
        std::optional<json> body;
        const char* bar;
    };
    // The second case carries an announcement along with a failing code: the code decides, and the
    // entry must not be listed.
    const Case cases[] = {
        {"no announcements", json{{"resultCode", "0"}, {"announcement", json::array()}}, "提示/暂时没有公告"},
        {"another code", json{{"resultCode", "1"}, {"announcement", {announcement("a", "b", "1")}}}, "提示/暂时没有公告"},
        {"failed", std::nullopt, "提示/网络异常!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ui::MessageBarManager::shared().reset();
        auto screen = openWith(c.body);
        EXPECT_TRUE(screen->annouceArr().empty());
        EXPECT_EQ(screen->myTableView()->numberOfRowsInSection(0), 0);
        EXPECT_EQ(screen->myTableView()->rectForFooterInSection(0).height(), 0);
        EXPECT_EQ(bars(), std::vector<std::string>{c.bar});
    }
}
