#include "tools/driver/ScenarioRunner.h"

#include "tests/e2e/ScenarioSnippets.h"

#include "app/AppDelegate.h"
#include "chat/ChatSendHelper.h"
#include "chat/DXMessageToolBar.h"
#include "chat/DXRecordView.h"

#include "platform/media/AudioWav.h"
#include "platform/media/ImageCodec.h"
#include "platform/services/ImChatManager.h"
#include "platform/services/ImClient.h"
#include "platform/services/ImConversation.h"
#include "platform/services/ImDeviceManager.h"
#include "platform/services/PhotoLibraryPicker.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <span>
#include <sstream>
#include <sys/stat.h>

#if TSR_HAVE_DRIVER

namespace {

using platform::ui::Rect;

struct Outcome {
    bool held;
    std::string transcript;
};

Outcome run(const std::string& scenario) {
    std::ostringstream out;
    driver::ScenarioRunner runner(out, std::filesystem::temp_directory_path());
    EXPECT_TRUE(runner.ready()) << out.str();
    const bool held = runner.run(scenario);
    return {held, out.str()};
}

// A scenario that must hold or fail, and a text its transcript must show.
struct ScenarioCase {
    const char* name;
    const char* scenario;
    bool held;
    const char* inTranscript;
};

// Runs each case, after `start`, on a client of its own.
void expectOutcomes(const std::string& start, const std::vector<ScenarioCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = run(start + c.scenario);
        EXPECT_EQ(outcome.held, c.held) << outcome.transcript;
        EXPECT_NE(outcome.transcript.find(c.inTranscript), std::string::npos) << outcome.transcript;
    }
}

// A scenario run in parts on one client, with a screen of the test's put on show between them
// and the files it reads in a folder of its own.
class Session {
public:
    Session() : folder_(makeFolder()), runner_(out_, folder_) { EXPECT_TRUE(runner_.ready()) << out_.str(); }
    ~Session() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    bool run(const std::string& lines) { return runner_.run(lines); }
    std::string transcript() const { return out_.str(); }
    const std::filesystem::path& folder() const { return folder_; }
    driver::ScenarioRunner& runner() { return runner_; }
    double now() { return platform::toSeconds(runner_.loop().now().time_since_epoch()); }

    // Launches the client at its login screen.
    void launch() { ASSERT_TRUE(run("defaults set client_version_before_upgrade \"1.0.0\"\nlaunch\n")) << transcript(); }
    // Logs member 100200 in (the IM client with it), with account 100002 on the IM service.
    void logIn() {
        ASSERT_TRUE(run(std::string("im account 100002 pw2\n") + e2e::kMemberLogsIn)) << transcript();
    }
    // Launches the client and puts an empty screen of the test's in its window.
    std::shared_ptr<platform::ui::ViewController> launchOnEmptyScreen() {
        launch();
        auto screen = std::make_shared<platform::ui::ViewController>();
        show(screen);
        return screen;
    }
    // The screen becomes the window's root.
    void show(const std::shared_ptr<platform::ui::ViewController>& screen) {
        runner_.host().delegate()->window()->setRootViewController(screen);
        runner_.ui().settle();
    }

private:
    static std::filesystem::path makeFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "scenario-test-XXXXXX").string();
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
        return pattern;
    }

    std::ostringstream out_;
    std::filesystem::path folder_;
    driver::ScenarioRunner runner_;
};

// A command for one session, whether it must hold, and a text the transcript must then show.
struct StepCase {
    const char* command;
    bool held;
    const char* inTranscript;
};

// Runs the commands one after another on the session.
void expectSteps(Session& session, std::span<const StepCase> cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(session.run(std::string(c.command) + "\n"), c.held) << session.transcript();
        EXPECT_NE(session.transcript().rfind(c.inTranscript), std::string::npos) << session.transcript();
    }
}

// The chat's input bar at the foot of a screen, sending to account 100002 as the chat does:
// texts on return, recordings when the hold-to-talk button is released on it, pictures picked
// from the library.
class InputBarScreen : public platform::ui::ViewController,
                       public DXMessageToolBarDelegate,
                       public platform::services::PhotoLibraryPickerDelegate {
public:
    static constexpr const char* kPeer = "100002";

    void viewDidLoad() override {
        const Rect area = view()->bounds();
        bar = std::make_shared<DXMessageToolBar>(
            Rect(0, area.height() - DXMessageToolBar::defaultHeight(), area.width(), DXMessageToolBar::defaultHeight()));
        bar->setDelegate(this);
        view()->addSubview(bar);
    }

    void didChangeFrameToHeight(double) override {}
    void didSendText(const std::string& text) override {
        sentTexts.push_back(text);
        sent.push_back(ChatSendHelper::sendTextMessageWithString(text, kPeer, false, false, nullptr));
    }
    void didStartRecordingVoiceAction(const std::shared_ptr<platform::ui::View>& recordView) override {
        note("start");
        view()->addSubview(recordView);
        (void)device().startRecordingAudio();
    }
    void didFinishRecoingVoiceAction(const std::shared_ptr<platform::ui::View>&) override {
        note("finish");
        device().asyncStopRecordingAudio([this](const auto& voice, const auto& error) {
            if (error) return;
            // Read before sending: the client keeps the file with the message.
            if (auto clip = platform::media::readWavFile(voice->localPath())) recording = *clip;
            sent.push_back(ChatSendHelper::sendVoice(voice, kPeer, false, false, nullptr));
        });
    }
    void didCancelRecordingVoiceAction(const std::shared_ptr<platform::ui::View>&) override {
        note("cancel");
        device().asyncCancelRecordingAudio();
    }
    void didDragOutsideAction(const std::shared_ptr<platform::ui::View>&) override { note("outside"); }
    void didDragInsideAction(const std::shared_ptr<platform::ui::View>&) override { note("inside"); }

    void imagePickerDidFinishPickingMediaWithInfo(platform::services::PhotoLibraryPicker&,
                                                  const platform::services::PickedMedia& media) override {
        picked = media;
        if (media.originalImage)
            sent.push_back(ChatSendHelper::sendImageMessageWithImage(*platform::ui::Image::fromBitmap(*media.originalImage),
                                                                     kPeer, false, false, nullptr));
    }
    void imagePickerDidCancel(platform::services::PhotoLibraryPicker&) override { ++cancels; }
    void openPicker() {
        picker = platform::services::PhotoLibraryPicker::create();
        picker->setDelegate(this);
        ASSERT_TRUE(picker->present());
    }

    void note(const std::string& phase) {
        const double now = platform::toSeconds(platform::RunLoop::main().now().time_since_epoch());
        phases.push_back(phase);
        times.push_back(now);
    }
    static platform::im::ImDeviceManager& device() { return platform::im::ImClient::shared().deviceManager(); }
    DXRecordView& overlay() const { return dynamic_cast<DXRecordView&>(*bar->recordView()); }

    std::shared_ptr<DXMessageToolBar> bar;
    std::shared_ptr<platform::services::PhotoLibraryPicker> picker;
    std::vector<std::string> sentTexts;
    std::vector<std::shared_ptr<platform::im::ImMessage>> sent;
    std::vector<std::string> phases;
    std::vector<double> times;
    std::optional<platform::media::AudioClip> recording;
    std::optional<platform::services::PickedMedia> picked;
    int cancels = 0;
};

