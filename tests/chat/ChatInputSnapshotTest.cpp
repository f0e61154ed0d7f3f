#include "ChatSnapshot.h"
#include "ChatTest.h"

#include "chat/DXChatBarMoreView.h"
#include "chat/DXMessageToolBar.h"
#include "chat/DXRecordView.h"
#include "chat/FacialView.h"
#include "core/NvEmojiLabel.h"

#include "platform/render/ScreenRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"

#include <algorithm>
#include <array>

using platform::ui::Rect;

namespace {

class ChatInputSnapshotTest : public ChatSnapshot<ChatUiTest> {};

}  // namespace

// The input panels as the chat shows them on a white screen: the record overlay in the middle,
// the more panel and the emoji grid at the bottom.
TEST_F(ChatInputSnapshotTest, RecordOverlayMorePanelAndEmojiGridDraw) {
    auto screen = std::make_shared<platform::ui::ViewController>();
    show(screen);
    screen->view()->setBackgroundColor(platform::ui::Color::white());

    auto more = std::make_shared<DXChatBarMoreView>(Rect(0, 280, 320, 80), DXChatBarMoreViewType::Chat);
    screen->view()->addSubview(more);
    auto facePanel = std::make_shared<platform::ui::View>(Rect(0, 368, 320, 200));
    auto grid = std::make_shared<FacialView>(Rect(5, 5, 310, 190));
    grid->loadFacialView(1, {30, 30});
    facePanel->addSubview(grid);
    screen->view()->addSubview(facePanel);
    auto overlay = std::make_shared<DXRecordView>(Rect(90, 100, 140, 140));
    screen->view()->addSubview(overlay);
    driver_.settle();

    platform::render::ScreenRenderer renderer;
    const auto& canvas = renderer.render();
    ASSERT_TRUE(renderer.writePng(snapshotPath("chat_input_panels.png")));
    const auto pixels = canvas.bitmap();
    ASSERT_EQ(pixels.width, 640);
    const auto at = [&](double x, double y) {
        return pixelAt(pixels, x, y);
    };
    // A button's orange corner, its white glyph, and the white between the buttons.
    EXPECT_EQ(at(24 + 2, 280 + 10 + 2), (std::array<int, 3>{255, 103, 0}));
    EXPECT_EQ(at(98 + 25, 280 + 10 + 15), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(at(24 + 50 + 10, 280 + 30), (std::array<int, 3>{255, 255, 255}));
    // The overlay's corner: grey at 0.6 over white.
    const auto grey = at(90 + 70, 100 + 135);
    EXPECT_NEAR(grey[0], 179, 3);
    EXPECT_EQ(grey[0], grey[2]);
    // The send button's teal.
    EXPECT_EQ(at(5 + 6 * 38.75 + 12, 368 + 5 + 4 * 38 + 7), (std::array<int, 3>{10, 82, 104}));
}

// The input bar with a typed line holding two custom emoji, its face panel open under it.
TEST_F(ChatInputSnapshotTest, TheInputBarDrawsItsTextWithEmojiOverTheFacePanel) {
    auto screen = std::make_shared<platform::ui::ViewController>();
    show(screen);
    screen->view()->setBackgroundColor(platform::ui::Color::white());
    auto bar = std::make_shared<DXMessageToolBar>(Rect(0, 568 - 46, 320, 46));
    screen->view()->addSubview(bar);
    auto& input = *bar->inputTextView();
    ASSERT_TRUE(driver_.typeText(&input, "今晚浇水"));
    bar->selectedFacialViewIsDelete(0, false);
    ASSERT_TRUE(driver_.typeText(&input, "好"));
    bar->selectedFacialViewIsDelete(4, false);
    ASSERT_TRUE(driver_.tap(bar->faceButton()));
    driver_.advance(1);
    ASSERT_EQ(bar->frame().height(), bar->toolbarView()->frame().height() + 200);
    ASSERT_EQ(input.showPlainText(), "今晚浇水[em:1:]好[em:5:]");

    platform::render::ScreenRenderer renderer;
    const auto& canvas = renderer.render();
    ASSERT_TRUE(renderer.writePng(snapshotPath("chat_input_bar.png")));
    const auto pixels = canvas.bitmap();
    const auto at = [&](double x, double y) {
        return pixelAt(pixels, x, y);
    };
    const double top = bar->frame().y();
    // The bar's light grey between the text view and the face button, and the list's white above.
    EXPECT_EQ(at(227, top + 23), (std::array<int, 3>{244, 244, 246}));
    EXPECT_EQ(at(160, top - 10), (std::array<int, 3>{255, 255, 255}));
    // The two emoji faces are the only colour in the text view: its text is black on grey.
    int coloured = 0;
    const Rect text = input.frame().offsetBy(0, top);
    for (double y = text.y(); y < text.maxY(); y += 0.5)
        for (double x = text.x(); x < text.maxX(); x += 0.5) {
            const auto p = at(x, y);
            if (std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 100) ++coloured;
        }
    EXPECT_GT(coloured, 2 * 300);
}

// An emoji label draws its pictures where its alignment puts the line: flush left, centred or
// flush right.
TEST_F(ChatInputSnapshotTest, EmojiLabelsDrawTheirPicturesWhereTheLineIsAligned) {
    auto screen = std::make_shared<platform::ui::ViewController>();
    show(screen);
    screen->view()->setBackgroundColor(platform::ui::Color::white());
    const platform::ui::TextAlignment alignments[] = {platform::ui::TextAlignment::Left,
                                                      platform::ui::TextAlignment::Center,
                                                      platform::ui::TextAlignment::Right};
    std::vector<std::shared_ptr<NvEmojiLabel>> labels;
    for (int i = 0; i < 3; ++i) {
        auto label = std::make_shared<NvEmojiLabel>(Rect(60, 100 + 40.0 * i, 200, 30));
        label->setTextAlignment(alignments[i]);
        label->setIsNeedAtAndPoundSign(true);
        label->setEmojiText("[em:1:]");
        screen->view()->addSubview(label);
        labels.push_back(label);
    }
    driver_.settle();
    platform::render::ScreenRenderer renderer;
    const auto pixels = renderer.render().bitmap();
    const double side = NvEmojiLabel::kEmojiSideInLines * platform::ui::Font::systemFont(14).lineHeight();
    const double expectedLeft[] = {60, 60 + (200 - side) / 2, 60 + 200 - side};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The picture's coloured pixels across the label's row.
        int first = -1, last = -1;
        const int y0 = static_cast<int>(labels[i]->frame().y() * 2), y1 = static_cast<int>(labels[i]->frame().maxY() * 2);
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < pixels.width; ++x) {
                const auto* p = &pixels.rgba[(static_cast<std::size_t>(y) * pixels.width + x) * 4];
                if (std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) <= 100) continue;
                if (first < 0 || x < first) first = x;
                last = std::max(last, x);
            }
        ASSERT_GE(first, 0);
        EXPECT_NEAR(first / 2.0, expectedLeft[i], 3);
        EXPECT_NEAR((last + 1) / 2.0, expectedLeft[i] + side, 3);
    }
}
