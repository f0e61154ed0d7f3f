#include "platform/modules/Module.h"
#include "platform/render/SdlHost.h"
#include "platform/render/XKeyboard.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

#include "tests/platform/render/StandInDaemon.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace platform::render {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Bounds on a fault, not measures of speed: a display that does not start, a key that does not
// arrive.
constexpr auto kDisplayLimit = 60s;
constexpr auto kKeyLimit = 20s;

// Whether a program is on the PATH.
bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (!folder.empty() && ::access((std::filesystem::path(folder) / program).c_str(), X_OK) == 0) return true;
    }
    return false;
}

// A virtual display of the test's own (Xvfb), whose keyboard layout the test sets (setxkbmap)
// and whose keys it presses as a person would (xdotool, through the X server's test extension):
// the window hears real X key events, as the server's keymap makes them.
class PrivateDisplay {
public:
    static std::optional<std::string> missing() {
        for (const char* program : {"Xvfb", "xdotool", "setxkbmap"})
            if (!onPath(program)) return std::string(program) + " is not installed";
        return std::nullopt;
    }
    PrivateDisplay() {
        int numbers[2];
        if (::pipe2(numbers, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            // The display's number comes on descriptor 3; the server keeps its keymap when its
            // last client goes (-noreset), so that a layout set stays set.
            ::dup2(numbers[1], 3);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
            ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-noreset", "-nolisten", "tcp", "-screen", "0", "800x1200x24",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(numbers[1]);
        std::string number;
        const auto deadline = Clock::now() + kDisplayLimit;
        while (pid_ > 0 && Clock::now() < deadline && number.find('\n') == std::string::npos) {
            pollfd p{numbers[0], POLLIN, 0};
            if (::poll(&p, 1, 1000) <= 0) continue;
            char buffer[32];
            const ssize_t n = ::read(numbers[0], buffer, sizeof buffer);
            if (n <= 0) break;
            number.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(numbers[0]);
        if (number.find('\n') != std::string::npos) name_ = ":" + number.substr(0, number.find('\n'));
    }
    ~PrivateDisplay() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    const std::string& name() const { return name_; }
    // Runs a program on this display to its end: true when it succeeded.
    bool run(const std::vector<std::string>& argv) const {
        std::vector<std::string> environment{"DISPLAY=" + name_};
        for (char** e = environ; *e; ++e)
            if (std::string_view(*e).substr(0, 8) != "DISPLAY=") environment.emplace_back(*e);
        std::vector<char*> args, envp;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const auto& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        const int spawned = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        return spawned == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    bool setLayout(const std::string& layout) const { return run({"setxkbmap", "-layout", layout}); }
    // Keys pressed and let go, each as xdotool names it ("shift+2", "ISO_Level3_Shift+q").
    bool press(const std::string& keys) const {
        std::vector<std::string> argv{"xdotool", "key", "--delay", "0"};
        std::stringstream names(keys);
        for (std::string name; names >> name;) argv.push_back(name);
        return run(argv);
    }

private:
    pid_t pid_ = -1;
    std::string name_;
};

// The window's environment for the length of a test: the private display, and nothing that
// would choose another driver or input method.
class DisplayEnvironment {
public:
    explicit DisplayEnvironment(const std::string& display) {
        set("DISPLAY", display.c_str());
        for (const char* name : {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_IM_MODULE", "XMODIFIERS"}) set(name, nullptr);
    }
    ~DisplayEnvironment() {
        for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) {
            if (it->second) ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else ::unsetenv(it->first.c_str());
        }
    }
    DisplayEnvironment(const DisplayEnvironment&) = delete;
    DisplayEnvironment& operator=(const DisplayEnvironment&) = delete;

private:
    void set(const char* name, const char* value) {
        const char* was = std::getenv(name);
        kept_.emplace_back(name, was ? std::optional<std::string>(was) : std::nullopt);
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> kept_;
};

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
