#include "platform/foundation/Dates.h"
#include "platform/media/ImageCodec.h"
#include "platform/render/CairoGraphicsContext.h"
#include "platform/render/Canvas.h"
#include "platform/render/RenderSupport.h"
#include "platform/render/ScreenRenderer.h"
#include "platform/testing/MainLoopTest.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/KeyboardWindow.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace platform::render {
namespace {

using ui::Color;
using ui::Rect;
using namespace std::chrono_literals;

class ScreenRendererTest : public testing::MainLoopTest {
protected:
    ScreenRendererTest() { installRenderSupport(); }

    std::shared_ptr<ui::Window> showWindow(Color background) {
        auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
        auto root = std::make_shared<ui::ViewController>();
        root->view()->setBackgroundColor(background);
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        runUntilIdle();
        return window;
    }
};

const std::uint8_t* pixel(const media::Bitmap& bm, int x, int y) {
    return &bm.rgba[(static_cast<std::size_t>(y) * bm.width + x) * 4];
}

TEST_F(ScreenRendererTest, SnapshotIsTheWholeScreenAtItsScaleWithTheStatusBarOnTop) {
    auto window = showWindow(Color::white());
    ScreenRenderer renderer;
    const auto path = home() / "screen.png";
    ASSERT_TRUE(renderer.writePng(path));
    auto decoded = media::decodeImageFile(path);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 640);
    EXPECT_EQ(decoded->height, 1136);
    EXPECT_EQ(pixel(*decoded, 320, 600)[0], 255);
    // Some dark ink in the status bar (the time), none below it.
    int ink = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 640; ++x) ink += pixel(*decoded, x, y)[0] < 128;
    EXPECT_GT(ink, 50);

    ui::Application::shared().setStatusBarHidden(true);
    EXPECT_EQ(pixel(renderer.render().bitmap(), 320, 20)[0], 255);
}

// The status bar's clock is the device's: the same instant reads differently in two time zones,
// and the same time of day reads the same.
TEST_F(ScreenRendererTest, TheStatusBarShowsTheTimeOfDayInTheDeviceTimeZone) {
    auto window = showWindow(Color::white());
    const auto instant = *DateFormatter::parse("2024-05-01 01:30 +0000", "yyyy-MM-dd HH:mm Z");
    auto statusBarAt = [&](SystemTime t, const char* zone) {
        EXPECT_TRUE(dates::setDeviceTimeZone(zone));
        clock_.setWallNow(t);
        ScreenRenderer renderer;
        auto bm = renderer.render().bitmap();
        bm.rgba.resize(static_cast<std::size_t>(bm.width) * 40 * 4);
        return bm.rgba;
    };
    const auto shanghai = statusBarAt(instant, "Asia/Shanghai");
    const auto utc = statusBarAt(instant, "UTC");
    const auto utcEightHoursOn = statusBarAt(instant + std::chrono::hours(8), "UTC");
    dates::setDeviceTimeZone("");
    EXPECT_NE(shanghai, utc);
    EXPECT_EQ(shanghai, utcEightHoursOn);
}

TEST_F(ScreenRendererTest, RendersAgainOnlyAfterAVisibleChangeAndStacksWindowsByLevel) {
    auto window = showWindow(Color::rgb(1, 0, 0));
    ScreenRenderer renderer;
    EXPECT_TRUE(renderer.needsRender());
    renderer.render();
    EXPECT_FALSE(renderer.needsRender());

    auto alert = std::make_shared<ui::Window>(Rect(0, 200, 320, 100));
    alert->setWindowLevel(ui::Window::kLevelAlert);
    alert->setBackgroundColor(Color::rgb(0, 0, 1));
    alert->makeKeyAndVisible();
    runUntilIdle();
    EXPECT_TRUE(renderer.needsRender());
    const auto bm = renderer.render().bitmap();
    EXPECT_EQ(pixel(bm, 320, 500)[2], 255);  // the alert window over the key one
    EXPECT_EQ(pixel(bm, 320, 500)[0], 0);
    EXPECT_EQ(pixel(bm, 320, 800)[0], 255);
}

