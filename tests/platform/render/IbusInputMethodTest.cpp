#include "platform/render/IbusInputMethod.h"
#include "platform/render/XKeyboard.h"
#include "platform/foundation/Log.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Application.h"
#include "platform/ui/TextField.h"

#include "tests/platform/render/StandInDaemon.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::render {
namespace {

using namespace std::chrono_literals;

// X's values of the keys below: key symbols of Latin-1 are their characters.
constexpr std::uint32_t kShiftMask = 1u << 0, kMod4Mask = 1u << 6, kMod5Mask = 1u << 7;
constexpr std::uint32_t kShiftL = 0xffe1, kBackSpace = 0xff08, kSpace = 0x20, kDeadCircumflex = 0xfe52, kDeadDiaeresis = 0xfe57;

// The window's input method on a daemon the test plays, over a text field with the keyboard.
class IbusInputMethodTest : public platform::testing::UiTest {
protected:
    void SetUp() override {
        auto keyboard = XKeyboard::load();
        ASSERT_TRUE(keyboard) << keyboard.error().message;
        keyboard_ = *keyboard;
        root_ = std::make_shared<ui::View>(ui::Rect{0, 0, 320, 568});
        field_ = std::make_shared<ui::TextField>(ui::Rect{15, 100, 290, 30});
        secure_ = std::make_shared<ui::TextField>(ui::Rect{15, 200, 290, 30});
        secure_->setSecureTextEntry(true);
        root_->addSubview(field_);
        root_->addSubview(secure_);
        showView(root_);
        auto im = IbusInputMethod::make(
            [keyboard = keyboard_](std::uint32_t sym, std::uint32_t code, std::uint32_t state, bool pressed) {
                return keyboard->keyOf(sym, code, state, pressed);
            },
            StandInDaemon::maker(daemon_));
        ASSERT_TRUE(im) << im.error().message;
        im_ = *im;
        ui::Application::shared().setInputMethod(im_);
        im_->setFocused(true);
        im_->connectedToDaemon();
        driver_.tap(field_.get());
        ASSERT_TRUE(ui::Application::shared().isInputMethodActive());
    }
    void TearDown() override { ui::Application::shared().setInputMethod(nullptr); }

    // A key as the window's X events bring it.
    ui::Key key(std::uint32_t keysym, std::uint32_t keycode, std::uint32_t state = 0, bool pressed = true) const {
        return keyboard_->keyOf(keysym, keycode, state, pressed);
    }
    void press(std::uint32_t keysym, std::uint32_t keycode = 38, std::uint32_t state = 0) {
        ui::Application::shared().pressKey(key(keysym, keycode, state));
    }
    std::string marked() const { return field_->markedText().text; }

    std::shared_ptr<XKeyboard> keyboard_;
    std::shared_ptr<ui::View> root_;
    std::shared_ptr<ui::TextField> field_, secure_;
    std::shared_ptr<IbusInputMethod> im_;
    StandInDaemon* daemon_ = nullptr;
};

// Each key reaches the daemon as the desktop's toolkit names it (key symbol, key code counted
// from 0, the state with the daemon's release and Super bits); a key waits until the one before
// it is answered, and a key passed on is typed as the layout has it.
TEST_F(IbusInputMethodTest, KeysReachTheDaemonOneAtATimeAsTheKeyboardNamesThem) {
    struct Row {
        const char* what;
        ui::Key key;
        StandInDaemon::Asked asked;
    };
    const std::vector<Row> rows = {
        {"n pressed", key('n', 57), {1, 'n', 49, 0}},
        {"n let go", key('n', 57, 0, false), {2, 'n', 49, StandInDaemon::kRelease}},
        {"Shift pressed (not yet held)", key(kShiftL, 50), {3, kShiftL, 42, 0}},
        {"Shift and 2 of a German keyboard", key('"', 11, kShiftMask), {4, '"', 3, kShiftMask}},
        {"AltGr and q", key('@', 24, kMod5Mask), {5, '@', 16, kMod5Mask}},
        {"Super and a", key('a', 38, kMod4Mask), {6, 'a', 30, kMod4Mask | StandInDaemon::kSuper}},
    };
    auto& app = ui::Application::shared();
    for (const auto& row : rows) app.pressKey(row.key);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].what);
        ASSERT_EQ(daemon_->asked.size(), i + 1) << "a key was asked about before the one before it was answered";
        EXPECT_EQ(daemon_->asked.back(), rows[i].asked);
        EXPECT_TRUE(im_->busy());
        daemon_->answerLast(false);
    }
    EXPECT_FALSE(im_->busy());
    // Passed on, the characters land as the layout has them; Super and a is a shortcut.
    EXPECT_EQ(field_->text(), "n\"@");
}