// A level-`level` square wave (0-1 of full scale) at 8000 Hz.
platform::media::AudioClip tone(double level, double seconds) {
    platform::media::AudioClip clip;
    const auto peak = static_cast<std::int16_t>(std::lround(level * 32767));
    for (int i = 0; i < int(8000 * seconds); ++i) clip.samples.push_back((i / 10) % 2 ? peak : std::int16_t(-peak));
    return clip;
}

double peakLevel(const platform::media::AudioClip& clip) {
    int peak = 0;
    for (auto s : clip.samples) peak = std::max(peak, std::abs(int(s)));
    return peak / 32767.0;
}

}  // namespace

TEST(ScenarioRunner, EveryExpectationMustHoldAndTheRunStopsAtTheFirstThatDoesNot) {
    expectOutcomes("", {
        {"holds", "defaults set client_version_before_upgrade \"1.0.0\"\nlaunch\nexpect-text 账户登录\n", true, "ok   3"},
        {"text missing", "defaults set client_version_before_upgrade \"1.0.0\"\nlaunch\nexpect-text 不存在的字\nlaunch\n",
         false, "FAIL 3"},
        {"text present", "defaults set client_version_before_upgrade \"1.0.0\"\nlaunch\nexpect-no-text 切换账号\n", false,
         "FAIL 3"},
        {"stored value", "defaults set a 1\nexpect-defaults a 2\n", false, "stored: 1"},
        {"unknown command", "fly away\n", false, "unknown command"},
        {"action before launch", "tap 登录\n", false, "launch first"},
        {"not json", "reply member login {oops\n", false, "not JSON"},
        {"comments and blanks", "# a comment\n\n   \ndefaults set b \"x\"\nexpect-defaults b \"x\"\n", true, "ok   5"},
    });
}

// Each command's arguments are read by the shape its table entry gives; a line that does not fit
// it fails with the usage, before anything runs.
TEST(ScenarioRunner, ArgumentsAreReadByTheShapeOfTheirCommand) {
    expectOutcomes("", {
        {"a JSON text keeps its quotes", "defaults set k \"a b\"\nexpect-defaults k \"a b\"\n", true, "ok   2"},
        {"a missing word", "defaults set k\n", false, "usage: defaults set KEY JSON"},
        {"a word too many", "launch now\n", false, "usage: launch"},
        {"a word not among those allowed", "key enter\n", false, "usage: key return"},
        {"an allowed word", "audio expect-output radio\n", false, "speaker|earpiece"},
        {"a family's verbs", "defaults\n", false, "defaults set|delete"},
        {"a verb the family lacks", "im fly 1\n", false, "im account|fail-login|login-elsewhere|send|"},
        {"read before the launch is asked for", "swipe list sideways\n", false, "usage: swipe ID left|right|up|down"},
        {"the words after the text, from the end", "hold 3 cancel\n", false, "usage: hold TEXT SECONDS [cancel]"},
    });
}

// `file damage` cuts a file of the data folder to half its length, as a write cut short leaves it,
// and no other file: a path that leads out of the data folder is refused before anything is cut.
TEST(ScenarioRunner, FileDamageCutsOnlyAFileOfTheDataFolder) {
    expectOutcomes("", {
        {"the defaults, read anew at launch",
         "defaults set client_version_before_upgrade \"1.0.0\"\ndefaults set k \"a value long enough to lose\"\n"
         "file damage Library/Preferences/tessaro.json\nlaunch\nexpect-defaults k null\n",
         true, "ok   5"},
        {"above the data folder", "file damage ../outside.json\n", false, "is not a file of the data folder"},
        {"out and back in", "file damage Documents/../../outside.json\n", false, "is not a file of the data folder"},
        {"an absolute path", "file damage /etc/hostname\n", false, "is not a file of the data folder"},
        {"the data folder itself", "file damage .\n", false, "is not a file of the data folder"},
        {"a file that is not there", "file damage Documents/none.json\n", false, "cannot read Documents/none.json"},
    });
}

