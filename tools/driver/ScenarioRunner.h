#pragma once

#include "tools/driver/ClientHost.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/testing/FixtureServer.h"
#include "platform/testing/ResourceLimit.h"
#include "platform/testing/UiDriver.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <ostream>
#include <string>
#include <sys/resource.h>
#include <string_view>
#include <vector>

namespace platform::im {
class ImClient;
class ImMessage;
class ImMessageBody;
}

namespace driver {

// Runs a scenario on the headless client: one command a line ("#" starts a comment), each
// echoed to the transcript with its outcome. The client runs on a virtual clock in a fresh
// home, against the embedded sandbox; "launch" starts it, and everything before sets the
// stage (screen, clock, time zone, stored values, scripted replies, IM accounts, the
// microphone's sound, the photo library, which starts empty). Each action is followed by 0.4 s
// on the clock, the time a person takes, so transitions end; "advance" moves it further. The
// run stops at the first step that fails. Main thread; one runner at a time in a process.
//
// The commands are the table `commands()` (ScenarioRunner.cpp): each entry names the command,
// the shape of its arguments, what kind of step it is, its help and what it does. The parser
// reads the arguments by the shape, the dispatcher runs the handler, and `reference()` writes
// the table out as the README shows it (`tessaro-driver --help` prints it).
class ScenarioRunner {
public:
    // The arguments of one command line, read by the command's shape. A shape is a list of
    // words: a placeholder in capitals (`ID`, `SECONDS`) takes one word; `TEXT`, `TITLE`, `NAME`,
    // `FILE` and `ADDRESS` take the rest of the line, double quotes keeping outer blanks, and
    // `JSON`, `ISO-8601` and `ZONE` the rest as written; `FIELD=VALUE...` takes every word left;
    // lowercase words are the words allowed there (`left|right|up|down`); `[...]` may be left
    // out. Placeholders after the one that takes the rest are read from the end of the line (an
    // optional `[JSON]` is the object that closes it).
    class Arguments {
    public:
        // The value given for a placeholder, or the word given where lowercase words stand
        // (under the shape's own spelling: "left|right|up|down"); empty when left out.
        const std::string& operator[](std::string_view name) const;
        bool has(std::string_view name) const { return values_.count(name) != 0; }
        // The words of a repeated placeholder.
        const std::vector<std::string>& words() const { return words_; }
        // Reads `rest` by `shape`; nullopt when it does not fit.
        static std::optional<Arguments> read(std::string_view shape, const std::string& rest);

    private:
        std::map<std::string, std::string, std::less<>> values_;
        std::vector<std::string> words_;
    };

    // One command of the scenario language.
    struct Command {
        enum class Kind {
            Stage,   // sets the stage or the world outside; at any time
            Action,  // what a person does: needs the client ("launch" starts it), begins what
                     // "since the last action" counts from, and is followed by the action's time
            Screen,  // reads the screen; needs the client
            Check,   // reads what was stored, sent or played; at any time
        };
        std::string_view name;    // one word, or two for a family ("im send", "defaults set")
        std::string_view shape;   // the arguments, as Arguments reads them
        Kind kind;
        std::string help;         // what it does, a sentence of the reference
        bool (*run)(ScenarioRunner&, const Arguments&, std::string& detail);
    };
    static const std::vector<Command>& commands();
    // The scenario language as the README shows it: how lines are read, then a table of the
    // commands (Markdown).
    static std::string reference();

    // `baseDir` resolves relative file paths (snapshots, sound and pictures). The client's log
    // lines go to the console with `echoLog`; either way "expect-no-log" reads them.
    ScenarioRunner(std::ostream& transcript, std::filesystem::path baseDir, bool echoLog = true);
    ~ScenarioRunner();
    ScenarioRunner(const ScenarioRunner&) = delete;
    ScenarioRunner& operator=(const ScenarioRunner&) = delete;

    // Sweeps every screen the run shows (ScreenSweep) after each action; in the screen mode given
    // in pixels instead of the scenario's own, with no snapshots, when one is given. Each finding
    // is written to the transcript once, and the run goes on to its end and fails there. Before
    // run().
    void sweepEveryScreen(std::optional<std::pair<int, int>> screenPixels = std::nullopt);

    // False when the client could not be set up (the reason is in the transcript).
    bool ready() const { return ready_; }
    // Runs the lines; true when every step held.
    bool run(const std::string& scenario);
    bool runFile(const std::filesystem::path& file);