// What the engine commits or composes on account of a key lands before the keys after it, and a
// key it takes types nothing itself.
TEST_F(IbusInputMethodTest, WhatTheEngineSendsForAKeyLandsBeforeTheKeysAfterIt) {
    press('n');
    press(kSpace);
    press('1');
    daemon_->im.composed("你", 1, true);
    daemon_->answerLast(true);
    EXPECT_EQ(marked(), "你");
    ASSERT_EQ(daemon_->asked.size(), 2u);
    EXPECT_EQ(daemon_->asked.back().keyval, kSpace);
    daemon_->im.committed("你");
    daemon_->im.composed("", 0, false);
    daemon_->answerLast(true);
    ASSERT_EQ(daemon_->asked.size(), 3u);
    EXPECT_EQ(field_->text(), "你");
    daemon_->answerLast(false);
    EXPECT_EQ(field_->text(), "你1");
    EXPECT_EQ(marked(), "");
}

// A daemon that does not answer (stopped, hung) holds a key no longer than kAnswerWait: the key,
// those behind it and those typed after it are typed as the layout has them, after the word
// being composed; what the daemon sends late is dropped, and once it answers the engine starts
// afresh and hears keys again.
TEST_F(IbusInputMethodTest, AKeyTheDaemonDoesNotAnswerInTimeIsTypedAsTheLayoutHasIt) {
    LogCapture log;
    press('n');
    daemon_->im.composed("你", 1, true);
    daemon_->answerLast(true);
    press('h');
    press('a');
    ASSERT_EQ(daemon_->asked.size(), 2u);
    const std::uint64_t late = daemon_->asked.back().serial;

    loop_.advance(IbusInputMethod::kAnswerWait - 1ms);
    EXPECT_TRUE(im_->busy());
    EXPECT_EQ(field_->text(), "");
    EXPECT_EQ(marked(), "你");
    loop_.advance(1ms);
    EXPECT_FALSE(im_->busy());
    EXPECT_EQ(field_->text(), "你ha");
    EXPECT_TRUE(log.contains("has not answered a key")) << ::testing::PrintToString(log.lines());
    // Keys typed meanwhile are typed at once.
    press('o');
    EXPECT_EQ(field_->text(), "你hao");
    EXPECT_EQ(daemon_->asked.size(), 2u);

    // What the daemon sends at last belongs to keys already typed.
    const int resets = daemon_->resets;
    daemon_->im.composed("哈", 1, true);
    daemon_->im.committed("哈");
    daemon_->im.forwarded('x', 45, 0);
    EXPECT_EQ(field_->text(), "你hao");
    EXPECT_EQ(marked(), "");
    daemon_->im.answered(late, true);
    EXPECT_EQ(daemon_->resets, resets + 1);
    EXPECT_TRUE(log.contains("answers again"));

    press('!');
    ASSERT_EQ(daemon_->asked.size(), 3u);
    daemon_->answerLast(false);
    EXPECT_EQ(field_->text(), "你hao!");
}

