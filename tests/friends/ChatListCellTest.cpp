/*
 * Checks one conversation row: where its parts sit, how the unread badge follows the count, when
 * new values appear, and how emoji tags are drawn. The fixture stacks rows on a white screen, and
 * a test settles the driver before reading them, because the row passes most of its values to its
 * labels only in a layout pass. The last test goes further and renders the screen, writes a
 * snapshot and counts coloured pixels, since the label's contents alone do not prove that a
 * picture was drawn.
 */
#include "../chat/ChatSnapshot.h"
#include "../core/CoreTest.h"

#include "friends/ChatListCell.h"

#include "platform/render/ScreenRenderer.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"

#include <algorithm>

using platform::ui::Color;
using platform::ui::Rect;

namespace {

// Conversation rows stacked as the messages tab shows them.
class ChatListCellTest : public ChatSnapshot<CoreUiTest> {
protected:
    ChatListCellTest() {
        screen_ = std::make_shared<platform::ui::ViewController>();
        show(screen_);
        screen_->view()->setBackgroundColor(Color::white());
    }
    // Rows are placed by hand at nextY_ with no table around them. After this returns only the
    // name can be relied on to show; the message, time and badge need a settle first.
    std::shared_ptr<ChatListCell> addRow(const std::string& name, const std::string& text, int unread = 1) {
        auto cell = std::make_shared<ChatListCell>(platform::ui::TableViewCellStyle::Value1, "chatListCell");
        cell->setFrame(Rect(0, nextY_, 320, ChatListCell::kHeight));
        cell->setName(name);
        cell->setPlaceholderImage(platform::ui::Image::named("chatListCellHead.png"));
        cell->setDetailMsg(text);
        cell->setTime("12:30");
        cell->setUnreadCount(unread);
        screen_->view()->addSubview(cell);
        nextY_ += ChatListCell::kHeight;
        return cell;
    }
    // The emoji pictures the row's last-message label sets in its line.
    static std::vector<std::string> pictures(const ChatListCell& cell) {
        std::vector<std::string> names;
        const auto& text = cell.detailLabel()->attributedText();
        if (!text) return names;
        // An attachment without an image is listed as "(none)" instead of being dropped, so a
        // missing picture file can be told apart from a tag that was never recognised.
        for (const auto& attachment : text->attachments()) names.push_back(attachment->image ? attachment->tag : "(none)");
        return names;
    }
    std::shared_ptr<platform::ui::ViewController> screen_;
    // Top of the next row. Each addRow moves it down by one row height, so rows do not overlap.
    double nextY_ = 20;
};

}  // namespace

// The row's parts where it places them: the avatar with the badge over its top right corner, the
// name and the last message beside it, the time at the right, the separator at the foot.
TEST_F(ChatListCellTest, ThePartsSitWhereTheRowPlacesThemWithTheBadgeOnTheAvatarsCorner) {
    auto row = addRow("老王", "好呀", 3);
    driver_.settle();
    EXPECT_EQ(row->avatarView()->frame(), Rect(10, 7, 45, 45));
    EXPECT_EQ(row->nameLabel()->frame(), Rect(65, 7, 175, 20));
    EXPECT_EQ(row->detailLabel()->frame(), Rect(65, 30, 175, 20));
    EXPECT_EQ(row->timeLabel()->frame(), Rect(240, 7, 80, 16));
    // The avatar spans 10 to 55 across and starts at 7, so its top right corner is at (55, 7). The
    // badge's centre is at (55, 10), and its right edge at 65 just meets the name.
    EXPECT_EQ(row->unreadLabel()->frame(), Rect(45, 0, 20, 20));
    EXPECT_EQ(row->lineView()->frame().y(), 59);
    EXPECT_EQ(row->detailLabel()->font().pointSize(), 15);
    EXPECT_EQ(row->timeLabel()->font().pointSize(), 13);
    EXPECT_EQ(row->detailLabel()->textColor(), Color::lightGray());
    EXPECT_EQ(row->unreadLabel()->text(), "3");
    EXPECT_EQ(row->unreadLabel()->backgroundColor(), Color::red());
    // Later subviews are drawn on top, so the badge has to be the last one or the avatar would
    // cover part of it.
    EXPECT_EQ(row->contentView()->subviews().back().get(), row->unreadLabel().get());
    EXPECT_EQ(ChatListCell::tableViewHeightForRowAtIndexPath(*std::make_shared<platform::ui::TableView>(), {0, 4}), 60);
}

TEST_F(ChatListCellTest, TheBadgeFontShrinksWithTheCountAndNoCountShowsNoBadge) {
    struct Case {
        int count;
        bool shown;
        double fontSize;
    };
    // The badge stays 20 by 20, so longer numbers need a smaller font: 13 up to 9, 12 from 10 to
    // 98, and 10 from 99 on. The last step comes at 99, not at 100. Zero and negative counts hide
    // the badge, and the font size of 0 in those cases is not checked.
    const Case cases[] = {{-1, false, 0}, {0, false, 0}, {1, true, 13}, {9, true, 13}, {10, true, 12},
                          {98, true, 12}, {99, true, 10}, {100, true, 10}};
    // One row goes through all the counts, so the badge also has to come back at 1 after being
    // hidden at 0.
    auto row = addRow("老王", "好呀");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        row->setUnreadCount(c.count);
        driver_.settle();
        EXPECT_EQ(!row->unreadLabel()->isHidden(), c.shown);
        if (!c.shown) continue;
        EXPECT_EQ(row->unreadLabel()->text(), std::to_string(c.count));
        EXPECT_EQ(row->unreadLabel()->font().pointSize(), c.fontSize);
        EXPECT_EQ(row->unreadLabel()->frame().size, (platform::ui::Size{20, 20}));
    }
}