// The runner's table of commands is its reference: the README (or a page under docs/) shows it as
// the runner prints it.
TEST(ScenarioRunner, TheReadmeShowsTheCommandsAsTheRunnerKnowsThem) {
    const char* checkout = std::getenv("TSR_SOURCE_DIR");
    ASSERT_NE(checkout, nullptr) << "TSR_SOURCE_DIR names the checkout";
    std::vector<std::filesystem::path> pages{std::filesystem::path(checkout) / "README.md"};
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(std::filesystem::path(checkout) / "docs", ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->path().extension() == ".md") pages.push_back(it->path());
    }
    const std::string reference = driver::ScenarioRunner::reference();
    const bool shown = std::any_of(pages.begin(), pages.end(), [&](const std::filesystem::path& page) {
        std::ifstream in(page);
        std::stringstream text;
        text << in.rdbuf();
        return text.str().find(reference) != std::string::npos;
    });
    EXPECT_TRUE(shown) << "put what `tessaro-driver --help` prints from \"One command a line\" on in the README:\n"
                       << reference;
}

// The scenarios' page opens with the smallest whole scenario as it is shipped (and run, as
// e2e.smallest): its first picture of a scenario is that file, whole.
TEST(ScenarioRunner, TheScenariosPageOpensWithTheSmallestScenarioAsShipped) {
    const char* checkout = std::getenv("TSR_SOURCE_DIR");
    ASSERT_NE(checkout, nullptr) << "TSR_SOURCE_DIR names the checkout";
    const auto read = [](const std::filesystem::path& file) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    const std::string scenario = read(std::filesystem::path(checkout) / "tests/e2e/scenarios/smallest.scenario");
    ASSERT_FALSE(scenario.empty()) << "tests/e2e/scenarios/smallest.scenario is missing";
    const std::string page = read(std::filesystem::path(checkout) / "docs/scenarios.md");
    const auto shown = page.find("```\n" + scenario + "```\n");
    EXPECT_TRUE(shown != std::string::npos && shown == page.find("```"))
        << "docs/scenarios.md opens, as its first block, with tests/e2e/scenarios/smallest.scenario as it is:\n"
        << scenario;
}

// A login the server answers with "locked", the tap on 登录 the last action.
const std::string kLockedLogin = R"(defaults set client_version_before_upgrade "1.0.0"
launch
tap 切换账号
type userField 100200
type pwdField 123456
reply member login {"resultCode":"2"}
tap 登录
)";

TEST(ScenarioRunner, ScriptedRepliesAndRequestsAreSeen) {
    const auto outcome = run(kLockedLogin + R"(expect-text 您已被锁定，请联系管理员
expect-request member login userAccount=100200
expect-defaults login_status null
)");
    EXPECT_TRUE(outcome.held) << outcome.transcript;
}

TEST(ScenarioRunner, ExpectNoRequestLooksOnlyAtWhatWasSentSinceTheLastActionBegan) {
    expectOutcomes(kLockedLogin, {
        {"sent by the last action", "expect-no-request member login\n", false, "userAccount=100200"},
        {"other fields", "expect-no-request member login userAccount=13800138000\n", true, "ok"},
        {"another operation", "expect-no-request member register\n", true, "ok"},
        // Moving the clock is not an action: the login tap is still the last one.
        {"after the clock moved", "advance 3\nexpect-no-request member login\n", false, "sent since the last action"},
        {"after another action", "type pwdField 654321\nexpect-no-request member login\n", true, "ok"},
        {"expect-request looks at every request", "type pwdField 654321\nexpect-request member login userAccount=100200\n",
         true, "ok"},
        {"no operation", "expect-no-request member\n", false, "SCRIPT MOD"},
        {"not a field", "expect-no-request member login userAccount\n", false, "FIELD=VALUE expected"},
    });
}

TEST(ScenarioRunner, KeyReturnPressesTheReturnKeyOfTheFocusedInput) {
    Session session;
    session.launch();
    auto screen = std::make_shared<InputBarScreen>();
    session.show(screen);
    // The input bar's text view sends on return and empties itself.
    EXPECT_TRUE(session.run("type inputTextView 晚上好\nkey return\n")) << session.transcript();
    EXPECT_EQ(screen->sentTexts, std::vector<std::string>{"晚上好"});
    EXPECT_EQ(screen->bar->inputTextView()->text(), "");

    // A text field's return goes through its delegate.
    struct FieldOwner : platform::ui::TextFieldDelegate {
        bool textFieldShouldReturn(platform::ui::TextField&) override { return ++returns, true; }
        int returns = 0;
    };
    auto owner = std::make_shared<FieldOwner>();
    auto field = std::make_shared<platform::ui::TextField>(Rect(20, 100, 200, 30));
    field->setPlaceholder("备注");
    field->setDelegate(owner);
    screen->view()->addSubview(field);
    EXPECT_TRUE(session.run("type 备注 老王\nkey return\n")) << session.transcript();
    EXPECT_EQ(owner->returns, 1);

    EXPECT_FALSE(session.run("key escape\n"));
    EXPECT_NE(session.transcript().find("key return"), std::string::npos);
    field->resignFirstResponder();
    EXPECT_FALSE(session.run("key return\n"));
    EXPECT_NE(session.transcript().find("no text field or text view has the keyboard"), std::string::npos);
}