// The daemon going away loses nothing: the word being composed goes into the input, then the key
// it had not answered; keys are typed as the layout has them until it is back, and then the
// field with the keyboard takes its keys to it again, the engine focused and told where the
// caret is. Each change is logged once.
TEST_F(IbusInputMethodTest, TheDaemonGoingAwayKeepsTheCompositionAndItsReturnTakesTheKeysAgain) {
    LogCapture log;
    im_->place(100, 200, 2, 30);
    press('n');
    daemon_->im.composed("你", 1, true);
    daemon_->answerLast(true);
    press('h');
    ASSERT_TRUE(im_->busy());

    im_->disconnectedFromDaemon();
    im_->disconnectedFromDaemon();
    EXPECT_FALSE(im_->busy());
    EXPECT_EQ(field_->text(), "你h");
    EXPECT_EQ(marked(), "");
    press('x');
    EXPECT_EQ(field_->text(), "你hx");
    EXPECT_EQ(daemon_->asked.size(), 2u);
    // Its late answer, as the bus's error, changes nothing.
    daemon_->answerLast(false);
    EXPECT_EQ(field_->text(), "你hx");

    daemon_->focused.clear();
    daemon_->placed.clear();
    im_->connectedToDaemon();
    EXPECT_EQ(daemon_->focused, std::vector<bool>{true});
    EXPECT_EQ(daemon_->placed, (std::vector<std::vector<int>>{{100, 200, 2, 30}}));
    press('y');
    ASSERT_EQ(daemon_->asked.size(), 3u);
    EXPECT_EQ(daemon_->asked.back().keyval, static_cast<std::uint32_t>('y'));
    daemon_->answerLast(false);
    EXPECT_EQ(field_->text(), "你hxy");

    // A daemon that stops on its own (a restart) first ends its engine's composition: what it
    // ended goes into the input all the same.
    press('n');
    daemon_->im.composed("你好", 2, true);
    daemon_->answerLast(true);
    daemon_->im.composed("", 0, false);
    daemon_->im.showComposition(false);
    EXPECT_EQ(marked(), "");
    loop_.advance(IbusInputMethod::kEndedWait);
    im_->disconnectedFromDaemon();
    EXPECT_EQ(field_->text(), "你hxy你好");
    // One that the engine ended well before the daemon went (another engine chosen) stays ended.
    im_->connectedToDaemon();
    press('n');
    daemon_->im.composed("你", 1, true);
    daemon_->answerLast(true);
    daemon_->im.composed("", 0, false);
    loop_.advance(IbusInputMethod::kEndedWait + 1ms);
    im_->disconnectedFromDaemon();
    EXPECT_EQ(field_->text(), "你hxy你好");

    std::size_t gone = 0, connected = 0;
    for (const auto& line : log.lines()) {
        if (line.find("went away") != std::string::npos) ++gone;
        if (line.find("connected to the ibus daemon") != std::string::npos) ++connected;
    }
    EXPECT_EQ(gone, 3u);
    EXPECT_EQ(connected, 2u);
}

