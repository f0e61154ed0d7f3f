#include "platform/render/SdlHost.h"
#include "platform/testing/MainLoopTest.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace platform::render {
namespace {

using ui::Rect;

// Drives the host with SDL events on SDL's display-less driver: what a person does with the
// mouse and keyboard must reach the screen as touches and text.
class SdlHostTest : public testing::MainLoopTest {
protected:
    SdlHostTest() {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
        auto root = std::make_shared<ui::ViewController>();
        window_->setRootViewController(root);
        window_->makeKeyAndVisible();
        button_ = std::make_shared<ui::Button>(Rect(20, 100, 100, 40));
        button_->addAction([this](ui::Control&) { ++taps_; }, ui::ControlEvent::TouchUpInside);
        root->view()->addSubview(button_);
        field_ = std::make_shared<ui::TextField>(Rect(20, 200, 200, 30));
        root->view()->addSubview(field_);
        runUntilIdle();
    }

    // Window pixels are screen points times the scale (2) at zoom 1.
    static void mouse(Uint32 type, double xPt, double yPt) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(xPt * 2);
        e.button.y = static_cast<int>(yPt * 2);
        SDL_PushEvent(&e);
    }
    static void text(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
        SDL_PushEvent(&e);
    }
    static void key(SDL_Keycode code) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = code;
        SDL_PushEvent(&e);
    }

    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::Button> button_;
    std::shared_ptr<ui::TextField> field_;
    int taps_ = 0;
};

TEST_F(SdlHostTest, MouseTapsAndTypedChineseReachTheScreen) {
    SdlHost host;
    if (auto opened = host.open(); !opened) GTEST_SKIP() << opened.error().message;
    ASSERT_TRUE(host.turn(Duration::zero()));
    EXPECT_EQ(host.framesPresented(), 1);

    mouse(SDL_MOUSEBUTTONDOWN, 70, 120);
    mouse(SDL_MOUSEBUTTONUP, 70, 120);
    ASSERT_TRUE(host.turn(Duration::zero()));
    EXPECT_EQ(taps_, 1);

    mouse(SDL_MOUSEBUTTONDOWN, 60, 215);
    mouse(SDL_MOUSEBUTTONUP, 60, 215);
    host.turn(Duration::zero());
    ASSERT_TRUE(field_->isFirstResponder());
    text("你好");
    text("世界");
    key(SDLK_BACKSPACE);
    host.turn(Duration::zero());
    EXPECT_EQ(field_->text(), "你好世");
    // The field changed, so the turn drew a new frame; a quiet turn draws none.
    const int frames = host.framesPresented();
    EXPECT_GT(frames, 1);
    host.turn(Duration::zero());
    EXPECT_EQ(host.framesPresented(), frames);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(host.turn(Duration::zero()));
}

// The wheel scrolls the list under the pointer and does nothing else: the field it passes over
// is not focused and the button is not tapped.
TEST_F(SdlHostTest, TheWheelOnlyScrollsWhatIsUnderThePointer) {
    auto list = std::make_shared<ui::ScrollView>(Rect(0, 0, 320, 568));
    list->setContentSize({320, 1000});
    window_->rootViewController()->view()->addSubview(list);
    list->addSubview(field_);
    list->addSubview(button_);
    runUntilIdle();
    SdlHost host;
    if (auto opened = host.open(); !opened) GTEST_SKIP() << opened.error().message;
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 60 * 2;
    motion.motion.y = 215 * 2;
    SDL_PushEvent(&motion);
    for (int i = 0; i < 20; ++i) {
        SDL_Event wheel{};
        wheel.type = SDL_MOUSEWHEEL;
        wheel.wheel.y = -1;
        wheel.wheel.preciseY = -1;
        SDL_PushEvent(&wheel);
    }
    host.turn(Duration::zero());
    EXPECT_EQ(list->contentOffset().y, list->maximumContentOffset().y);
    EXPECT_FALSE(field_->isFirstResponder());
    EXPECT_EQ(taps_, 0);
}

}  // namespace
}  // namespace platform::render
