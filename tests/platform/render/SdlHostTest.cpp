#include "platform/modules/SdlLibrary.h"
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
#include <optional>
#include <string>
#include <vector>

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
    static void key(SDL_Keycode code, Uint16 modifiers = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = code;
        e.key.keysym.mod = modifiers;
        SDL_PushEvent(&e);
    }
    // The input method's composition as it stands, the caret after `caret` characters.
    static void editing(const char* utf8, int caret) {
        SDL_Event e{};
        e.type = SDL_TEXTEDITING;
        std::strncpy(e.edit.text, utf8, sizeof e.edit.text - 1);
        e.edit.start = caret;
        e.edit.length = -1;
        SDL_PushEvent(&e);
    }
    void tapAt(double xPt, double yPt, SdlHost& host) {
        mouse(SDL_MOUSEBUTTONDOWN, xPt, yPt);
        mouse(SDL_MOUSEBUTTONUP, xPt, yPt);
        host.turn(Duration::zero());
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

// SDL's text input runs while a field that composes has the keyboard: the input method's
// composition shows in the field and is committed there when a button is tapped; a password
// field stops it and takes its keys as typed, Shift and the number pad included, and so does a
// field with a number pad.
TEST_F(SdlHostTest, TextInputFollowsTheFocusedFieldAndAPasswordTakesKeysAsTyped) {
    auto password = std::make_shared<ui::TextField>(Rect(20, 300, 200, 30));
    password->setSecureTextEntry(true);
    window_->rootViewController()->view()->addSubview(password);
    runUntilIdle();
    SdlHost host;
    if (auto opened = host.open(); !opened) GTEST_SKIP() << opened.error().message;
    host.turn(Duration::zero());
    EXPECT_FALSE(SDL_IsTextInputActive());

    tapAt(60, 215, host);
    ASSERT_TRUE(field_->isFirstResponder());
    EXPECT_TRUE(SDL_IsTextInputActive());
    editing("ni", 2);
    editing("你", 1);
    host.turn(Duration::zero());
    EXPECT_EQ(field_->markedText().text, "你");
    EXPECT_EQ(field_->markedText().caret, 1u);
    EXPECT_TRUE(field_->text().empty());
    tapAt(70, 120, host);
    EXPECT_EQ(taps_, 1);
    EXPECT_EQ(field_->text(), "你");
    EXPECT_FALSE(field_->hasMarkedText());

    tapAt(60, 315, host);
    ASSERT_TRUE(password->isFirstResponder());
    EXPECT_FALSE(SDL_IsTextInputActive());
    key(SDLK_a);
    key(SDLK_b, KMOD_LSHIFT);
    key(SDLK_1, KMOD_LSHIFT);
    key(SDLK_c, KMOD_CAPS);
    key(SDLK_KP_7, KMOD_NUM);
    key(SDLK_x, KMOD_LCTRL);
    key(SDLK_BACKSPACE);
    key(SDLK_9);
    host.turn(Duration::zero());
    EXPECT_EQ(password->text(), "aB!C9");
    EXPECT_FALSE(password->hasMarkedText());

    key(SDLK_ESCAPE);
    host.turn(Duration::zero());
    EXPECT_FALSE(password->isFirstResponder());
    EXPECT_FALSE(SDL_IsTextInputActive());

    // A number pad stops it too: its digits are typed from the key events, and a letter types
    // nothing (no input method composes with it, nor picks a candidate with the next digit).
    auto pad = std::make_shared<ui::TextField>(Rect(20, 400, 200, 30));
    pad->setKeyboardType(ui::KeyboardType::NumberPad);
    window_->rootViewController()->view()->addSubview(pad);
    runUntilIdle();
    tapAt(60, 415, host);
    ASSERT_TRUE(pad->isFirstResponder());
    EXPECT_FALSE(SDL_IsTextInputActive());
    key(SDLK_a);
    key(SDLK_1);
    key(SDLK_KP_5, KMOD_NUM);
    host.turn(Duration::zero());
    EXPECT_EQ(pad->text(), "15");
    EXPECT_FALSE(pad->hasMarkedText());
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


// A display that is named but cannot be reached (gone, or this user not let in) opens no window
// on one of SDL's stand-in drivers, where it would show to nobody while the client ran on.
TEST_F(SdlHostTest, ADisplayThatCannotBeReachedOpensNoWindow) {
    if (!modules::sdlLibrary()) GTEST_SKIP() << "no SDL on this machine";
    struct Variable {
        const char* name;
        std::optional<std::string> was;
    };
    std::vector<Variable> kept;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(name);
        kept.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    }
    ::setenv("DISPLAY", ":4093", 1);
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("SDL_VIDEODRIVER");
    std::string message;
    {
        SdlHost host;
        auto opened = host.open();
        ASSERT_FALSE(opened) << "a window opened on a display that is not there";
        message = opened.error().message;
    }
    for (const auto& v : kept) {
        if (v.was) ::setenv(v.name, v.was->c_str(), 1);
        else ::unsetenv(v.name);
    }
    EXPECT_TRUE(message.find(":4093") != std::string::npos || message.find("no display") != std::string::npos) << message;
}

}  // namespace
}  // namespace platform::render