// The desktop's compose sequences act on every key typed as pressed: a secure field's, and one
// the engine passes on or hands back.
TEST_F(IbusInputMethodTest, DeadKeysComposeWhereverKeysAreTypedAsPressed) {
    auto composer = ComposeSequences::load(keyboard_->xkbcommon());
    ASSERT_TRUE(composer) << composer.error().message;
    auto& app = ui::Application::shared();
    app.setKeyComposer(*composer);
    struct Row {
        const char* what;
        std::vector<ui::Key> keys;
        std::string typed;
    };
    const std::vector<Row> rows = {
        {"^ e", {key(kDeadCircumflex, 34), key('e', 26)}, "ê"},
        {"¨ Shift E", {key(kDeadDiaeresis, 34, kShiftMask), key(kShiftL, 50), key('E', 26, kShiftMask)}, "Ë"},
        {"^ space", {key(kDeadCircumflex, 34), key(kSpace, 65)}, "^"},
        {"^ q: a sequence that leads nowhere", {key(kDeadCircumflex, 34), key('q', 24)}, "^q"},
        {"^ ^ e: a dead key that leads nowhere begins a sequence",
         {key(kDeadCircumflex, 34), key(kDeadDiaeresis, 34, kShiftMask), key('e', 26)}, "^ë"},
        {"^ Backspace a: Backspace takes the dead key back",
         {key(kDeadCircumflex, 34), key(kBackSpace, 22), key('a', 38)}, "a"},
        {"a plain key", {key('a', 38)}, "a"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Keys the daemon passes on.
        field_->setText("");
        for (const auto& k : row.keys) {
            app.pressKey(k);
            daemon_->answerLast(false);
        }
        EXPECT_EQ(field_->text(), row.typed);
        // Keys of a secure field, which never reach the daemon.
        driver_.tap(secure_.get());
        secure_->setText("");
        const std::size_t asked = daemon_->asked.size();
        for (const auto& k : row.keys) app.pressKey(k);
        EXPECT_EQ(secure_->text(), row.typed);
        EXPECT_EQ(daemon_->asked.size(), asked);
        driver_.tap(field_.get());
    }
    // A key the engine hands back goes through them too.
    field_->setText("");
    daemon_->im.forwarded(kDeadCircumflex, 34 - 8, 0);
    daemon_->im.forwarded('o', 32 - 8, 0);
    EXPECT_EQ(field_->text(), "ô");
    app.setKeyComposer(nullptr);
}

// A dead key the engine lets through composes only with the key right after it, as in the
// desktop's own entries: a key the engine takes to compose with (pinyin) ends its sequence, which
// then types nothing, before or after the word; a modifier the engine takes leaves it, and so
// does a key the engine hands back to be typed.
TEST_F(IbusInputMethodTest, AKeyTheEngineTakesEndsADeadKeysSequence) {
    auto composer = ComposeSequences::load(keyboard_->xkbcommon());
    ASSERT_TRUE(composer) << composer.error().message;
    auto& app = ui::Application::shared();
    app.setKeyComposer(*composer);
    im_->setComposeSequences(*composer);
    constexpr std::uint32_t kDeadAcute = 0xfe51;
    struct Step {
        ui::Key key;
        bool taken = false;
        const char* commits = nullptr;   // what the engine commits for the key
        bool handedBack = false;         // the engine hands the key back before it answers
    };
    struct Row {
        const char* what;
        std::vector<Step> steps;
        std::string typed;
    };
    const std::vector<Row> rows = {
        {"^ n i space 2: the engine takes n",
         {{key(kDeadCircumflex, 34)}, {key('n', 57), true}, {key('i', 31), true}, {key(kSpace, 65), true, "你"},
          {key('2', 11)}},
         "你2"},
        {"´ n i space 2",
         {{key(kDeadAcute, 21)}, {key('n', 57), true}, {key('i', 31), true}, {key(kSpace, 65), true, "你"},
          {key('2', 11)}},
         "你2"},
        {"^ Shift E: the engine takes Shift", {{key(kDeadCircumflex, 34)}, {key(kShiftL, 50), true}, {key('E', 26, kShiftMask)}},
         "Ê"},
        {"^ handed back by the engine, o", {{key(kDeadCircumflex, 34), true, nullptr, true}, {key('o', 32)}}, "ô"},
        {"^ space 2: the key let through right after it composes with it", {{key(kDeadCircumflex, 34)}, {key(kSpace, 65)}, {key('2', 11)}},
         "^2"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        field_->setText("");
        for (const auto& step : row.steps) {
            app.pressKey(step.key);
            if (step.handedBack) daemon_->im.forwarded(step.key.keysym, step.key.keycode - 8, step.key.state);
            if (step.commits) daemon_->im.committed(step.commits);
            daemon_->answerLast(step.taken);
        }
        EXPECT_EQ(field_->text(), row.typed);
    }
    app.setKeyComposer(nullptr);
}

}  // namespace
}  // namespace platform::render
