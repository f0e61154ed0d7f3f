#include "ChatTest.h"

#include "chat/DXChatBarMoreView.h"
#include "chat/DXRecordView.h"
#include "chat/FacialView.h"

#include "platform/render/RenderSupport.h"
#include "platform/render/ScreenRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/ViewController.h"

#include <array>
#include <cstdlib>
#include <filesystem>

using platform::ui::Rect;

namespace {

class ChatInputSnapshotTest : public ChatUiTest {
protected:
    ChatInputSnapshotTest() { platform::render::installRenderSupport(); }
    ~ChatInputSnapshotTest() override {
        platform::ui::TextMeasurer::install(nullptr);
        platform::ui::Image::setRasterizer(nullptr);
    }
    // $TESSARO_SNAPSHOT_DIR when set (to look at the picture), else the test home.
    std::filesystem::path snapshotPath(const std::string& name) const {
        const char* dir = std::getenv("TESSARO_SNAPSHOT_DIR");
        return (dir ? std::filesystem::path(dir) : home()) / name;
    }
};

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
        const auto i = (static_cast<std::size_t>(y * 2) * static_cast<std::size_t>(pixels.width) + static_cast<std::size_t>(x * 2)) * 4;
        return std::array<int, 3>{pixels.rgba[i], pixels.rgba[i + 1], pixels.rgba[i + 2]};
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