    int stepsRun() const { return steps_; }
    // With sweepEveryScreen(): the screens swept so far, by class, under the screen mode in
    // pixels they were swept in ("640x1136").
    const std::map<std::string, std::set<std::string>>& sweptByMode() const { return sweptByMode_; }
    platform::RunLoop& loop() { return loop_; }
    platform::testing::UiDriver& ui() { return ui_; }
    ClientHost& host() { return host_; }

private:
    bool execute(const std::string& line, std::string& detail);
    // The one rule of what a person sees (UiDriver's): some visible text contains `text`.
    bool visibleContains(const std::string& text) const;
    // The visible texts, for a failure's detail.
    std::string visibleTextsDetail() const;
    void settle();
    // settle(), the time an action takes, settle() again.
    void act();
    // Moves the clock `seconds` on, each reply to a request started on the way awaited before
    // the clock passes the instant it went out at; then settle().
    void advanceClock(double seconds);
    // Writes the sweep's findings not written before; true when there were none.
    bool reportSweep(std::string& detail);
    // The client killed and launched again on its data folder (the "restart" command).
    void restartClient();
    std::string substitute(const std::string& text) const;
    platform::ui::View* findTarget(const std::string& id) const;
    // The visible control whose accessibility label is exactly `label` (an icon button's name).
    platform::ui::View* labelledControl(const std::string& label) const;
    // The view showing exactly TEXT, else one showing a text that contains it.
    platform::ui::View* showing(const std::string& text) const;
    std::filesystem::path inScenarioFolder(const std::filesystem::path& path) const;
    // The requests of that operation, in the order received, from the `from`th request on.
    std::vector<platform::testing::FixtureRequest> requestsOf(const std::string& script, const std::string& mod,
                                                              std::size_t from) const;
    // Taps the picture's row in the photo picker's screen.
    bool pickPhoto(const std::string& name, std::string& detail);
    // "im expect TO KIND [TEXT]": the IM service routed such a message to TO (`routed`), or, for
    // "im expect-no", it routed none.
    // "expect-request" (`sent`: some request of the operation, ever, carried the fields) and
    // "expect-no-request" (none since the last action began).
    // The requests of the operation SCRIPT MOD sent since the `from`th request (all of them in
    // `all`) that carry the FIELD=VALUE words of `args`; nullopt, with `detail`, for a word that
    // is not FIELD=VALUE.
    std::optional<std::vector<platform::testing::FixtureRequest>> requestsCarrying(
        const Arguments& args, std::size_t from, std::vector<platform::testing::FixtureRequest>& all,
        std::string& detail) const;
    bool expectRequest(const Arguments& args, bool sent, std::string& detail) const;
    bool expectRequestCount(const Arguments& args, std::size_t count, std::string& detail) const;
    bool expectImMessage(const Arguments& args, bool routed, std::string& detail) const;
    bool expectImExt(const Arguments& args, bool routed, std::string& detail) const;
    // Logs a device of another account in (a sandbox member, or one made with "im account");
    // null when the account or its password is unknown or the login fails.
    std::shared_ptr<platform::im::ImClient> loginDevice(const std::string& id, const std::string& folder);
    // The system's own screens the client's requests show, as the window shows them: the share
    // sheet and the photo picker.
    void showSystemScreens();
    // Launches the client through its wiring; its exit (Application::exit) is told, not done.
    void launchClient();
    // "disk full" / "disk room", "another-client on" / "another-client off".
    void setDiskFull(bool full);
    bool setAnotherClient(bool on, std::string& detail);
    // Sends the body from FROM's device (logged in on first use) to TO, with the extension object
    // given as JSON, if any.
    bool sendFrom(const Arguments& args, std::shared_ptr<platform::im::ImMessageBody> body, std::string& detail);
    // Waits until a message sent to TO has reached its device (see the definition).
    void awaitDelivery(const std::string& to, const std::shared_ptr<platform::im::ImMessage>& sent);

    std::ostream& out_;
    std::filesystem::path baseDir_;
    std::filesystem::path home_;
    std::string previousHome_;
    bool hadHome_ = false;
    platform::VirtualClock clock_;
    platform::RunLoop loop_{clock_};
    platform::MainLoopScope scope_{loop_};
    platform::testing::UiDriver ui_{loop_};
    ClientHost host_;
    bool ready_ = false;
    bool launched_ = false;
    int steps_ = 0;
    // With sweepEveryScreen(): the screen mode it sweeps in, if not the scenarios', and the
    // findings reported so far.
    bool sweeping_ = false;
    std::optional<std::pair<int, int>> sweepMode_;
    std::set<std::string> sweepFindings_;
    // The screens swept, by class (written at the end of the run), and by screen mode.
    std::set<std::string> sweptScreens_;
    std::map<std::string, std::set<std::string>> sweptByMode_;
    // How many requests the sandbox had received when the last action began.
    std::size_t requestMark_ = 0;
    // The other device of "im login-elsewhere", by account: one phone, whose app starts anew on its
    // own data folder at each login there (the app before it gone, its message store closed).
    std::map<std::string, std::shared_ptr<platform::im::ImClient>> otherDevices_;
    // Other accounts' devices, logged in to the sandbox's IM service for "im send", and the
    // passwords of accounts the scenario made.
    std::map<std::string, std::shared_ptr<platform::im::ImClient>> imDevices_;
    std::map<std::string, std::string> imPasswords_;
    // "im clock": how far the clock of another account's phone runs from the scenario's clock.
    std::map<std::string, platform::Duration> imClocks_;
    // "im copy-session": what the client kept then to log in to the IM service.
    struct ImSessionCopy {
        std::string username;
        std::string token;
        std::string password;
    };
    std::optional<ImSessionCopy> imSessionCopy_;
    // "disk full": the file size limit before it (put back by "disk room" and at the end).
    std::optional<rlimit> diskRoom_;
    // "another-client on": this runner's own lock on the data folder, as another client's.
    int otherClientLock_ = -1;
    // "file unreadable": the file the client cannot read (its path in the data folder) until
    // "file readable".
    std::string unreadablePath_;
    std::unique_ptr<platform::testing::UnreadableFile> unreadable_;
    // The console's lines since the runner began ("category: message"), for "expect-no-log";
    // they still go to the console. Written from any thread.
    struct ConsoleLines;
    std::shared_ptr<ConsoleLines> console_;

    // The desktop's input method as the "input-method" commands play it, installed in the
    // application at each launch.
    class ScenarioInputMethod;
    std::shared_ptr<ScenarioInputMethod> inputMethod_;
    // False (with the reason in `detail`) where the input method hears no key: the platform has
    // it off.
    bool inputMethodHearsKeys(std::string& detail) const;
};

}  // namespace driver