// The tap that focuses a field lets posted work run; a screen that closes then takes the field
// with it, and the step fails instead of typing into freed memory.
TEST(ScenarioRunner, TypingIntoAFieldWhoseScreenClosesAsItIsFocusedFails) {
    Session session;
    auto screen = session.launchOnEmptyScreen();
    auto field = std::make_shared<platform::ui::TextField>(Rect(20, 100, 200, 30));
    field->setAccessibilityIdentifier("closingField");
    field->setText("旧的");
    screen->view()->addSubview(field);
    session.runner().ui().settle();
    std::weak_ptr<platform::ui::TextField> gone = field;
    session.runner().loop().post([&session, &screen, &field] {
        field.reset();
        screen.reset();
        session.show(std::make_shared<platform::ui::ViewController>());
    });
    EXPECT_FALSE(session.run("type closingField 新的\n"));
    EXPECT_NE(session.transcript().find("the field went away"), std::string::npos) << session.transcript();
    EXPECT_TRUE(gone.expired());
}

TEST(ScenarioRunner, LongPressHoldsPastTheLongestMinimumOfTheRecognisersThatSeeTheTouch) {
    Session session;
    auto screen = session.launchOnEmptyScreen();
    auto row = std::make_shared<platform::ui::View>(Rect(0, 100, 320, 60));
    auto label = std::make_shared<platform::ui::Label>(Rect(10, 10, 200, 40));
    label->setText("按住这条消息");
    row->addSubview(label);
    screen->view()->addSubview(row);
    // The recogniser sits above the label, as a list's does above its rows.
    auto press = std::make_shared<platform::ui::LongPressGestureRecognizer>();
    press->setMinimumPressDuration(1.5);
    std::vector<double> began;
    press->addAction([&](platform::ui::GestureRecognizer& g) {
        if (g.state() == platform::ui::GestureState::Began) began.push_back(session.now());
    });
    row->addGestureRecognizer(press);

    const double start = session.now();
    EXPECT_TRUE(session.run("long-press 这条消息\n")) << session.transcript();
    ASSERT_EQ(began.size(), 1u);
    EXPECT_NEAR(began[0] - start, 1.5, 1e-6);

    EXPECT_FALSE(session.run("long-press 不在屏幕上\n"));
    EXPECT_NE(session.transcript().find("nothing to press shows that text"), std::string::npos);
    EXPECT_EQ(began.size(), 1u);
}