// The name shows at once; the other values wait for the row's next layout pass.
TEST_F(ChatListCellTest, TheNameShowsAtOnceAndTheRestOnTheNextLayoutPass) {
    auto row = addRow("老王", "好呀", 2);
    driver_.settle();
    // The row was laid out with its first values before these calls. Until the next settle the old
    // message, time and badge therefore have to remain readable, even though the count is already
    // 0.
    row->setName("阿香");
    row->setDetailMsg("明天见");
    row->setTime("昨天");
    row->setUnreadCount(0);
    EXPECT_EQ(row->nameLabel()->text(), "阿香");
    EXPECT_EQ(row->detailLabel()->text(), "好呀");
    EXPECT_EQ(row->timeLabel()->text(), "12:30");
    EXPECT_FALSE(row->unreadLabel()->isHidden());
    driver_.settle();
    EXPECT_EQ(row->detailLabel()->text(), "明天见");
    EXPECT_EQ(row->timeLabel()->text(), "昨天");
    EXPECT_TRUE(row->unreadLabel()->isHidden());
}

TEST_F(ChatListCellTest, SelectingOrHighlightingARowWithUnreadMessagesKeepsTheBadgeRed) {
    auto row = addRow("老王", "好呀", 5);
    row->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::Default);
    driver_.settle();
    // Table cells commonly clear the backgrounds of their subviews while highlighted or selected,
    // which would leave the count without its red. The colour is checked again after deselecting,
    // in case it is lost on the way back.
    row->setHighlighted(true, false);
    EXPECT_EQ(row->unreadLabel()->backgroundColor(), Color::red());
    row->setHighlighted(false, false);
    row->setSelected(true, false);
    EXPECT_EQ(row->unreadLabel()->backgroundColor(), Color::red());
    row->setSelected(false, false);
    EXPECT_EQ(row->unreadLabel()->backgroundColor(), Color::red());
}

// The last message's emoji tags are drawn as their pictures, in the line with its text.
TEST_F(ChatListCellTest, EmojiTagsOfTheLastMessageDrawAsPicturesWithinTheRow) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t pictures;   // in the label's text
    };
    const Case cases[] = {
        {"Tom", "[em:3:]", 1},
        {"阿香", "好呀[em:5:]我带水壶", 1},
        {"小美", "[em:1:][em:2:][em:3:][em:4:][em:5:][em:6:]", 6},
        {"晴天", "早[em:31:]", 0},   // no such emoji: the tag stays text
    };
    std::vector<std::shared_ptr<ChatListCell>> rows;
    // A count of 12 gives every row a visible badge, which the pixel check at the end relies on.
    for (const auto& c : cases) rows.push_back(addRow(c.name, c.text, 12));
    driver_.settle();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const auto shown = pictures(*rows[i]);
        EXPECT_EQ(shown.size(), cases[i].pictures);
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "(none)"), 0);
    }
    // The number in the tag picks the picture: [em:3:] becomes tessaro_expression_3.
    EXPECT_EQ(pictures(*rows[0]), std::vector<std::string>{"tessaro_expression_3"});

    platform::render::ScreenRenderer renderer;
    const auto& canvas = renderer.render();
    ASSERT_TRUE(renderer.writePng(snapshotPath("conversation_rows.png")));
    const auto pixels = canvas.bitmap();
    const platform::ui::View* root = screen_->view().get();
    // Counts sample points, not pixels: steps of half a point give four samples per square point.
    // A sample is coloured when its strongest and weakest channels differ by more than 100. Grey
    // has equal channels and gives 0, while pure red gives 255.
    const auto colouredIn = [&](Rect area) {
        int coloured = 0;
        for (double y = area.y(); y < area.maxY(); y += 0.5)
            for (double x = area.x(); x < area.maxX(); x += 0.5) {
                const auto p = pixelAt(pixels, x, y);
                if (std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 100) ++coloured;
            }
        return coloured;
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const auto* label = rows[i]->detailLabel().get();
        // Label bounds are in the label's own coordinates, so they are converted to the root
        // view's before the rendered picture is sampled.
        const Rect text = label->convertRectToView(label->bounds(), root);
        // Only pictures are strongly coloured in a row's grey text.
        if (cases[i].pictures == 0) EXPECT_EQ(colouredIn(text), 0);
        else EXPECT_GT(colouredIn(text), 100);
        // The red badge is drawn over the avatar's top right corner.
        const auto* badge = rows[i]->unreadLabel().get();
        // The middle 8 by 8 of the 20 by 20 badge. Within the row it covers 51 to 59 across and 6
        // to 14 down, which takes in the avatar's corner at (55, 7).
        const Rect corner = badge->convertRectToView(Rect(6, 6, 8, 8), root);
        EXPECT_GT(colouredIn(corner), 0);
    }
}
