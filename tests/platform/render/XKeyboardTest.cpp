#include "platform/modules/Module.h"
#include "platform/render/SdlHost.h"
#include "platform/render/XKeyboard.h"
#include "platform/testing/UiPrivateDisplay.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

#include "tests/platform/render/StandInDaemon.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform::render {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A bound on a fault, not a measure of speed: a key that does not arrive.
constexpr auto kKeyLimit = 20s;

using platform::testing::DisplayEnvironment;
using platform::testing::PrivateDisplay;

// What the input method is told of each key, passing every one on.
class RecordingInputMethod final : public ui::InputMethod {
public:
    void setActive(bool) override {}
    void reset() override {}
    bool processKey(const ui::Key& key) override {
        if (key.pressed) heard.push_back({key.keysym, key.keycode, key.state});
        return false;
    }
    struct Heard {
        std::uint32_t keysym, keycode, state;
        bool operator==(const Heard&) const = default;
    };
    std::vector<Heard> heard;
};

// The window on a display of the test's own, whose keys the test presses as a person does.
class XKeyboardTest : public platform::testing::UiTest {
protected:
    void SetUp() override {
        if (auto why = PrivateDisplay::missing()) GTEST_SKIP() << *why;
        display_ = std::make_unique<PrivateDisplay>();
        ASSERT_FALSE(display_->name().empty()) << "the virtual display did not start";
        environment_ = std::make_unique<DisplayEnvironment>(display_->name());
        root_ = std::make_shared<ui::View>(ui::Rect{0, 0, 320, 568});
        field_ = std::make_shared<ui::TextField>(ui::Rect{20, 100, 280, 30});
        secure_ = std::make_shared<ui::TextField>(ui::Rect{20, 150, 280, 30});
        secure_->setSecureTextEntry(true);
        pad_ = std::make_shared<ui::TextField>(ui::Rect{20, 200, 280, 30});
        pad_->setKeyboardType(ui::KeyboardType::NumberPad);
        button_ = std::make_shared<ui::Button>(ui::Rect{20, 300, 100, 40});
        button_->addAction([this](ui::Control&) { tapped_.push_back(field_->text()); }, ui::ControlEvent::TouchUpInside);
        for (const auto& v : std::vector<std::shared_ptr<ui::View>>{field_, secure_, pad_, button_}) root_->addSubview(v);
        showView(root_);
    }
    void TearDown() override {
        host_.reset();
        environment_.reset();
        display_.reset();
    }