TEST(ScenarioRunner, HoldKeepsTheFingerDownForTheTimeGivenAndCancelSlidesItUpOff) {
    struct Case {
        const char* command;
        std::vector<std::string> phases;
        double heldFor;   // from touch down to lift
    };
    const Case cases[] = {
        {"hold \"按住 说话\" 2", {"start", "finish"}, 2},
        {"hold 按住 说话 1.5 cancel", {"start", "outside", "cancel"}, 1.5 + 0.1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        Session session;
        session.launch();
        auto screen = std::make_shared<InputBarScreen>();
        session.show(screen);
        ASSERT_TRUE(session.run("tap-id styleChangeButton\n")) << session.transcript();
        EXPECT_TRUE(session.run(std::string(c.command) + "\n")) << session.transcript();
        EXPECT_EQ(screen->phases, c.phases);
        ASSERT_EQ(screen->times.size(), c.phases.size());
        EXPECT_NEAR(screen->times.back() - screen->times.front(), c.heldFor, 1e-6);
        // The overlay's meter stopped when the finger lifted.
        EXPECT_FALSE(screen->overlay().isMetering());
    }
    Session session;
    session.launch();
    EXPECT_FALSE(session.run("hold 按住 说话\n"));
    EXPECT_NE(session.transcript().find("hold TEXT SECONDS [cancel]"), std::string::npos);
}

TEST(ScenarioRunner, AudioInputIsWhatTheMicrophoneHearsFromThenOn) {
    Session session;
    ASSERT_TRUE(platform::media::writeWavFile(session.folder() / "voice.wav", tone(0.5, 3)));
    std::ofstream(session.folder() / "notes.wav") << "not a recording";
    struct Case {
        const char* command;
        bool held;
    };
    const Case cases[] = {{"audio input missing.wav", false}, {"audio input notes.wav", false},
                          {"audio input voice.wav", true}, {"audio voice.wav", false}};
    for (const auto& c : cases) EXPECT_EQ(session.run(std::string(c.command) + "\n"), c.held) << c.command;

    session.launch();
    auto screen = std::make_shared<InputBarScreen>();
    session.show(screen);
    ASSERT_TRUE(session.run("tap-id styleChangeButton\nhold 按住 说话 1\n")) << session.transcript();
    // The recording holds the file's sound, and the overlay's meter showed its level.
    const auto& recorded = screen->recording;
    ASSERT_TRUE(recorded);
    EXPECT_NEAR(recorded->duration(), 1.0, 0.01);
    EXPECT_NEAR(peakLevel(*recorded), 0.5, 0.01);
    EXPECT_EQ(screen->overlay().recordAnimationView()->image()->name(), DXRecordView::voiceImageNameForMeter(0.5));
}

TEST(ScenarioRunner, PhotosAddedToTheLibraryArePickedByTheirNames) {
    Session session;
    const platform::media::Bitmap red{2, 2, {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255}};
    std::ofstream(session.folder() / "red.png", std::ios::binary) << *platform::media::encodePng(red);
    std::ofstream(session.folder() / "notes.txt") << "not a picture";
    session.launch();
    auto screen = std::make_shared<InputBarScreen>();
    session.show(screen);
    EXPECT_FALSE(session.run("pick-photo red.png\n"));
    EXPECT_NE(session.transcript().find("no photo picker on screen"), std::string::npos);

    const StepCase cases[] = {
        {"photos add red.png", true, "ok"},
        {"photos add red.png", false, "already in the library"},
        {"photos add notes.txt", false, "not a photo"},
        {"photos add gone.png", false, "FAIL"},
    };
    expectSteps(session, cases);

    screen->openPicker();
    EXPECT_FALSE(session.run("pick-photo blue.png\n"));
    EXPECT_NE(session.transcript().find("it shows: [相机胶卷/red.png]"), std::string::npos) << session.transcript();
    EXPECT_TRUE(session.run("pick-photo red.png\n")) << session.transcript();
    ASSERT_TRUE(screen->picked && screen->picked->originalImage);
    EXPECT_EQ(screen->picked->originalImage->rgba, red.rgba);
    EXPECT_EQ(platform::services::PhotoLibraryPicker::presentedPicker(), nullptr);
}

// The window's photo picker: a picker the client presents shows the library's photos on screen,
// and a person's tap answers it.
TEST(ScenarioRunner, TheWindowShowsEachPickerAsAScreenOfTheLibrarysPhotos) {
    Session session;
    const platform::media::Bitmap red{1, 1, {255, 0, 0, 255}};
    std::ofstream(session.folder() / "red.png", std::ios::binary) << *platform::media::encodePng(red);
    session.launch();
    driver::ClientHost::showPhotoPickersOnScreen();
    auto screen = std::make_shared<InputBarScreen>();
    session.show(screen);
    // An empty library: nothing to choose but the cancel.
    screen->openPicker();
    EXPECT_TRUE(session.run("expect-text 没有照片\ntap 取消\nexpect-no-text 没有照片\n")) << session.transcript();
    EXPECT_EQ(screen->cancels, 1);
    ASSERT_TRUE(session.run("photos add red.png\n"));
    screen->openPicker();
    EXPECT_TRUE(session.run("expect-text 相机胶卷\ntap red.png\nexpect-no-text red.png\n")) << session.transcript();
    ASSERT_TRUE(screen->picked && screen->picked->originalImage);
    EXPECT_EQ(screen->picked->originalImage->rgba, red.rgba);
    EXPECT_EQ(platform::services::PhotoLibraryPicker::presentedPicker(), nullptr);
}

TEST(ScenarioRunner, ImExpectReadsWhatTheServiceRoutedAndFailSendFailsTheNextSendOnly) {
    Session session;
    session.logIn();
    auto screen = std::make_shared<InputBarScreen>();
    session.show(screen);
    ASSERT_TRUE(session.run("type inputTextView 今晚浇水\nkey return\nim fail-send\ntype inputTextView 明天见\nkey return\n"
                            "type inputTextView 后天见\nkey return\n"))
        << session.transcript();
    ASSERT_EQ(screen->sent.size(), 3u);
    EXPECT_EQ(int(screen->sent[0]->deliveryState()), 2);
    EXPECT_EQ(int(screen->sent[1]->deliveryState()), 3);
    EXPECT_EQ(int(screen->sent[2]->deliveryState()), 2);
    screen->sent.push_back(ChatSendHelper::sendLocationLatitude(39.9, 116.4, "北京市东城区", InputBarScreen::kPeer, false,
                                                                false, nullptr));
    ASSERT_TRUE(session.run("advance 1\n"));

    struct Case {
        const char* command;
        bool held;
    };
    const Case cases[] = {
        {"im expect 100002 text 今晚", true},
        {"im expect 100002 text", true},
        {"im expect 100002 text 明天见", false},   // its send failed
        {"im expect 100002 text 后天见", true},
        {"im expect 100002 location 北京", true},
        {"im expect 100002 location 上海", false},
        {"im expect 100002 image", false},
        {"im expect 100200 text 今晚", false},
        {"im expect 100002 voice 今晚", false},
        {"im expect 100002 sticker", false},
    };
    for (const auto& c : cases) EXPECT_EQ(session.run(std::string(c.command) + "\n"), c.held) << c.command;
    EXPECT_NE(session.transcript().find("from 100200: [location 北京市东城区]"), std::string::npos) << session.transcript();
}

TEST(ScenarioRunner, AfterALoginAndAChatTheDataFolderIsItsOwnersAlone) {
    const mode_t previous = ::umask(022);
    {
        Session session;
        ASSERT_TRUE(platform::media::writeWavFile(session.folder() / "voice.wav", tone(0.3, 3)));
        session.logIn();
        auto screen = std::make_shared<InputBarScreen>();
        session.show(screen);
        ASSERT_TRUE(session.run("type inputTextView 今晚浇水\nkey return\naudio input voice.wav\n"
                                "tap-id styleChangeButton\nhold 按住 说话 2\nim expect 100002 voice\n"))
            << session.transcript();
        const std::filesystem::path home = std::getenv("TESSARO_HOME");
        ASSERT_TRUE(std::filesystem::exists(home / "Library" / "Preferences" / "tessaro.json"));
        int files = 0;
        std::error_code ec;
        for (std::filesystem::recursive_directory_iterator it(home, ec), end; !ec && it != end; it.increment(ec)) {
            struct stat st {};
            ASSERT_EQ(::lstat(it->path().c_str(), &st), 0);
            if (S_ISDIR(st.st_mode)) {
                EXPECT_EQ(st.st_mode & 0777, 0700u) << it->path();
            } else if (S_ISREG(st.st_mode)) {
                EXPECT_EQ(st.st_mode & 0777, 0600u) << it->path();
                ++files;
            }
        }
        EXPECT_GT(files, 5);
    }
    ::umask(previous);
}

TEST(ScenarioRunner, RecordingsAndPicturesSentFromTheInputBarReachThePeer) {
    Session session;
    ASSERT_TRUE(platform::media::writeWavFile(session.folder() / "voice.wav", tone(0.3, 3)));
    const platform::media::Bitmap grey{1, 1, {90, 90, 90, 255}};
    std::ofstream(session.folder() / "grey.png", std::ios::binary) << *platform::media::encodePng(grey);
    session.logIn();
    auto screen = std::make_shared<InputBarScreen>();
    session.show(screen);
    ASSERT_TRUE(session.run("audio input voice.wav\ntap-id styleChangeButton\nhold 按住 说话 1 cancel\n"));
    EXPECT_FALSE(session.run("im expect 100002 voice\n"));
    EXPECT_TRUE(session.run("hold 按住 说话 2\nim expect 100002 voice\n")) << session.transcript();
    EXPECT_FALSE(session.run("im expect 100002 image\n"));
    ASSERT_TRUE(session.run("photos add grey.png\n"));
    screen->openPicker();
    EXPECT_TRUE(session.run("pick-photo grey.png\nim expect 100002 image\n")) << session.transcript();
}

// A text or view counts as seen only when some of it lies inside the window and neither it nor
// a view it lies in is hidden or fully transparent; the texts, views and taps all go by that rule.
TEST(ScenarioRunner, OnlyWhatLiesInsideTheWindowUnhiddenAndNotTransparentIsSeen) {
    Session session;
    auto screen = session.launchOnEmptyScreen();
    auto& root = *screen->view();
    const auto add = [](platform::ui::View& parent, auto view) {
        parent.addSubview(view);
        return view;
    };
    const auto label = [](const char* text, Rect frame) {
        auto l = std::make_shared<platform::ui::Label>(frame);
        l->setText(text);
        return l;
    };
    int taps = 0;
    const auto button = [&](const char* id, Rect frame) {
        auto b = std::make_shared<platform::ui::Button>(frame);
        b->setAccessibilityIdentifier(id);
        b->addAction([&](platform::ui::Control&) { ++taps; }, platform::ui::ControlEvent::TouchUpInside);
        return b;
    };
    // A bar slid off to the left as a pushed screen slides the tab bar, with what it holds.
    auto bar = add(root, std::make_shared<platform::ui::View>(Rect(-320, 400, 320, 49)));
    add(*bar, label("左边的标签", Rect(10, 10, 80, 20)));
    add(*bar, button("barButton", Rect(100, 0, 64, 49)));
    // Held by the bar but standing inside the window.
    add(*bar, label("伸进来的标签", Rect(330, 10, 100, 20)));
    add(root, label("下面的标签", Rect(20, 600, 100, 20)));
    add(root, label("半边的标签", Rect(-50, 100, 100, 20)));
    add(root, button("edgeButton", Rect(280, 150, 80, 40)));
    auto hidden = add(root, std::make_shared<platform::ui::View>(Rect(0, 200, 320, 40)));
    hidden->setHidden(true);
    add(*hidden, label("藏起来的标签", Rect(10, 10, 100, 20)));
    add(*hidden, button("hiddenButton", Rect(200, 0, 80, 40)));
    auto clear = add(root, std::make_shared<platform::ui::View>(Rect(0, 250, 320, 40)));
    clear->setAlpha(0);
    add(*clear, label("透明的标签", Rect(10, 10, 100, 20)));
    auto faint = add(root, std::make_shared<platform::ui::View>(Rect(0, 300, 320, 40)));
    faint->setAlpha(0.3);
    add(*faint, label("淡淡的标签", Rect(10, 10, 100, 20)));
    session.runner().ui().settle();

    struct Case {
        const char* what;
        bool seen;
    };
    for (const auto& c : {Case{"左边的标签", false}, Case{"伸进来的标签", true}, Case{"下面的标签", false},
                          Case{"半边的标签", true}, Case{"藏起来的标签", false}, Case{"透明的标签", false},
                          Case{"淡淡的标签", true}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(session.run(std::string("expect-text ") + c.what + "\n"), c.seen) << session.transcript();
        EXPECT_EQ(session.run(std::string("expect-no-text ") + c.what + "\n"), !c.seen) << session.transcript();
        EXPECT_EQ(session.run(std::string("tap ") + c.what + "\n"), c.seen) << session.transcript();
    }
    for (const auto& c : {Case{"barButton", false}, Case{"edgeButton", true}, Case{"hiddenButton", false}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(session.run(std::string("expect-view ") + c.what + "\n"), c.seen) << session.transcript();
        EXPECT_EQ(session.run(std::string("expect-no-view ") + c.what + "\n"), !c.seen) << session.transcript();
        const int before = taps;
        EXPECT_EQ(session.run(std::string("tap-id ") + c.what + "\n"), c.seen) << session.transcript();
        // A button half inside the window is pressed where it shows.
        EXPECT_EQ(taps - before, c.seen ? 1 : 0);
    }
}

// An icon button is found by its accessibility label before a caption showing the same text that
// would take no touch; expect-view and expect-no-view look for identifiers and classes,
// expect-image for an image view showing a picture (by its name or address), expect-no-colour for
// a colour in it, expect-text-in for a text in a view or inside it, expect-overlap and
// expect-no-overlap for views that overlap or keep apart.
TEST(ScenarioRunner, ATapOnACoveredTextSaysItIsShownAndWhatTheFingerLandsOn) {
    Session session;
    session.launch();
    // The login's reply held: its HUD covers the screen, 登录 shows through it.
    ASSERT_TRUE(session.run("tap 切换账号\ntype userField 100200\ntype pwdField 123456\nreply-hold member login\ntap 登录\n"))
        << session.transcript();
    ASSERT_TRUE(session.run("expect-text 登录\n")) << session.transcript();
    EXPECT_FALSE(session.run("tap 登录\n"));
    EXPECT_NE(session.transcript().find("it is shown, but covered: a finger on it lands on ProgressHud"), std::string::npos)
        << session.transcript();
    EXPECT_FALSE(session.run("tap 无此文字\n"));
    EXPECT_NE(session.transcript().rfind("nothing to tap shows that text"), std::string::npos) << session.transcript();
    // Once the reply comes, the login goes on.
    EXPECT_TRUE(session.run("reply-release\nexpect-text 萨罗信\n")) << session.transcript();
}

TEST(ScenarioRunner, TapTakesTheIconButtonNamedByTheTextAndExpectViewLooksForIdentifiers) {
    Session session;
    auto screen = session.launchOnEmptyScreen();
    auto panel = std::make_shared<platform::ui::View>(Rect(0, 300, 320, 200));
    panel->setAccessibilityIdentifier("morePanel");
    auto icon = std::make_shared<platform::ui::Button>(Rect(20, 20, 60, 60));
    icon->setAccessibilityLabel("图片");
    icon->setAccessibilityIdentifier("photoIcon");
    int taps = 0;
    icon->addAction([&](platform::ui::Control&) { ++taps; }, platform::ui::ControlEvent::TouchUpInside);
    auto caption = std::make_shared<platform::ui::Label>(Rect(20, 85, 60, 20));
    caption->setText("图片");
    panel->addSubview(icon);
    panel->addSubview(caption);
    auto picture = std::make_shared<platform::ui::ImageView>(Rect(100, 20, 60, 60));
    picture->setImage(platform::ui::Image::named("chatListCellHead"));
    picture->setAccessibilityIdentifier("pictureView");
    auto empty = std::make_shared<platform::ui::ImageView>(Rect(180, 20, 60, 60));
    empty->setAccessibilityIdentifier("emptyView");
    platform::media::Bitmap red{2, 2, std::vector<std::uint8_t>(16, 0)};
    for (std::size_t i = 0; i < red.rgba.size(); i += 4) red.rgba[i] = red.rgba[i + 3] = 255;
    auto loaded = std::make_shared<platform::ui::ImageView>(Rect(250, 20, 60, 60));
    loaded->setImage(platform::ui::Image::fromBitmap(red, 1, platform::ui::Image::Orientation::Up, "http://x/red.png"));
    loaded->setAccessibilityIdentifier("loadedView");
    panel->addSubview(picture);
    panel->addSubview(empty);
    panel->addSubview(loaded);
    screen->view()->addSubview(panel);

    EXPECT_TRUE(session.run("tap 图片\n")) << session.transcript();
    EXPECT_EQ(taps, 1);
    struct Case {
        const char* command;
        bool held;
    };
    const Case cases[] = {
        {"expect-view photoIcon", true},  {"expect-view Button", true},  {"expect-no-view photoIcon", false},
        {"expect-view cameraIcon", false}, {"expect-no-view cameraIcon", true}, {"expect-view", false},
        {"expect-image pictureView", true}, {"expect-image pictureView chatListCellHead", true},
        {"expect-image pictureView callBg", false}, {"expect-image emptyView", false},
        {"expect-image photoIcon", false}, {"expect-overlap photoIcon Button", true},
        {"expect-overlap photoIcon pictureView", false}, {"expect-unlike pictureView pictureView", false},
        {"expect-unlike pictureView emptyView", false}, {"expect-no-overlap photoIcon pictureView", true},
        {"expect-no-overlap ImageView Button", false},
        {"expect-image loadedView red.png", true}, {"expect-no-colour loadedView #FF0000", false},
        {"expect-no-colour loadedView #F80808", false}, {"expect-no-colour loadedView #F00000", true},
        {"expect-no-colour loadedView #00FF00", true}, {"expect-no-colour loadedView red", false},
        {"expect-no-colour emptyView #FF0000", false},
        // A text whole, in the view or inside it.
        {"expect-text-in morePanel 图片", true}, {"expect-text-in morePanel 图", false},
        {"expect-text-in photoIcon 图片", false}, {"expect-text-in Label 图片", true},
        // On screen the icon lies inside its panel, not the panel inside the icon.
        {"expect-inside photoIcon morePanel", true}, {"expect-inside morePanel photoIcon", false},
        {"expect-inside photoIcon cameraIcon", false}, {"expect-inside photoIcon", false},
        // A tap at a point of a view: on the bare panel, not on a view that is not there, not
        // without its point.
        {"tap-in morePanel 200 150", true}, {"tap-in cameraIcon 1 1", false}, {"tap-in morePanel 200", false},
    };
    for (const auto& c : cases) EXPECT_EQ(session.run(std::string(c.command) + "\n"), c.held) << c.command;
    EXPECT_EQ(taps, 1);
    // The point within the panel where the icon lies reaches the icon.
    EXPECT_TRUE(session.run("tap-in morePanel 50 50\n")) << session.transcript();
    EXPECT_EQ(taps, 2);
    icon->setHidden(true);
    EXPECT_TRUE(session.run("expect-no-view photoIcon\n")) << session.transcript();
}

// Another account's device sends pictures, voices and places, and calls: what it sent arrives in
// the client's conversation, and the call rings on the client's screen.
TEST(ScenarioRunner, AnotherAccountSendsEveryKindOfMessageAndCalls) {
    Session session;
    ASSERT_TRUE(platform::media::writeWavFile(session.folder() / "voice.wav", tone(0.3, 2.4)));
    const platform::media::Bitmap grey{1, 1, {90, 90, 90, 255}};
    std::ofstream(session.folder() / "grey.png", std::ios::binary) << *platform::media::encodePng(grey);
    std::ofstream(session.folder() / "notes.txt") << "neither a picture nor a recording";
    session.logIn();

    const StepCase cases[] = {
        {"im send-image 100002 100200 grey.png {\"userNickName\":\"果园老王\"}", true, "ok"},
        {"im send-voice 100002 100200 voice.wav", true, "ok"},
        {"im send-location 100002 100200 39.98 116.31 北京市海淀区", true, "ok"},
        {"im send-image 100002 100200 notes.txt", false, "FAIL"},
        {"im send-voice 100002 100200 notes.txt", false, "FAIL"},
        {"im send-voice 100002 100200 gone.wav", false, "FAIL"},
        {"im send-location 100002 100200 north 116.31 北京市", false, "LATITUDE LONGITUDE ADDRESS"},
        {"im send-location 100002 100200 39.98 116.31", false, "LATITUDE LONGITUDE ADDRESS"},
        {"im send-image 100002 100200", false, "im send-image FROM TO FILE"},
        {"im send-voice 100009 100200 voice.wav", false, "cannot log 100009 in"},
        {"im expect-no 100002 text", true, "ok"},
        {"im expect-no 100200 image", false, "from 100002: [image]"},
    };
    expectSteps(session, cases);
    auto conversation = platform::im::ImClient::shared().chatManager().conversationForChatter("100002", false);
    ASSERT_TRUE(conversation);
    const auto messages = conversation->loadNumbersOfMessages(10, std::numeric_limits<std::int64_t>::max());
    std::vector<platform::im::ImBodyType> kinds;
    for (const auto& m : messages) kinds.push_back(m->firstBody()->messageBodyType());
    using platform::im::ImBodyType;
    EXPECT_EQ(kinds, (std::vector<ImBodyType>{ImBodyType::Image, ImBodyType::Voice, ImBodyType::Location}));
    EXPECT_EQ(messages[0]->ext().value("userNickName", ""), "果园老王");
    // The voice lasts as long as the file, in whole seconds.
    EXPECT_EQ(messages[1]->firstBody()->duration(), 2);
    EXPECT_EQ(messages[2]->firstBody()->address(), "北京市海淀区");

    EXPECT_TRUE(session.run("im call 100002 100200\nexpect-text 接听\n")) << session.transcript();
    EXPECT_FALSE(session.run("im call 100002\n"));
}

namespace {

// A list of rows, each with a button in its middle, that notes where its content was when the
// finger lifted and how far past its edges it went.
class ListScreen : public platform::ui::ViewController,
                   public platform::ui::TableViewDataSource,
                   public platform::ui::TableViewDelegate {
public:
    explicit ListScreen(int rows) : rows_(rows) {}

    void viewDidLoad() override {
        table = std::make_shared<platform::ui::TableView>(view()->bounds());
        table->setAccessibilityIdentifier("list");
        table->setDataSource(this);
        table->setDelegate(this);
        view()->addSubview(table);
    }
    int tableViewNumberOfRowsInSection(platform::ui::TableView&, int) override { return rows_; }
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView&,
                                                                               const platform::ui::IndexPath&) override {
        auto cell = std::make_shared<platform::ui::TableViewCell>();
        auto button = std::make_shared<platform::ui::Button>(Rect(110, 4, 100, 36));
        button->addAction([this](platform::ui::Control&) { ++buttonTaps; }, platform::ui::ControlEvent::TouchUpInside);
        cell->contentView()->addSubview(button);
        return cell;
    }
    void scrollViewDidScroll(platform::ui::ScrollView& list) override {
        least = std::min(least, list.contentOffset().y);
        most = std::max(most, list.contentOffset().y);
    }
    void scrollViewDidEndDragging(platform::ui::ScrollView& list, bool) override {
        liftedAt.push_back(list.contentOffset().y);
    }

    std::shared_ptr<platform::ui::TableView> table;
    double least = 0;
    double most = 0;
    std::vector<double> liftedAt;
    int buttonTaps = 0;

private:
    int rows_;
};

}  // namespace

TEST(ScenarioRunner, SwipingAListUpOrDownPullsItPastItsEnd) {
    struct Case {
        const char* name;
        int rows;
        double startAt;
        const char* swipe;
        double liftedAt;   // the content offset when the finger lifted
    };
    // 30 rows of 44 points in a 568-point list: the end is at 1320 - 568 = 752.
    const Case cases[] = {
        {"down at the top", 30, 0, "down", -120},
        {"down from the middle", 30, 300, "down", -120},
        {"up from the top", 30, 0, "up", 752 + 120},
        {"up at the end", 30, 752, "up", 752 + 120},
        {"up on a short list", 3, 0, "up", 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session session;
        session.launch();
        auto screen = std::make_shared<ListScreen>(c.rows);
        session.show(screen);
        screen->table->setContentOffset({0, c.startAt});
        EXPECT_TRUE(session.run(std::string("swipe list ") + c.swipe + "\nadvance 1\n")) << session.transcript();
        // One stroke however far the edge: the list follows the finger after the row it began
        // on has been carried out and its cell reused.
        ASSERT_EQ(screen->liftedAt.size(), 1u);
        EXPECT_EQ(screen->liftedAt.back(), c.liftedAt);
        const double end = std::max(0.0, c.rows * 44.0 - 568);
        EXPECT_EQ(c.liftedAt < 0 ? screen->least : screen->most, c.liftedAt);
        // It bounced back to its edge, and no row's button took the finger.
        EXPECT_EQ(screen->table->contentOffset().y, c.liftedAt < 0 ? 0 : end);
        EXPECT_EQ(screen->buttonTaps, 0);
    }
}

#endif