// The status bar's clock is drawn again when it turns to its next minute, and the window knows
// when that is (it sleeps until then); without the bar, nothing drawn goes stale by itself.
TEST_F(ScreenRendererTest, TheStatusBarsClockAsksForAFrameAtEachNewMinute) {
    auto window = showWindow(Color::white());
    loop_.advance(60s - std::chrono::duration_cast<Duration>(dates::now().time_since_epoch()) % 60s + 20s);
    ScreenRenderer renderer;
    renderer.render();
    EXPECT_FALSE(renderer.needsRender());
    ASSERT_TRUE(renderer.staleIn());
    EXPECT_EQ(*renderer.staleIn(), 40s);
    loop_.advance(39s);
    EXPECT_FALSE(renderer.needsRender());
    EXPECT_EQ(*renderer.staleIn(), 1s);
    loop_.advance(1s);
    EXPECT_TRUE(renderer.needsRender());
    EXPECT_EQ(*renderer.staleIn(), 0s);
    renderer.render();
    EXPECT_FALSE(renderer.needsRender());
    EXPECT_EQ(*renderer.staleIn(), 60s);

    renderer.setDrawsStatusBar(false);
    renderer.render();
    EXPECT_FALSE(renderer.staleIn());
    loop_.advance(120s);
    EXPECT_FALSE(renderer.needsRender());
}

// The on-screen keyboard is drawn with its keys over the screen, and an alert dims it as it dims
// the screen: the keyboard's window lies under the alert's.
TEST_F(ScreenRendererTest, TheKeyboardShowsItsKeysAndAnAlertDimsItWithTheScreen) {
    auto window = showWindow(Color::white());
    auto field = std::make_shared<ui::TextField>(Rect(10, 100, 300, 30));
    window->rootViewController()->view()->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    runUntilIdle();
    auto* keyboard = static_cast<ui::KeyboardWindow*>(ui::Application::shared().keyboardWindow());
    ASSERT_NE(keyboard, nullptr);
    const auto& keys = keyboard->keys();
    const auto space = std::find_if(keys.begin(), keys.end(), [](const auto& k) { return k.cap == "空格"; });
    ASSERT_NE(space, keys.end());
    // A spot of the space bar's white face beside its caption, and of the grey board above it.
    const int faceX = static_cast<int>((space->frame.minX() + 6) * 2);
    const int faceY = static_cast<int>((keyboard->frame().y() + space->frame.midY()) * 2);
    const int boardY = static_cast<int>((keyboard->frame().y() + space->frame.minY() - 4) * 2);
    ScreenRenderer renderer;
    auto bm = renderer.render().bitmap();
    EXPECT_EQ(pixel(bm, faceX, faceY)[0], 255);
    EXPECT_LT(pixel(bm, faceX, boardY)[0], 230);
    const int faceBefore = pixel(bm, faceX, faceY)[0];

    ui::AlertView::create("提示", "", nullptr, std::string("确定"))->show();
    runUntilIdle();
    bm = renderer.render().bitmap();
    EXPECT_LT(pixel(bm, faceX, faceY)[0], faceBefore - 60);
    EXPECT_LT(pixel(bm, 20, 300)[0], 200);   // the screen, dimmed alike
}

// An inline picture stands on the text's baseline: its bottom edge level with the foot of a
// capital beside it, its body above (a text view's emoji).
TEST_F(ScreenRendererTest, AnInlinePictureStandsOnTheBaseline) {
    auto window = showWindow(Color::white());
    auto text = std::make_shared<ui::TextView>(Rect(0, 100, 320, 80));
    text->setFont(ui::Font::systemFont(16));
    ui::AttributedString content("HH");
    auto picture = std::make_shared<ui::TextAttachment>();
    picture->image = ui::Image::withColor(Color::rgb(1, 0, 0), {20, 20});
    content.append(ui::AttributedString::withAttachment(picture));
    text->setAttributedText(content);
    window->rootViewController()->view()->addSubview(text);
    runUntilIdle();
    ScreenRenderer renderer;
    const auto bm = renderer.render().bitmap();
    int inkBottom = -1, redBottom = -1, redTop = -1;
    for (int y = 200; y < 360; ++y) {
        for (int x = 0; x < 640; ++x) {
            const auto* p = pixel(bm, x, y);
            if (p[0] < 100 && p[1] < 100 && p[2] < 100) inkBottom = y;
            if (p[0] > 200 && p[1] < 60 && p[2] < 60) {
                if (redTop < 0) redTop = y;
                redBottom = y;
            }
        }
    }
    ASSERT_GE(inkBottom, 0);
    ASSERT_GE(redBottom, 0);
    EXPECT_NEAR(redBottom, inkBottom, 1);
    EXPECT_NEAR(redBottom - redTop + 1, 40, 1);
}