    // Opens the window on the display and gives it the keyboard.
    void open(const std::string& layout) {
        ASSERT_TRUE(display_->setLayout(layout)) << "setxkbmap " << layout;
        ASSERT_TRUE(host_->open()) << "no window on the virtual display";
        ASSERT_TRUE(display_->run({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^tessaro-keys$", "windowfocus", "--sync"}))
            << "the window could not take the keyboard";
    }
    // Turns the window until `done` holds: false after the limit.
    bool turnUntil(const std::function<bool()>& done, std::chrono::seconds limit = kKeyLimit) {
        const auto deadline = Clock::now() + limit;
        while (!done()) {
            if (Clock::now() >= deadline) return false;
            host_->turn(std::chrono::milliseconds(5));
        }
        return true;
    }
    // Types `keys` into `field`, emptied first, and then the number pad's 1, whose digit every
    // field takes: what the field shows once that digit has come (or after the limit), without it.
    std::string typeInto(ui::TextField& field, const std::string& keys, const std::string& typed) {
        field.becomeFirstResponder();
        field.setText("");
        if (!display_->press(keys + " KP_1")) return "(xdotool failed)";
        const bool ended = turnUntil([&] { return field.text() == typed + "1"; });
        std::string text = field.text();
        if (ended) text.pop_back();
        return text;
    }
    std::unique_ptr<SdlHost> makeHost() { return std::make_unique<SdlHost>(SdlHost::Options{"tessaro-keys", 1}); }

    std::unique_ptr<PrivateDisplay> display_;
    std::unique_ptr<DisplayEnvironment> environment_;
    std::unique_ptr<SdlHost> host_ = makeHost();
    std::shared_ptr<ui::View> root_;
    std::shared_ptr<ui::TextField> field_, secure_, pad_;
    std::shared_ptr<ui::Button> button_;
    std::vector<std::string> tapped_;
};

// Every key types what the desktop's layout makes of it, whatever the layout, in every field:
// Shift's level of a digit key, AltGr's third level, a dead key's compose sequence and an
// umlaut's own key, and a pad takes the digits its layout puts on its keys. The layout changes
// while the window is open.
TEST_F(XKeyboardTest, EveryLayoutTypesItsOwnSignsInEveryField) {
    // No input method: the keys are typed as the layout has them.
    modules::Withheld noInputMethod("ibus");
    open("us");
    struct Row {
        const char* layout;
        const char* what;
        const char* keys;     // as xdotool names them, on that layout
        const char* typed;    // in a text field and a password field
        const char* padTyped;
    };
    const Row rows[] = {
        {"de", "Shift and digits", "shift+2 shift+7 shift+0", "\"/=", ""},
        {"de", "AltGr", "ISO_Level3_Shift+q ISO_Level3_Shift+e", "@€", ""},
        {"de", "a dead key", "dead_circumflex e dead_acute shift+a", "êÁ", ""},
        {"de", "dead keys that lead nowhere", "dead_circumflex q dead_acute space", "^q'", ""},
        {"de", "umlauts", "odiaeresis shift+adiaeresis", "öÄ", ""},
        {"de", "digits", "1 5", "15", "15"},
        {"fr", "digits with and without Shift", "ampersand eacute quotedbl shift+ampersand shift+eacute", "&é\"12", "12"},
        {"fr", "AltGr", "ISO_Level3_Shift+agrave", "@", ""},
        {"fr", "a dead key", "dead_circumflex e", "ê", ""},
        {"fr", "an umlaut (Shift and the dead key)", "shift+dead_circumflex e", "ë", ""},
        {"us", "Shift and digits", "shift+2 shift+7", "@&", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.layout) + ": " + row.what + " (" + row.keys + ")");
        ASSERT_TRUE(display_->setLayout(row.layout));
        EXPECT_EQ(typeInto(*field_, row.keys, row.typed), row.typed) << "a text field";
        EXPECT_EQ(typeInto(*secure_, row.keys, row.typed), row.typed) << "a password field";
        EXPECT_EQ(typeInto(*pad_, row.keys, row.padTyped), row.padTyped) << "a number pad";
    }
}

// The input method hears each key as the X server's keymap names it, the symbol of the level
// chosen: the values the desktop's toolkit hands it.
TEST_F(XKeyboardTest, TheInputMethodHearsTheKeysAsTheLayoutNamesThem) {
    modules::Withheld noInputMethod("ibus");
    open("de");
    auto recording = std::make_shared<RecordingInputMethod>();
    ui::Application::shared().setInputMethod(recording);
    using Heard = RecordingInputMethod::Heard;
    // The keys of an evdev keymap: 50 the left Shift, 11 the 2, 92 the third level's own, 24 q.
    EXPECT_EQ(typeInto(*field_, "shift+2 ISO_Level3_Shift+q", "\"@"), "\"@");
    ASSERT_GE(recording->heard.size(), 4u);
    EXPECT_EQ(recording->heard[0], (Heard{0xffe1, 50, 0}));
    EXPECT_EQ(recording->heard[1], (Heard{'"', 11, 1u << 0}));
    EXPECT_EQ(recording->heard[2].keysym, 0xfe03u) << "ISO_Level3_Shift";
    EXPECT_EQ(recording->heard[3], (Heard{'@', 24, 1u << 7}));
    ui::Application::shared().setInputMethod(nullptr);
}

// Under a German layout with a pinyin engine composing, a dead key before the pinyin composes with
// nothing: the engine takes n, which ends its sequence, and the digit after the word is typed as
// itself, as in the desktop's own entries. A key the engine lets through right after the dead key
// composes with it.
TEST_F(XKeyboardTest, ADeadKeyBeforePinyinEndsWithTheKeyTheEngineTakes) {
    StandInDaemon* daemon = nullptr;
    host_->setInputMethodDaemon(StandInDaemon::maker(daemon));
    open("de");
    ASSERT_NE(daemon, nullptr);
    daemon->im.connectedToDaemon();
    // The engine takes letters into its composition and commits it with a space ("ni": 你); it
    // lets every other key through.
    std::string composing;
    daemon->engine = [&](const StandInDaemon::Asked& asked) {
        if (asked.state & StandInDaemon::kRelease) return false;
        if (asked.keyval >= 'a' && asked.keyval <= 'z') {
            composing += static_cast<char>(asked.keyval);
            daemon->im.composed(composing, static_cast<unsigned>(composing.size()), true);
            return true;
        }
        if (asked.keyval != ' ' || composing.empty()) return false;
        daemon->im.committed(composing == "ni" ? "你" : composing);
        composing.clear();
        return true;
    };
    struct Row {
        const char* keys;
        const char* typed;
    };
    const Row rows[] = {
        {"dead_circumflex n i space 2", "你2"},
        {"dead_acute n i space 2", "你2"},
        {"n i space dead_circumflex space", "你^"},
        {"dead_circumflex space 2", "^2"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.keys);
        EXPECT_EQ(typeInto(*field_, row.keys, row.typed), row.typed);
    }
}

// The window sleeps until something is due, and what falls due wakes it at once: a task posted
// from another thread, a key on the display, the run loop told to quit from another thread.
TEST_F(XKeyboardTest, ASleepingWindowWakesForWhatFallsDue) {
    modules::Withheld noInputMethod("ibus");
    open("us");
    // A bound on a fault (a wake that never comes), far above any wait here.
    static constexpr auto kSleep = 60s;
    const auto woke = [](Clock::time_point since) { return Clock::now() - since < kSleep / 2; };

    bool ran = false;
    auto since = Clock::now();
    std::thread poster([&] { loop_.post([&] { ran = true; }); });
    host_->turn(kSleep);
    poster.join();
    if (!ran) host_->turn(kSleep);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(woke(since)) << "a post from another thread";

    field_->becomeFirstResponder();
    field_->setText("");
    since = Clock::now();
    ASSERT_TRUE(display_->press("a"));
    while (field_->text().empty() && woke(since)) host_->turn(kSleep);
    EXPECT_EQ(field_->text(), "a");
    EXPECT_TRUE(woke(since)) << "a key";

    since = Clock::now();
    std::thread quitter([&] { loop_.quit(); });
    host_->run();
    quitter.join();
    EXPECT_TRUE(woke(since)) << "the loop told to quit";
}

// What the person does after a key the input method's daemon has not answered waits behind it,
// the window drawing meanwhile; once the key is given up on, the keys land in the order typed and
// the tap acts after them.
TEST_F(XKeyboardTest, TouchesWaitBehindAKeyTheDaemonHasNotAnswered) {
    StandInDaemon* daemon = nullptr;
    host_->setInputMethodDaemon(StandInDaemon::maker(daemon));
    open("us");
    ASSERT_NE(daemon, nullptr);
    daemon->im.connectedToDaemon();
    // The window has the keyboard (SDL lets a click go that comes at once after the focus).
    ASSERT_TRUE(turnUntil([&] { return !daemon->focused.empty() && daemon->focused.back(); }));
    field_->becomeFirstResponder();
    ASSERT_TRUE(ui::Application::shared().isInputMethodActive());

    ASSERT_TRUE(display_->press("n i"));
    ASSERT_TRUE(display_->run({"xdotool", "search", "--onlyvisible", "--name", "^tessaro-keys$", "mousemove", "--window", "%1", "140",
                               "640", "click", "1"}));
    // n's press is asked about; its release, i and the tap (a press and a release of the button,
    // at least) wait.
    ASSERT_TRUE(turnUntil([&] { return daemon->asked.size() == 1 && host_->heldInputs() >= 5; }))
        << daemon->asked.size() << " keys asked about, " << host_->heldInputs() << " held";
    EXPECT_TRUE(tapped_.empty());
    EXPECT_EQ(field_->text(), "");
    // As the desktop's toolkit tells the daemon: n's key symbol, its key code counted from 0 (an
    // evdev keymap's 57), no modifier.
    EXPECT_EQ(daemon->asked.front(), (StandInDaemon::Asked{1, 'n', 49, 0}));
    // The window draws meanwhile.
    const int frames = host_->framesPresented();
    root_->setBackgroundColor(ui::Color::rgb(1, 0, 0));
    host_->turn(0ms);
    EXPECT_GT(host_->framesPresented(), frames);

    loop_.advance(IbusInputMethod::kAnswerWait);
    host_->turn(0ms);
    EXPECT_EQ(tapped_, std::vector<std::string>{"ni"});
    EXPECT_EQ(host_->heldInputs(), 0u);
}

}  // namespace
}  // namespace platform::render
