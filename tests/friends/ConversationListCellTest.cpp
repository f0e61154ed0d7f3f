#include "../chat/ChatSnapshot.h"
#include "../core/CoreTest.h"

#include "friends/TSRConversationListCell.h"

#include "platform/render/ScreenRenderer.h"
#include "platform/ui/AttributedString.h"

#include <algorithm>

using platform::ui::Rect;

namespace {

// Conversation rows stacked as the messages tab shows them, drawn.
class ConversationListCellTest : public ChatSnapshot<CoreUiTest> {
protected:
    ConversationListCellTest() {
        screen_ = std::make_shared<platform::ui::ViewController>();
        show(screen_);
        screen_->view()->setBackgroundColor(platform::ui::Color::white());
    }
    std::shared_ptr<TSRConversationListCell> addRow(const std::string& name, const std::string& text) {
        auto cell = std::make_shared<TSRConversationListCell>(platform::ui::TableViewCellStyle::Value1, "chatListCell");
        cell->setFrame(Rect(0, nextY_, 320, TSRConversationListCell::kHeight));
        cell->setName(name);
        cell->setPlaceholderImage(platform::ui::Image::named("chatListCellHead.png"));
        cell->setDetailMsg(text);
        cell->setTime("12:30");
        cell->setUnreadCount(1);
        screen_->view()->addSubview(cell);
        nextY_ += TSRConversationListCell::kHeight;
        return cell;
    }
    // The emoji pictures the row's last-message label sets in its line.
    static std::vector<std::string> pictures(const TSRConversationListCell& cell) {
        std::vector<std::string> names;
        const auto& text = cell.detailLabel()->attributedText();
        if (!text) return names;
        for (const auto& attachment : text->attachments()) names.push_back(attachment->image ? attachment->tag : "(none)");
        return names;
    }
    std::shared_ptr<platform::ui::ViewController> screen_;
    double nextY_ = 20;
};

}  // namespace

// The last message's emoji tags are drawn as their pictures, in the line with its text; a long
// line is cut with an ellipsis and takes its pictures with it, never drawing them past its end.
TEST_F(ConversationListCellTest, EmojiTagsOfTheLastMessageDrawAsPicturesWithinTheRow) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t pictures;   // in the label's text
        bool drawn;             // some of them within the row's width
    };
    const Case cases[] = {
        {"Tom", "[em:3:]", 1, true},
        {"阿香", "好呀[em:5:]我带水壶", 1, true},
        {"老王", "今天果园里的苹果都熟了，快来摘吧[em:1:][em:2:]", 2, false},
        {"小美", "[em:1:][em:2:][em:3:][em:4:][em:5:][em:6:][em:7:][em:8:][em:9:][em:10:][em:11:][em:12:]", 12, true},
        {"晴天", "早[em:31:]", 0, false},   // no such emoji: the tag stays text
    };
    std::vector<std::shared_ptr<TSRConversationListCell>> rows;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rows.push_back(addRow(c.name, c.text));
        const auto shown = pictures(*rows.back());
        EXPECT_EQ(shown.size(), c.pictures);
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "(none)"), 0);
    }
    EXPECT_EQ(pictures(*rows[0]), std::vector<std::string>{"tessaro_expression_3"});
    driver_.settle();

    platform::render::ScreenRenderer renderer;
    const auto& canvas = renderer.render();
    ASSERT_TRUE(renderer.writePng(snapshotPath("conversation_rows.png")));
    const auto pixels = canvas.bitmap();
    const platform::ui::View* root = screen_->view().get();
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
        const Rect text = label->convertRectToView(label->bounds(), root);
        // Only pictures are strongly coloured in a row's grey text.
        if (!cases[i].drawn) {
            EXPECT_EQ(colouredIn(text), 0);
        } else {
            EXPECT_GT(colouredIn(text), 100);
        }
        // Nothing of the message is drawn between its label's end and the unread badge.
        const Rect badge = rows[i]->unreadLabel()->convertRectToView(rows[i]->unreadLabel()->bounds(), root);
        EXPECT_EQ(colouredIn(Rect(text.maxX(), text.y(), badge.x() - text.maxX(), text.height())), 0);
    }
}