// An input method's composition is drawn as the text it will become, underlined: the pictures of
// "中" + composition "文" and of "中文" typed differ in a line under "文" and nowhere else.
TEST_F(ScreenRendererTest, ACompositionIsDrawnUnderlinedAndOnlyItIs) {
    auto window = showWindow(Color::white());
    auto field = std::make_shared<ui::TextField>(Rect(20, 100, 280, 30));
    field->setFont(ui::Font::systemFont(17));
    auto view = std::make_shared<ui::TextView>(Rect(20, 200, 280, 80));
    view->setFont(ui::Font::systemFont(17));
    window->rootViewController()->view()->addSubview(field);
    window->rootViewController()->view()->addSubview(view);
    auto& app = ui::Application::shared();
    for (ui::View* input : std::vector<ui::View*>{field.get(), view.get()}) {
        SCOPED_TRACE(input->className());
        ASSERT_TRUE(input->becomeFirstResponder());
        app.insertText("中");
        app.setMarkedText("文", 1);
        runUntilIdle();
        ScreenRenderer renderer;
        const auto composing = renderer.render().bitmap();
        app.insertText("文");
        runUntilIdle();
        const auto typed = renderer.render().bitmap();
        // Where the text's ink lies (device pixels), and where the two pictures differ.
        const ui::Rect box = input->convertRectToView(input->bounds(), nullptr);
        int inkLeft = 640, inkRight = -1, inkBottom = -1;
        int diffLeft = 640, diffRight = -1, diffTop = 1136, diffBottom = -1;
        for (int y = static_cast<int>(box.minY() * 2); y < static_cast<int>(box.maxY() * 2); ++y) {
            for (int x = static_cast<int>(box.minX() * 2); x < static_cast<int>(box.maxX() * 2); ++x) {
                const auto* a = pixel(composing, x, y);
                const auto* b = pixel(typed, x, y);
                if (b[0] < 128 && b[1] < 128 && b[2] < 128) {
                    inkLeft = std::min(inkLeft, x);
                    inkRight = std::max(inkRight, x);
                    inkBottom = std::max(inkBottom, y);
                }
                if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60) {
                    diffLeft = std::min(diffLeft, x);
                    diffRight = std::max(diffRight, x);
                    diffTop = std::min(diffTop, y);
                    diffBottom = std::max(diffBottom, y);
                }
            }
        }
        ASSERT_GE(inkRight, 0);
        ASSERT_GE(diffRight, 0) << "the composition is drawn as plain text";
        // A thin line at the foot of the text, under the second character only.
        EXPECT_LE(diffBottom - diffTop, 3);
        EXPECT_GE(diffTop, inkBottom - 8);
        const int middle = (inkLeft + inkRight) / 2;
        EXPECT_GE(diffLeft, middle - 4);
        EXPECT_GE(diffRight, inkRight - 4);
        ASSERT_TRUE(input->resignFirstResponder());
    }
}

// Compares shapes, a gradient and text drawn through the Cairo context with a stored picture.
// RENDER_GOLDEN_UPDATE=1 rewrites the picture (on purpose only: look at it first).
TEST(RenderGolden, PrimitivesAndTextMatchTheStoredPicture) {
    installRenderSupport();
    Canvas canvas(120, 60, 2);
    canvas.clear(1, 1, 1, 1);
    CairoGraphicsContext ctx(canvas.cairo());
    ctx.fill(ui::Path::roundedRect(Rect(4, 4, 52, 24), 6), Color::rgb255(255, 76, 0));
    ctx.stroke(ui::Path::ellipse(Rect(64, 4, 24, 24)), Color::systemTint(), 2, {});
    ctx.save();
    ctx.clipToRect(Rect(92, 4, 24, 24));
    ctx.drawLinearGradient({{Color::rgb(0, 0.6, 0.3), Color::white()}, {}}, {92, 4}, {116, 28});
    ctx.restore();
    ctx.drawText("特萨罗 Tessaro", Rect(4, 32, 112, 24), ui::Font::boldSystemFont(15), Color::black(),
                 ui::TextAlignment::Center);
    const media::Bitmap got = canvas.bitmap();

    const std::filesystem::path golden =
        std::filesystem::path(__FILE__).parent_path() / "golden" / "primitives.png";
    if (std::getenv("RENDER_GOLDEN_UPDATE")) {
        std::filesystem::create_directories(golden.parent_path());
        std::ofstream(golden, std::ios::binary) << *media::encodePng(got);
    }
    auto want = media::decodeImageFile(golden);
    ASSERT_TRUE(want) << "missing " << golden;
    ASSERT_EQ(want->width, got.width);
    ASSERT_EQ(want->height, got.height);
    // Anti-aliasing may move a little between library versions; shapes and text may not.
    int differing = 0;
    for (std::size_t i = 0; i < got.rgba.size(); ++i) differing += std::abs(got.rgba[i] - want->rgba[i]) > 48;
    EXPECT_LT(differing, static_cast<int>(got.rgba.size() / 100));
}

}  // namespace
}  // namespace platform::render
