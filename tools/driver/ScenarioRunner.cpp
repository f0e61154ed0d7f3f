/*
 * Plays a text scenario against the real client inside this process. execute() finds a line's
 * command in one table, Arguments::read() splits the rest by the command's shape, and the
 * command's function then drives the screen, the sandbox, the IM service or the virtual clock, or
 * checks them. The constructor makes a throw-away home and starts the sandbox; after an action
 * act() awaits the replies and moves the clock 0.4 s. What outlasts a step, such as a full disk, a
 * held lock, peers' devices or the request mark, lives in the runner, and the destructor undoes it
 * in a fixed order.
 */
#include "tools/driver/ScenarioRunner.h"

#include "tools/driver/ScreenSweep.h"

#include "app/AppDelegate.h"
#include "connections/TSRAgentViewController.h"
#include "connections/TSRBlockedListViewController.h"
#include "connections/TSRConnectionsViewController.h"
#include "connections/TSRLatelyVisitorTableViewController.h"
#include "connections/TSRLevelConnectionsViewController.h"
#include "connections/TSRMyFriendsTableViewController.h"
#include "friends/TSRSaroletDao.h"
#include "unreached/TSRUnreachedScreens.h"

#include "platform/foundation/Dates.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/AudioSession.h"
#include "platform/media/AudioWav.h"
#include "platform/media/Movie.h"
#include "platform/net/HttpClient.h"
#include "platform/services/ShareClient.h"
#include "platform/media/ImageCodec.h"
#include "platform/render/RenderSupport.h"
#include "platform/render/ScreenRenderer.h"
#include "platform/services/ImCallManager.h"
#include "platform/services/ImChatManager.h"
#include "platform/services/ImClient.h"
#include "platform/services/ImLocalService.h"
#include "platform/services/ImMessage.h"
#include "platform/services/ImMessageBody.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/services/PhotoLibraryPicker.h"
#include "platform/testing/ApiSupport.h"
#include "platform/testing/UiPictureOutline.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Utf16.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <fcntl.h>
#include <span>
#include <sstream>
#include <sys/file.h>
#include <unistd.h>

namespace driver {

namespace {

// The key a US keyboard types `character` with: its unshifted character, and Shift where the
// character is the key's shifted one ('A', '!').
platform::ui::Key keyTyping(char32_t character) {
    platform::ui::Key key;
    key.name = platform::ui::Key::Name::Character;
    key.character = character;
    // Trace for 'A': the loop reaches the key 'a', whose plain text differs from "A" and whose
    // shifted text is "A", so the result is 'a' with Shift.
    const std::string wanted = platform::ui::keyText(character, false, false);
    for (char32_t plain = 0x20; plain < 0x7F; ++plain) {
        // The first half passes over keys that already type the character unshifted, so a space or
        // a digit comes out without Shift. When no key fits, the character is pressed as it
        // stands.
        if (platform::ui::keyText(plain, false, false) != wanted && platform::ui::keyText(plain, true, false) == wanted) {
            key.character = plain;
            key.shift = true;
            break;
        }
    }
    return key;
}

// Whether the caret of a text input with the keyboard shows inside what the input shows (its
// line may touch the edge); else why not, in `detail`.
bool caretShows(const platform::ui::TextInput& input, std::string& detail) {
    const platform::ui::Rect caret = input.caretRect(), shown = input.visibleTextRect();
    // Across, the caret's left edge counts, the borders included. Down, its middle counts, so a
    // caret cut by less than half its height at the top or bottom still shows.
    if (caret.minX() >= shown.minX() && caret.minX() <= shown.maxX() && caret.midY() >= shown.minY() &&
        caret.midY() <= shown.maxY())
        return true;
    detail = "  the caret " + platform::ui::toString(caret) + " lies outside what shows " + platform::ui::toString(shown);
    return false;
}

// The picture a view shows: an image view's, a button's image or else its background picture.
std::shared_ptr<const platform::ui::Image> shownPicture(const platform::ui::View* view) {
    // A null view is allowed: both casts then give null and the result is null, so callers can
    // hand over a lookup that found nothing.
    if (auto* imageView = dynamic_cast<const platform::ui::ImageView*>(view)) return imageView->displayedImage();
    if (auto* button = dynamic_cast<const platform::ui::Button*>(view)) {
        // The button's image wins; the background picture is the answer when there is no image.
        if (auto image = button->currentImage()) return image;
        return button->currentBackgroundImage();
    }
    return nullptr;
}

// The text of the first label in the view a wheel draws for a row, if any.
std::optional<std::string> rowViewText(platform::ui::PickerView& picker, int row, int component) {
    // The picker must have a delegate; `pick` passes over pickers without one before it comes
    // here. The null at the end offers no view for reuse, so the wheel's own row views are left
    // alone.
    auto view = picker.delegate()->pickerViewViewForRowForComponentReusingView(picker, row, component, nullptr);
    // Searches depth first in subview order and stops at the first label met, even one whose text
    // is empty. It is a std::function because a lambda cannot call itself by name.
    std::function<std::optional<std::string>(platform::ui::View&)> find = [&](platform::ui::View& v) -> std::optional<std::string> {
        if (auto* label = dynamic_cast<platform::ui::Label*>(&v)) return label->text();
        for (const auto& child : v.subviews()) {
            if (auto text = find(*child)) return text;
        }
        return std::nullopt;
    };
    return view ? find(*view) : std::nullopt;
}

// What a person's action takes on the clock: long enough for a screen transition (0.35 s) or
// a HUD's fade to end.
constexpr double kActionSeconds = 0.4;
// How long settle() waits, in real time, for a reply that does not come.
constexpr auto kReplyWaitLimit = platform::testing::kWaitLimit;
// How long `im send` waits, in real time, for the device it sends to to take the message.
constexpr auto kDeliveryWaitLimit = std::chrono::seconds(5);

// The connection lists "open" knows, as the me tab (the block list: the orchard) opens them.
constexpr const char* kConnectionsLists[] = {"address-book", "level1",   "level10", "friends", "fans",
                                             "following",    "visitors", "blocked", "agents"};

// "`a`, `b`, `c`": names as the reference shows them.
std::string listOf(std::span<const char* const> names) {
    std::string out;
    // The separator goes before a name once something is written: {"a", "b"} gives "`a`, `b`", and
    // an empty list gives an empty text.
    for (const char* name : names) out += (out.empty() ? "`" : ", `") + std::string(name) + "`";
    return out;
}

// A connection list as the me tab opens it (the block list: the orchard; the agents: the me tab's
// ten-year VIP page); null for another name.
std::shared_ptr<platform::ui::ViewController> connectionsList(const std::string& name) {
    // These screens load their own content. The three relation lists further down share one class
    // and are told apart by title, action and the relation number.
    if (name == "address-book") return std::make_shared<TSRConnectionsViewController>();
    if (name == "level1") return std::make_shared<TSRLevel1ConnectionsViewController>();
    if (name == "level10") return std::make_shared<TSRLevel10ConnectionsViewController>();
    if (name == "visitors") return std::make_shared<TSRLatelyVisitorTableViewController>();
    if (name == "blocked") return std::make_shared<TSRBlockedListViewController>();
    if (name == "agents") return std::make_shared<TSRAgentViewController>();
    struct Relation {
        const char* name;
        const char* title;
        const char* relationType;
        const char* action;
    };
    for (const Relation& r : {Relation{"friends", "好友", "1", "取消关注"}, Relation{"fans", "粉丝", "3", "关注他"},
                              Relation{"following", "关注", "2", "取消关注"}}) {
        if (name != r.name) continue;
        auto list = std::make_shared<TSRMyFriendsTableViewController>();
        list->setTitle(r.title);
        list->setAttentionTitle(r.action);
        // The rows are read from the stored friends as the screen is made, before it is pushed, so
        // a scenario has to have the friends stored by then.
        list->setUserArr(TSRSaroletDao::getAllFriendsWithRelationType(std::string(r.relationType)));
        return list;
    }
    return nullptr;
}
// How long another account's call rings before it gives up, as the client's own calls do.
constexpr int kPeerCallTimeoutSeconds = 50;

std::string trim(const std::string& s) {
    // "\r" counts as a blank, so a scenario saved with CRLF line ends reads the same.
    const auto a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    const auto b = s.find_last_not_of(" \t\r");
    // For "  tap x\r", a is 2 and b is 6, so 5 characters are kept: "tap x".
    return s.substr(a, b - a + 1);
}

// The first word of `s` and the rest, trimmed.
std::pair<std::string, std::string> splitWord(const std::string& s) {
    const std::string t = trim(s);
    // Cuts at the first blank and trims what follows, leaving inner blanks alone: "a  b  c" gives
    // "a" and "b  c". One word gives an empty rest, and an empty text gives two empty parts.
    const auto space = t.find_first_of(" \t");
    if (space == std::string::npos) return {t, {}};
    return {t.substr(0, space), trim(t.substr(space))};
}

// A TEXT argument: the rest of the line, or what stands between double quotes.
std::string textArgument(const std::string& s) {
    const std::string t = trim(s);
    // The length check keeps a lone quote mark from counting as both the opening and the closing
    // one. Blanks inside the quotes survive, which is how a scenario writes a text with outer
    // blanks.
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"') return t.substr(1, t.size() - 2);
    return t;
}

// The last word of `s` and what stands before it, trimmed.
std::pair<std::string, std::string> splitLastWord(const std::string& s) {
    const std::string t = trim(s);
    const auto space = t.find_last_of(" \t");
    // A single word counts as the last word, with nothing before it. Arguments::read() relies on
    // this when the line runs out of words from the end.
    if (space == std::string::npos) return {{}, t};
    return {trim(t.substr(0, space)), t.substr(space + 1)};
}

// A number not below zero (seconds, points).
std::optional<double> parseNonNegative(const std::string& s) {
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(s.c_str(), &end);
    // The whole text must be a number: "3s" stops at the 's' and is refused. The negated
    // comparison also refuses NaN, which a plain "value < 0" would let through.
    if (*end != '\0' || !(value >= 0)) return std::nullopt;
    return value;
}

// A clock's offset in seconds, either way (`600`, `-86400`).
std::optional<platform::Duration> parseClockOffset(const std::string& s) {
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    const double seconds = std::strtod(s.c_str(), &end);
    // Infinity and NaN cannot be turned into a duration, so they are refused here; a negative
    // offset is fine.
    if (*end != '\0' || !std::isfinite(seconds)) return std::nullopt;
    return std::chrono::duration_cast<platform::Duration>(std::chrono::duration<double>(seconds));
}

// A colour written #RRGGBB, as 0xRRGGBB.
std::optional<std::uint32_t> parseHexColour(const std::string& s) {
    // With the length and the digits checked first, std::stoul below can neither throw nor accept
    // a sign or a blank. "#F57711" gives 0xF57711.
    if (s.size() != 7 || s[0] != '#' || s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
        return std::nullopt;
    return static_cast<std::uint32_t>(std::stoul(s.substr(1), nullptr, 16));
}

// FIELD=VALUE words; nullopt (with the offending word in `bad`) when one has no "=".
std::optional<std::vector<std::pair<std::string, std::string>>> parseFieldWords(const std::vector<std::string>& words,
                                                                                std::string& bad) {
    std::vector<std::pair<std::string, std::string>> fields;
    for (const auto& w : words) {
        // Splits at the first "=", so a value may hold more of them: "a=b=c" gives "a" and "b=c".
        // "a=" is a field with an empty value.
        const auto eq = w.find('=');
        // The comma operator stores the reason and then gives the result. The commands below use
        // the same form, `return d = "...", false`, to fail with a message in one statement.
        if (eq == std::string::npos) return bad = w, std::nullopt;
        fields.emplace_back(w.substr(0, eq), w.substr(eq + 1));
    }
    return fields;
}

// The kinds of message "im expect" knows, by their names in scenarios.
std::optional<platform::im::ImBodyType> messageKind(const std::string& name) {
    using platform::im::ImBodyType;
    // A name outside these four gives nullopt, which expectImMessage() turns into a failed step,
    // so a misspelt kind cannot pass as "no such message".
    if (name == "text") return ImBodyType::Text;
    if (name == "image") return ImBodyType::Image;
    if (name == "voice") return ImBodyType::Voice;
    if (name == "location") return ImBodyType::Location;
    return std::nullopt;
}

// A view as a failure names it: its class, identifier and what it shows.
std::string describeView(const platform::ui::View& view) {
    std::string d = view.className();
    // The "#" part is left out when the view has no identifier; the texts follow in brackets, one
    // pair for each.
    if (!view.accessibilityIdentifier().empty()) d += "#" + view.accessibilityIdentifier();
    for (const auto& text : view.visibleTexts()) d += " [" + text + "]";
    return d;
}

// "text 你好", "image", "voice", "location 北京": a body as the transcript shows it.
std::string describeBody(const platform::im::ImMessageBody& body) {
    using platform::im::ImBodyType;
    switch (body.messageBodyType()) {
    case ImBodyType::Text: return "text " + body.text();
    case ImBodyType::Image: return "image";
    case ImBodyType::Voice: return "voice";
    case ImBodyType::Location: return "location " + body.address();
    // Covers the kinds a scenario has no name for, such as the videos that `im send-video` sends.
    default: return "kind " + std::to_string(body.typeNumber());
    }
}

// The bodies of a message as it travelled; a damaged one reads as none.
std::vector<std::shared_ptr<platform::im::ImMessageBody>> envelopeBodies(const platform::im::ImEnvelope& envelope) {
    std::vector<std::shared_ptr<platform::im::ImMessageBody>> bodies;
    // Parsed without exceptions: damaged text gives a discarded value, which is no array and so
    // reads as no bodies.
    const auto list = nlohmann::json::parse(envelope.bodies, nullptr, false);
    if (!list.is_array()) return bodies;
    for (const auto& j : list) {
        // A body that cannot be read is passed over and the others of the same message are kept.
        if (auto body = platform::im::ImMessageBody::fromJson(j)) bodies.push_back(std::move(*body));
    }
    return bodies;
}

std::optional<platform::SystemTime> parseIso(const std::string& text) {
    // The forms are tried in this order and the first that reads the text wins. Those with XXX
    // carry an offset such as +08:00; the last takes a bare day.
    for (const char* pattern : {"yyyy-MM-dd'T'HH:mm:ssXXX", "yyyy-MM-dd'T'HH:mm:ss.SSSXXX", "yyyy-MM-dd'T'HH:mm:ss",
                                "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd"}) {
        if (auto t = platform::DateFormatter::parse(text, pattern)) return t;
    }
    return std::nullopt;
}

std::filesystem::path makeHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tessaro-driver-XXXXXX").string();
    // mkdtemp() writes the chosen name over the X's, which is why the pattern is a writable
    // string. Each run gets a folder of its own, and an empty path tells the constructor that none
    // could be made.
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

}  // namespace

// Shared by the runner and the log sink. The mutex is needed because lines can be written from
// other threads while a step reads them.
struct ScenarioRunner::ConsoleLines {
    std::mutex mutex;
    std::vector<std::string> lines;
};

// The desktop's input method as a scenario plays it: an engine (a pinyin one) whose composition
// the scenario names. It hears keys while the platform has it on; turned off, or told to start
// afresh, it drops what it was composing, as the window makes the real one do. Its keys are a
// pinyin engine's: a letter composes; the space commits what it composes and a digit picks a
// candidate (what it composes stands for the one picked), both then composing nothing; with
// nothing composed, every key but a letter is passed on, to be typed as pressed.
class ScenarioRunner::ScenarioInputMethod final : public platform::ui::InputMethod {
public:
    void setActive(bool active) override {
        active_ = active;
        // What was composed is dropped without being committed, so nothing is typed when the
        // keyboard moves to a secure field.
        if (!active) composing_.clear();
    }
    void reset() override { composing_.clear(); }
    bool processKey(const platform::ui::Key& key) override {
        using Name = platform::ui::Key::Name;
        // The result says whether the engine took the key; false hands it on to be typed as
        // pressed. Key releases, named keys and shortcuts are passed on here.
        if (!key.pressed || key.name != Name::Character || key.control || key.alt || key.super) return false;
        const char32_t c = key.character;
        // A plain letter extends the composition, and the whole of it is shown again as marked
        // text with the caret at its end, counted in UTF-16 units.
        if (c >= U'a' && c <= U'z' && !key.shift && !key.capsLock) {
            composing_ += static_cast<char>(c);
            platform::ui::Application::shared().setMarkedText(composing_, platform::ui::utf16Length(composing_));
            return true;
        }
        // With nothing composed a space or a digit is passed on. With "ni" composed, "1" commits
        // "ni" and is taken, so the digit itself is not typed; "0" picks nothing and is passed on.
        if (composing_.empty() || key.shift || !(c == U' ' || (c >= U'1' && c <= U'9'))) return false;
        commit(composing_);
        return true;
    }
    // What it commits takes the composition's place: the text, then the empty composition, as
    // the window brings them.
    void commit(std::string text) {
        // Clearing first is possible because `text` is a copy: processKey() passes composing_
        // itself, and a reference would be emptied here before it is inserted.
        composing_.clear();
        auto& app = platform::ui::Application::shared();
        app.insertText(text);
        app.setMarkedText("", 0);
    }

    // Set by the platform through setActive(); inputMethodHearsKeys() and `expect-input-method`
    // read it.
    bool active_ = false;
    // What the engine has composed so far. `input-method compose` writes it directly, so it may
    // hold characters no key types here, such as 你.
    std::string composing_;
};

bool ScenarioRunner::inputMethodHearsKeys(std::string& detail) const {
    if (inputMethod_->active_) return true;
    // The first responder is looked at just to word the failure: an input that keeps the method
    // off, or no input at all.
    auto* input = dynamic_cast<platform::ui::TextInput*>(platform::ui::Application::shared().firstResponder());
    detail = input ? "  the input method is off: the input with the keyboard is secure or a pad (its keys are typed as "
                     "pressed)"
                   : "  the input method is off: no text field or text view has the keyboard";
    return false;
}

ScenarioRunner::ScenarioRunner(std::ostream& transcript, std::filesystem::path baseDir, bool echoLog)
    : out_(transcript), baseDir_(std::move(baseDir)), console_(std::make_shared<ConsoleLines>()) {
    // What the client writes to the console is kept for "expect-no-log" (and still printed).
    platform::Log::setSink([console = console_, echoLog](std::string_view category, std::string_view message) {
        if (echoLog)
            std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(category.size()), category.data(),
                         static_cast<int>(message.size()), message.data());
        // Taken after the line is printed, so the lock covers the list alone. Lines are kept as
        // "category: message", and `expect-no-log` searches both parts.
        std::lock_guard lock(console->mutex);
        console->lines.push_back(std::string(category) + ": " + std::string(message));
    });
    // The value found is kept for the destructor to put back; hadHome_ tells an unset variable
    // from one set to an empty text.
    if (const char* h = std::getenv("TESSARO_HOME")) {
        hadHome_ = true;
        previousHome_ = h;
    }
    // The client's secrets go to the owner-only store of the scenario's home, never into the
    // keyring of the machine running it.
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    home_ = makeHome();
    if (home_.empty()) {
        out_ << "cannot make a home folder\n";
        return;
    }
    // Set before the reset, so that whatever is made anew from here on finds its files in the
    // scenario's home rather than in the caller's.
    setenv("TESSARO_HOME", home_.c_str(), 1);
    platform::ProcessState::resetAll();
    platform::render::installRenderSupport();
    showSystemScreens();
    // The sandbox first: it makes the home private before anything is written under it.
    if (auto started = host_.startSandbox(home_ / "sandbox"); !started) {
        out_ << "cannot start the sandbox: " << started.error().message << "\n";
        return;
    }
    // The device's own photo library, empty until "photos add", never a folder of this machine.
    platform::settings::set("photos.folder", (home_ / "Photos").string());
    // The folder has to exist for the library to be an empty one. A failure here, as above, is
    // written to the transcript and leaves ready_ false.
    if (auto made = platform::files::createDirectories(home_ / "Photos"); !made) {
        out_ << "cannot make the photo library: " << made.error().message << "\n";
        return;
    }
    // Reached when the home, the sandbox and the photo folder are all there. The constructor
    // reports no failure to its caller; run() gives false while this is unset.
    ready_ = true;
}

void ScenarioRunner::restartClient() {
    // What belongs to the machine rather than to the process: the screen, the device's time
    // zone, the microphone's sound. The sandbox and the settings that point at it are set again.
    const auto& screen = platform::ui::Screen::main();
    // Copied out as values, because the reset further down replaces the objects they are read
    // from.
    const auto points = screen.bounds().size;
    const double scale = screen.scale();
    const auto mode = screen.currentModeSize();
    const std::string zone = platform::dates::deviceTimeZone();
    auto& audio = platform::media::AudioSession::shared();
    const auto backend = audio.backend();
    const auto input = audio.fileInput();

    // A killed process writes nothing more: its IM client goes first, so that what the screens do
    // as they are taken down (a chat marking its messages read as it goes) reaches no store.
    platform::im::ImClient::resetShared();
    host_.dropClient();
    // Whatever the client posted to the loop goes with it. The loop and its clock belong to the
    // runner and carry on, so the restarted client wakes at the time the old one was killed.
    platform::ProcessState::resetAllOn(loop_);

    platform::render::installRenderSupport();
    showSystemScreens();
    // The shared objects are asked for again here instead of through the references taken above,
    // which belong to the time before the reset.
    platform::ui::Screen::main().setMode(points, scale, mode);
    (void)platform::dates::setDeviceTimeZone(zone);
    platform::media::AudioSession::shared().setBackend(backend);
    platform::media::AudioSession::shared().setFileInput(input);
    // The sandbox kept running and its state is as it was; the new client's settings are pointed
    // at it before the launch reads them.
    host_.sandbox()->configureClient();
    platform::settings::set("photos.folder", (home_ / "Photos").string());
    launchClient();
}

void ScenarioRunner::showSystemScreens() {
    // Shares show the share service's panel, and the photo pickers the photos on offer, as in the
    // window: a step taps their targets and rows as a person would.
    driver::ClientHost::showShareSheetsOnScreen();
    driver::ClientHost::showPhotoPickersOnScreen();
}

void ScenarioRunner::launchClient() {
    // The client asking to exit ends nothing here: the transcript notes the status and the
    // scenario goes on.
    platform::ui::Application::shared().setExitHandler([this](int status) { out_ << "  (exits " << status << ")\n"; });
    // Made once and kept over `restart`, since it plays a part of the desktop and not of the
    // client; the new Application is still told of it each time.
    if (!inputMethod_) inputMethod_ = std::make_shared<ScenarioInputMethod>();
    platform::ui::Application::shared().setInputMethod(inputMethod_);
    // An address the client wants opened outside is written to the transcript and goes no further.
    host_.launch({[this](const std::string& url) { out_ << "  (opens " << url << ")\n"; }});
}

void ScenarioRunner::setDiskFull(bool full) {
    // diskRoom_ holds the limit from before and also marks the disk as full. A second "full"
    // therefore changes nothing, where saving again would store the limit of 0 and lose the real
    // one.
    if (full && !diskRoom_) {
        rlimit room{};
        ::getrlimit(RLIMIT_FSIZE, &room);
        diskRoom_ = room;
        // Every write to a file fails as on a disk with no room left (EFBIG, not a signal).
        std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit goes to 0. The hard limit stays, so the process may raise the soft
        // one again without special rights. The limit holds for the whole process, and so for the
        // client and the sandbox alike.
        rlimit none = room;
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &none);
    } else if (!full && diskRoom_) {
        ::setrlimit(RLIMIT_FSIZE, &*diskRoom_);
        diskRoom_.reset();
        out_.clear();   // a transcript written to a file lost what came meanwhile
    }
}

bool ScenarioRunner::setAnotherClient(bool on, std::string& detail) {
    if (!on) {
        // Closing the descriptor is what releases the lock, since no other descriptor shares it.
        if (otherClientLock_ >= 0) ::close(otherClientLock_);
        otherClientLock_ = -1;
        return true;
    }
    // Asking twice for "on" keeps the lock already held.
    if (otherClientLock_ >= 0) return true;
    // What a second process holding the folder leaves: its lock, and its id in the lock file.
    const int fd = ::open(platform::paths::homeLock().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // LOCK_NB makes the call fail at once instead of waiting. An flock lock belongs to the opened
    // file and not to the process, so this second opening of the file conflicts with the client's
    // own, just as another process would.
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (fd >= 0) ::close(fd);
        detail = "  the data folder is held already (the client is launched)";
        return false;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    // The truncation removes an older, perhaps longer, id before the new one is written. A failure
    // is tolerated: the lock is what holds the folder, the id is a note for whoever reads it.
    const bool noted = ::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) == ssize_t(pid.size());
    (void)noted;
    otherClientLock_ = fd;
    return true;
}

ScenarioRunner::~ScenarioRunner() {
    // The disk gets its room back first, because the steps after it write and delete files.
    setDiskFull(false);
    // Gives the file its mode back while the home still exists.
    unreadable_.reset();
    std::string ignored;
    (void)setAnotherClient(false, ignored);
    host_.shutDown();
    // Follows shutDown(), so that what the client logs on its way down still goes to the runner's
    // sink.
    platform::Log::resetSink();
    // Countdowns keep their screens until they run out (a minute at most): let them.
    loop_.advance(120.0);
    // The peers' devices outlast the client and the sandbox but not the reset below.
    otherDevices_.clear();
    imDevices_.clear();
    // The client goes first, then the loop runs what dropping it posted, and whatever that made
    // goes too.
    platform::ProcessState::resetAllOn(loop_);
    std::error_code ec;
    // An empty path means that no home was made, and nothing is removed. The error code keeps a
    // failed removal from throwing out of the destructor.
    if (!home_.empty()) std::filesystem::remove_all(home_, ec);
    if (hadHome_) setenv("TESSARO_HOME", previousHome_.c_str(), 1);
    else unsetenv("TESSARO_HOME");
}

// Files named in the scenario are still looked up from baseDir_, given to the constructor, not
// from this file's folder.
bool ScenarioRunner::runFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        out_ << "cannot read " << file.string() << "\n";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return run(text.str());
}

void ScenarioRunner::sweepEveryScreen(std::optional<std::pair<int, int>> screenPixels) {
    // From here on execute() sweeps the screen after each action and each clock step. Findings do
    // not stop the scenario; run() fails at its end when there were any.
    sweeping_ = true;
    sweepMode_ = screenPixels;
    // Sets the mode at once; the scenario's own `screen` steps are passed over while sweepMode_ is
    // set.
    if (screenPixels) platform::ui::Screen::main().setPixelMode(screenPixels->first, screenPixels->second);
}

bool ScenarioRunner::reportSweep(std::string& detail) {
    const auto& screen = platform::ui::Screen::main();
    // Without a mode set, the pixels are worked out from points and scale: 375 x 667 points at
    // scale 2 are filed under "750x1334".
    const auto pixels = screen.currentModeSize().value_or(
        platform::ui::Size{screen.bounds().width() * screen.scale(), screen.bounds().height() * screen.scale()});
    // Screens are noted by mode as well as overall, so the same screen can be counted once for
    // every size it was swept in.
    auto& inMode = sweptByMode_[std::to_string(std::lround(pixels.width)) + "x" + std::to_string(std::lround(pixels.height))];
    for (const auto& name : ScreenSweep::screensOnShow(ui_)) {
        sweptScreens_.insert(name);
        inMode.insert(name);
    }
    bool clean = true;
    for (const auto& finding : ScreenSweep::sweep(ui_)) {
        const std::string line = finding.describe();
        clean = false;
        // The set lets a finding into the transcript the first time it is met. One seen before
        // still makes the result false, it is just not listed again.
        if (sweepFindings_.insert(line).second) detail += (detail.empty() ? "  " : "\n  ") + line;
    }
    return clean;
}

bool ScenarioRunner::run(const std::string& scenario) {
    // The constructor has already written to the transcript what went wrong.
    if (!ready_) return false;
    std::istringstream lines(scenario);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Counts blank lines and comments too, so the number in the transcript is the line of the
        // scenario file; steps_ counts the lines that are run.
        ++number;
        const std::string t = trim(line);
        if (t.empty() || t[0] == '#') continue;
        ++steps_;
        std::string detail;
        const bool ok = execute(t, detail);
        out_ << (ok ? "ok   " : "FAIL ") << number << ": " << t << "\n";
        // A step may leave a detail although it held: `dump` and `snapshot` do. The line break is
        // added when the detail does not end in one.
        if (!detail.empty()) out_ << detail << (detail.back() == '\n' ? "" : "\n");
        // Flushed at each step, so that after a crash or a hang the transcript shows how far the
        // run came.
        out_.flush();
        if (!ok) return false;
    }
    if (sweeping_) {
        out_ << "SWEPT";
        for (const auto& screen : sweptScreens_) out_ << " " << screen;
        out_ << "\n";
    }
    // A run whose steps all held still fails when the sweep found something.
    if (sweeping_ && !sweepFindings_.empty()) {
        out_ << "SWEEP " << sweepFindings_.size() << " findings\n";
        return false;
    }
    return true;
}

// Lets the client finish what the last step started: posted work, layout and the replies of
// the sandbox (which answer on other threads), without moving the virtual clock. Waits until no
// request is in flight, never on time: however busy the machine, a slow reply is awaited. Only a
// reply that never comes ends the wait, after a minute, and the transcript says so. A request
// the sandbox holds on purpose (a tool's time-out fault) is left to the client's time-out.
void ScenarioRunner::settle() {
    ui_.settle();
    if (auto* sandbox = host_.sandbox()) {
        // The wait goes by the server's and the client's open requests, with the screen settled
        // between looks, because a handled reply may start another request.
        if (!platform::testing::settleNetwork(loop_, sandbox->server(), [this] { ui_.settle(); }, kReplyWaitLimit,
                                              platform::testing::HeldRequests::LeaveToTimeOut))
            out_ << "  (a request still waits for its reply after "
                 << std::chrono::duration_cast<std::chrono::seconds>(kReplyWaitLimit).count() << " s)\n";
    }
}

void ScenarioRunner::act() {
    // Settled before the clock moves, so replies to the action are handled at the instant it was
    // made and timers they start are counted from there.
    settle();
    advanceClock(kActionSeconds);
}

// Moves the clock as the client lives it: the timers due on the way fire in their order, and a
// request one of them starts (a check's reading, a retry, a reload) is answered and handled
// before the clock passes that instant, as settle() awaits it: the sandbox answers in no time of
// the clock, however busy the machine, so what a step sees never depends on how soon a reply came
// in real time. A request the sandbox holds on purpose is left to the client's time-out.
void ScenarioRunner::advanceClock(double seconds) {
    // Fixed at the start, so whatever fires on the way does not lengthen the step.
    const platform::TimePoint target = loop_.now() + platform::seconds(seconds);
    auto* sandbox = host_.sandbox();
    // Say the clock is at 10 and moves by 5, with a timer due at 12. It goes to 12, the timer
    // sends a request, the next round awaits the reply, and a timer that reply sets for 13 still
    // fires in its turn before the clock reaches 15.
    for (;;) {
        if (sandbox && !platform::testing::networkIsIdle(sandbox->server(), platform::testing::HeldRequests::LeaveToTimeOut))
            settle();
        platform::TimePoint due;
        // A timer due exactly at the target still fires in this loop. The test compares with `>`
        // so that a request it sends is awaited like the others.
        if (!loop_.nextDue(due) || due > target) break;
        // Fires what falls due at that instant, and what that posts.
        loop_.advance(std::max(platform::Duration::zero(), due - loop_.now()));
    }
    // Covers the stretch after the last timer. The lower bound of zero, here and in the loop,
    // keeps a timer that is already overdue from asking the clock to go backwards.
    loop_.advance(std::max(platform::Duration::zero(), target - loop_.now()));
    settle();
}

std::string ScenarioRunner::substitute(const std::string& text) const {
    std::string out = text;
    for (std::size_t at = out.find("{sms:"); at != std::string::npos; at = out.find("{sms:", at)) {
        const auto end = out.find('}', at);
        // An opening without its "}" is left in the text as written.
        if (end == std::string::npos) break;
        // "{sms:" is 5 characters long: for "{sms:139}" with at = 0 and end = 8, 3 characters are
        // taken, "139", and 9 are replaced.
        const std::string mobile = out.substr(at + 5, end - at - 5);
        const auto code = host_.sandbox() ? host_.sandbox()->lastCodeTo(mobile) : std::nullopt;
        out.replace(at, end - at + 1, code.value_or(""));
        // Goes on behind what was put in, so an inserted text is not searched again. A number that
        // was sent no code gives an empty text.
        at += code ? code->size() : 0;
    }
    const std::string documents = platform::paths::documents().string();
    for (std::size_t at = out.find("{documents}"); at != std::string::npos; at = out.find("{documents}", at)) {
        out.replace(at, std::string_view("{documents}").size(), documents);
        // Stepping over the inserted path keeps the loop finite even if the path itself held the
        // placeholder.
        at += documents.size();
    }
    const std::string site = host_.sandbox() ? host_.sandbox()->url("/") : std::string();
    for (std::size_t at = out.find("{site}"); at != std::string::npos; at = out.find("{site}", at)) {
        out.replace(at, std::string_view("{site}").size(), site);
        at += site.size();
    }
    return out;
}

platform::ui::View* ScenarioRunner::findTarget(const std::string& id) const {
    // An identifier wins over a class name, and of several views of a class the first is taken.
    // The result is null when nothing fits, and callers check for that or pass it to functions
    // that accept null.
    if (auto* v = ui_.findById(id)) return v;
    auto byClass = ui_.findByClass(id);
    return byClass.empty() ? nullptr : byClass.front();
}

platform::ui::View* ScenarioRunner::labelledControl(const std::string& label) const {
    for (auto* control : ui_.all<platform::ui::Control>())
        if (control->accessibilityLabel() == label) return control;
    return nullptr;
}

platform::ui::View* ScenarioRunner::showing(const std::string& text) const {
    // A view showing exactly the text comes before one merely containing it, so "小美" finds the
    // name itself before a sentence about her.
    if (auto* v = ui_.find(text)) return v;
    return ui_.findContaining(text);
}

std::filesystem::path ScenarioRunner::inScenarioFolder(const std::filesystem::path& path) const {
    // An absolute path is taken as it is.
    return path.is_relative() ? baseDir_ / path : path;
}

std::vector<platform::testing::FixtureRequest> ScenarioRunner::requestsOf(const std::string& script, const std::string& mod,
                                                                          std::size_t from) const {
    // `from` counts requests of every operation, as requestCount() does, and not those of this
    // one; that is what makes requestMark_ usable as a starting point.
    const std::string path = "/api/" + script + ".php";
    const auto all = host_.sandbox()->server().requests();
    std::vector<platform::testing::FixtureRequest> out;
    for (std::size_t i = from; i < all.size(); ++i) {
        if (all[i].path == path && all[i].mod() == mod) out.push_back(all[i]);
    }
    return out;
}

bool ScenarioRunner::pickPhoto(const std::string& name, std::string& detail) {
    using namespace platform::services;
    auto picker = PhotoLibraryPicker::presentedPicker();
    // Picks go to the picker the client has presented. A camera is refused, as it has no list to
    // choose from.
    if (!picker) return detail = "  no photo picker on screen", false;
    if (picker->sourceType() == PickerSourceType::Camera) return detail = "  the picker on screen is the camera", false;
    auto offers = picker->offeredAssets();
    if (!offers) return detail = "  " + offers.error().message, false;
    std::string shown;
    for (const auto& offer : *offers) {
        // Files are matched by their name without a folder; the offers passed on the way are
        // gathered for the failure text.
        if (offer.asset.file.filename() == name) {
            // The picker's screen shows the photo's row under its file name: the finger taps it.
            auto* list = ui_.findById("photoPickerList");
            if (!list) return detail = "  the photo picker's screen does not show", false;
            for (auto* row : ui_.findAll(name)) {
                // The name must stand inside the picker's list, since the screen behind could show
                // the same text. The first row a finger can reach is tapped, and the tap answers
                // the picker through the screen's own callback.
                if (row->isDescendantOf(list) && ui_.tap(row)) return true;
            }
            return detail = "  the photo picker's list shows no row of " + name + " a finger can reach", false;
        }
        shown += " [" + offer.album + "/" + offer.asset.file.filename().string() + "]";
    }
    detail = "  the picker shows no such picture; it shows:" + (shown.empty() ? std::string(" nothing") : shown);
    return false;
}

bool ScenarioRunner::expectImMessage(const Arguments& args, bool routed, std::string& detail) const {
    const std::string& to = args["TO"];
    const auto kind = messageKind(args["KIND"]);
    const std::string& text = args["TEXT"];
    using platform::im::ImBodyType;
    // Texts and places are the kinds that carry words. TEXT given with an image or a voice fails
    // the step in both the positive and the negative form, so a mistake in the line cannot make
    // `im expect-no` hold.
    const bool hasText = kind == ImBodyType::Text || kind == ImBodyType::Location;
    const std::string verb = routed ? "im expect" : "im expect-no";
    if (!kind || (!text.empty() && !hasText))
        return detail = "  " + verb + " TO text|location [TEXT], " + verb + " TO image|voice", false;
    const auto messages = host_.sandbox()->imService()->messagesFor(to);
    bool found = false;
    for (const auto& m : messages) {
        for (const auto& body : envelopeBodies(m)) {
            if (body->messageBodyType() != *kind) continue;
            // An image or a voice comes here with an empty `text`, which is found at position 0 of
            // whatever the body gives, so the kind alone decides.
            const std::string& shown = *kind == ImBodyType::Location ? body->address() : body->text();
            if (shown.find(text) != std::string::npos) found = true;
        }
    }
    // One test for both commands: `im expect` wants found to be true, `im expect-no` wants it
    // false. What follows is the failure text for either.
    if (found == routed) return true;
    detail = "  messages to " + to + ":";
    if (messages.empty()) detail += " none";
    for (const auto& m : messages) {
        detail += "\n    from " + m.from + ":";
        for (const auto& body : envelopeBodies(m)) detail += " [" + describeBody(*body) + "]";
    }
    return false;
}

bool ScenarioRunner::expectImExt(const Arguments& args, bool routed, std::string& detail) const {
    const std::string& to = args["TO"];
    const auto messages = host_.sandbox()->imService()->messagesFor(to);
    const bool found = std::any_of(messages.begin(), messages.end(), [&](const platform::im::ImEnvelope& m) {
        // A message without an extension, or with a damaged one, parses to something that is no
        // object and does not count.
        const auto ext = nlohmann::json::parse(m.ext, nullptr, false);
        // The value has to be equal, not merely contained, and a missing key equals no text at
        // all.
        return ext.is_object() && platform::json::text(ext, args["KEY"]) == substitute(args["VALUE"]);
    });
    if (found == routed) return true;
    detail = "  extensions of the messages to " + to + ":";
    if (messages.empty()) detail += " none";
    for (const auto& m : messages) detail += "\n    from " + m.from + ": " + (m.ext.empty() ? "none" : m.ext);
    return false;
}

std::shared_ptr<platform::im::ImClient> ScenarioRunner::loginDevice(const std::string& id, const std::string& folder) {
    auto password = host_.sandbox()->newImPassword(id);
    // The sandbox hands out passwords for its own members. An account made with `im account` is
    // not one of them, so its password is the one remembered when it was made.
    if (!password && imPasswords_.count(id)) password = imPasswords_[id];
    if (!password) return nullptr;
    // Every device keeps its store in a folder of its own under the home, apart from the client's,
    // so a peer's messages do not mix with those of the client under test.
    auto device = platform::im::ImClient::create(home_ / folder / id);
    device->setService(host_.sandbox()->imService());
    bool done = false, ok = false;
    device->chatManager().asyncLoginWithUsername(id, *password,
                                                 [&](const nlohmann::json&, const std::optional<platform::Error>& error) {
                                                     done = true;
                                                     ok = !error;
                                                 });
    loop_.runUntil([&] { return done; }, kReplyWaitLimit);
    // Null for a refused login and also when no answer came within the limit, as `ok` is set by
    // the callback alone.
    return ok ? device : nullptr;
}

bool ScenarioRunner::sendFrom(const Arguments& args, std::shared_ptr<platform::im::ImMessageBody> body,
                              std::string& detail) {
    nlohmann::json ext = nullptr;
    if (args.has("JSON")) {
        // Placeholders are filled in before parsing, so they may stand inside a string of the
        // object.
        ext = nlohmann::json::parse(substitute(args["JSON"]), nullptr, false);
        if (ext.is_discarded()) return detail = "  the extension is not JSON", false;
    }
    const std::string& from = args["FROM"];
    // diskRoom_ is set while the disk is full. The normal path logs a device in and stores
    // messages, which needs room, so here the message is handed to the service directly.
    if (diskRoom_) {
        // The peer's phone has a disk of its own, and so has the service: the message reaches the
        // service as it would, a picture's file stored there as the peer's upload stores it.
        if (body->hasAttachment()) {
            // Storing takes a file that exists already; a picture held in memory alone has no path
            // and cannot go this way.
            if (body->localPath().empty())
                return detail = "  while the disk is full, peers send texts, places and pictures", false;
            // Room is given back just for the service's copy and taken away again before the
            // result is looked at, so the disk is full again whether storing worked or not.
            setDiskFull(false);
            auto remote = host_.sandbox()->imService()->storeAs(from, body->localPath());
            setDiskFull(true);
            if (!remote) return detail = "  " + remote.error().message, false;
            body->setRemotePath(*remote);
            body->setThumbnailRemotePath(*remote);
        }
        // No time: the service gives it its own as it takes it.
        platform::im::ImEnvelope envelope;
        // The message is made for its id; what travels is the envelope.
        envelope.messageId = platform::im::ImMessage::create(args["TO"], {body})->messageId();
        envelope.to = args["TO"];
        envelope.bodies = nlohmann::json::array({body->toJson(true)}).dump();
        if (ext.is_object()) envelope.ext = ext.dump();
        if (auto sent = host_.sandbox()->imService()->sendAs(from, std::move(envelope)); !sent)
            return detail = "  " + sent.error().message, false;
        // A device whose disk is full cannot store it, and so never says it took it.
        settle();
        return true;
    }
    // Devices are kept by account, so a peer logs in at the first message or call and stays
    // connected for the later ones. operator[] makes an empty slot, which is erased again if the
    // login fails.
    auto& device = imDevices_[from];
    if (!device) device = loginDevice(from, "peer-device");
    if (!device) return imDevices_.erase(from), detail = "  cannot log " + from + " in", false;
    // The phone stamps what it sends with its own clock ("im clock"), which the service replaces.
    platform::im::ImMessage::Fields fields;
    fields.messageId = platform::im::ImMessage::newMessageId();
    fields.to = fields.chatter = args["TO"];
    fields.isRead = true;
    // Milliseconds since 1970 on the peer's clock. An account without an `im clock` step gets a
    // zero offset from the map; after `im clock X 600` the stamp lies ten minutes ahead.
    fields.timestamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                           (loop_.clock().wallNow() + imClocks_[from]).time_since_epoch()).count();
    fields.ext = std::move(ext);
    auto message = platform::im::ImMessage::make(std::move(fields), {std::move(body)});
    device->chatManager().asyncSendMessage(message);
    // A failed delivery does not fail the step; what became of the message is left to a later
    // check.
    awaitDelivery(args["TO"], message);
    return true;
}

// What a peer sends reaches the device logged in as TO on threads of its own: the step waits, in
// real time, for the service to have taken `sent` (when given) and for TO's device, when one is
// connected, to have acknowledged all it was handed, so that what the message makes the client do
// (a row, a reading of the sender's profile, a picture) starts within the step, however busy the
// machine. A message the service cannot deliver now (away, or failing), or the device cannot
// store, is waited for a few seconds at most.
void ScenarioRunner::awaitDelivery(const std::string& to, const std::shared_ptr<platform::im::ImMessage>& sent) {
    const auto service = host_.sandbox()->imService();
    const auto delivered = [&] {
        ui_.settle();
        // While the message is still on its way from the peer, the receiver's side says nothing
        // yet, so that is not looked at.
        if (sent && (sent->deliveryState() == platform::im::ImDeliveryState::Pending ||
                     sent->deliveryState() == platform::im::ImDeliveryState::Delivering))
            return false;
        // An account that is away has nothing to acknowledge. One that is connected is done when
        // the service holds no more messages for it.
        return !service->isOnline(to) || service->heldMessageCount(to) == 0;
    };
    (void)loop_.runUntil(delivered, kDeliveryWaitLimit);
    settle();
}

bool ScenarioRunner::visibleContains(const std::string& text) const {
    for (const auto& shown : ui_.visibleTexts()) {
        // Case and blanks count, and the search is within one text: words spread over two labels
        // are not found together.
        if (shown.find(text) != std::string::npos) return true;
    }
    return false;
}

std::string ScenarioRunner::visibleTextsDetail() const {
    std::string all = "  visible:";
    for (const auto& shown : ui_.visibleTexts()) all += " [" + shown + "]";
    return all;
}

// Arguments ------------------------------------------------------------------------------------

namespace {

// One word of a command's shape.
struct ShapeWord {
    std::string name;  // "TEXT", "left|right|up|down"
    bool optional = false;
    bool repeated = false;
    bool choice = false;      // lowercase words: one of them stands there
    bool restOfLine = false;  // takes the rest of the line
    bool unquoted = false;    // double quotes around it are taken off
};

std::vector<ShapeWord> shapeWords(std::string_view shape) {
    std::vector<ShapeWord> words;
    std::istringstream in{std::string(shape)};
    for (std::string w; in >> w;) {
        ShapeWord word;
        // "[SECONDS]" is longer than its two brackets, so the word is optional and its name
        // becomes "SECONDS".
        if (w.size() > 2 && w.front() == '[' && w.back() == ']') {
            word.optional = true;
            w = w.substr(1, w.size() - 2);
        }
        // Follows the brackets, so "[FIELD=VALUE...]" loses both and ends up optional and repeated
        // under the name "FIELD=VALUE".
        if (w.size() > 3 && w.ends_with("...")) {
            word.repeated = word.restOfLine = true;
            w.resize(w.size() - 3);
        }
        // The case of the first letter decides: "on|off" or "cancel" are words to be written as
        // they stand, while "ID" stands for something.
        word.choice = std::islower(static_cast<unsigned char>(w.front())) != 0;
        // These names set how a line is split, not just how the help reads: a shape word renamed
        // to or from one of them changes where its argument ends.
        for (const char* rest : {"TEXT", "TITLE", "NAME", "FILE", "ADDRESS"}) {
            if (w == rest) word.restOfLine = word.unquoted = true;
        }
        // These take the rest of the line with its quote marks, because in JSON they are part of
        // the value.
        for (const char* rest : {"JSON", "ISO-8601", "ZONE"}) {
            if (w == rest) word.restOfLine = true;
        }
        word.name = w;
        words.push_back(std::move(word));
    }
    return words;
}

bool choiceAllows(const ShapeWord& word, const std::string& given) {
    std::istringstream in(word.name);
    // Compares with each alternative whole: "le" does not pass for "left|right".
    for (std::string allowed; std::getline(in, allowed, '|');) {
        if (allowed == given) return true;
    }
    return false;
}

}  // namespace

const std::string& ScenarioRunner::Arguments::operator[](std::string_view name) const {
    // A missing argument reads as this empty text, so commands can look at optional words without
    // a check. Where missing and empty differ they ask has() instead.
    static const std::string kNone;
    const auto it = values_.find(name);
    return it == values_.end() ? kNone : it->second;
}

// Splits a line by a shape in two passes that meet at the word taking the rest. For "FROM TO TEXT
// [JSON]" and `100201 100 hi there {"a":1}`, the front gives FROM and TO, the end gives JSON, and
// "hi there" is left for TEXT. nullopt means that the line does not fit the shape, and execute()
// then prints the usage.
std::optional<ScenarioRunner::Arguments> ScenarioRunner::Arguments::read(std::string_view shape, const std::string& rest) {
    const auto words = shapeWords(shape);
    // The first word that can take the rest does so. A later one, such as the JSON after a TEXT,
    // is taken off the end instead.
    const auto restAt = std::find_if(words.begin(), words.end(), [](const ShapeWord& w) { return w.restOfLine; });
    Arguments args;
    std::string left = trim(rest);
    // The words before the one that takes the rest of the line, from the front.
    for (auto it = words.begin(); it != restAt; ++it) {
        auto [word, after] = splitWord(left);
        if (word.empty() || (it->choice && !choiceAllows(*it, word))) {
            // An optional word that does not fit is passed over with `left` untouched, so the next
            // word of the shape is tried on the same text.
            if (it->optional) continue;
            return std::nullopt;
        }
        // Stored under the name in the shape, the alternatives included, which is why the commands
        // ask for a["left|right|up|down"].
        args.values_[it->name] = word;
        left = after;
    }
    if (restAt == words.end()) {
        // Words left over are refused, so a surplus argument fails the step instead of being
        // ignored.
        if (!left.empty()) return std::nullopt;
        return args;
    }
    // The words after it, from the end.
    for (auto it = words.rbegin(); it.base() != restAt + 1; ++it) {
        if (it->name == "JSON") {
            // An object may hold blanks, so it is not cut off as a last word: it runs from the
            // first " {" to the closing brace of the line. A text written before an object
            // therefore must not contain " {" itself.
            const auto brace = left.find(" {");
            if (brace != std::string::npos && !left.empty() && left.back() == '}') {
                args.values_[it->name] = left.substr(brace + 1);
                left = trim(left.substr(0, brace));
                continue;
            }
        } else {
            auto [before, last] = splitLastWord(left);
            // For "TEXT SECONDS [cancel]" and "send 3", the last word "3" is not "cancel", so that
            // optional word is passed over and "3" goes to SECONDS in the next round.
            if (!last.empty() && !(it->choice && !choiceAllows(*it, last))) {
                args.values_[it->name] = last;
                left = before;
                continue;
            }
        }
        // Reached when the word could not be taken: an optional one is left out, a required one
        // fails the line.
        if (!it->optional) return std::nullopt;
    }
    if (restAt->repeated) {
        std::istringstream in(left);
        for (std::string w; in >> w;) args.words_.push_back(w);
        // A repeated word in brackets may be absent altogether; without brackets at least one is
        // needed.
        if (args.words_.empty() && !restAt->optional) return std::nullopt;
    } else if (!left.empty()) {
        // What both passes left over. Outer quotes come off for the text-like names and stay for
        // JSON, times and zones.
        args.values_[restAt->name] = restAt->unquoted ? textArgument(left) : left;
    } else if (!restAt->optional) {
        return std::nullopt;
    }
    return args;
}

// The commands ---------------------------------------------------------------------------------

const std::vector<ScenarioRunner::Command>& ScenarioRunner::commands() {
    using Kind = Command::Kind;
    using Args = Arguments;
    using platform::im::ImMessageBody;
    // Built once, at the first call. An entry gives name, shape, kind, help and function. The kind
    // steers execute(): an Action sets the request mark and is followed by act(), an Action other
    // than `launch` or a Screen command needs the client launched, and Stage and Check run at any
    // time. The functions get the runner as an argument, so the table can be shared by several
    // runners. reference() lists the entries in this order.
    static const std::vector<Command> kCommands = {
        // The stage.
        {"screen", "WxH", Kind::Stage, "the screen mode in pixels, before `launch`",
         [](ScenarioRunner&, const Args& a, std::string& d) {
             int w = 0, h = 0;
             if (std::sscanf(a["WxH"].c_str(), "%dx%d", &w, &h) != 2) return d = "  expected WxH", false;
             platform::ui::Screen::main().setPixelMode(w, h);
             return true;
         }},
        {"now", "ISO-8601", Kind::Stage, "the wall clock (`2024-05-01T09:30:00+08:00`)",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             auto t = parseIso(a["ISO-8601"]);
             if (!t) return d = "  not an ISO-8601 time", false;
             r.clock_.setWallNow(*t);
             return true;
         }},
        {"tz", "ZONE", Kind::Stage, "the device time zone (`Asia/Shanghai`)",
         [](ScenarioRunner&, const Args& a, std::string& d) {
             if (!platform::dates::setDeviceTimeZone(a["ZONE"])) return d = "  unknown time zone", false;
             return true;
         }},
        {"defaults set", "KEY JSON", Kind::Stage, "a stored value of the defaults store",
         [](ScenarioRunner&, const Args& a, std::string& d) {
             // The value is JSON, so a text needs its quotes: 100 stores a number and "100" a
             // text.
             auto value = nlohmann::json::parse(a["JSON"], nullptr, false);
             if (value.is_discarded()) return d = "  not JSON: " + a["JSON"], false;
             platform::UserDefaults::standard().set(a["KEY"], value);
             return true;
         }},
        {"defaults delete", "KEY", Kind::Stage, "removes a stored value of the defaults store",
         [](ScenarioRunner&, const Args& a, std::string&) {
             platform::UserDefaults::standard().remove(a["KEY"]);
             return true;
         }},
        {"reply", "SCRIPT MOD JSON", Kind::Stage,
         "the next reply of that operation (`reply member login {...}`): a whole envelope when it holds `standardCode`, "
         "else the `resultBody` of a successful one",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             auto value = nlohmann::json::parse(a["JSON"], nullptr, false);
             if (value.is_discarded()) return d = "  not JSON: " + a["JSON"], false;
             // Serves the next request of this operation and so has to stand before the step that
             // makes the client send it.
             r.host_.sandbox()->replyNext(a["SCRIPT"], a["MOD"], value);
             return true;
         }},
        {"reply-fail", "SCRIPT MOD", Kind::Stage, "the next request of that operation fails (HTTP 500)",
         [](ScenarioRunner& r, const Args& a, std::string&) {
             r.host_.sandbox()->failNext(a["SCRIPT"], a["MOD"]);
             return true;
         }},
        {"reply-hold", "SCRIPT MOD", Kind::Stage,
         "the next request of that operation gets its usual answer (the sandbox's state changes as it comes), held on "
         "its way until `reply-release`: a reply that comes late, after what the person does meanwhile",
         [](ScenarioRunner& r, const Args& a, std::string&) {
             r.host_.sandbox()->holdNext(a["SCRIPT"], a["MOD"]);
             return true;
         }},
        {"request-hold", "SCRIPT MOD", Kind::Stage,
         "the next request of that operation is held before the sandbox acts on it, until `reply-release`: then the "
         "sandbox acts on it and answers (its answer reaches a client that has not given it up): an order the server "
         "carries out late, after requests sent after it",
         [](ScenarioRunner& r, const Args& a, std::string&) {
             r.host_.sandbox()->holdRequestNext(a["SCRIPT"], a["MOD"]);
             return true;
         }},
        {"reply-release", "", Kind::Stage,
         "the replies held by `reply-hold` arrive now, and the requests held by `request-hold` are acted on",
         [](ScenarioRunner& r, const Args&, std::string& d) {
             auto& server = r.host_.sandbox()->server();
             server.releaseHeld();
             // Each held reply goes on its way, and each held request is acted on, before the
             // client is awaited.
             if (!r.loop_.runUntil([&server] { return server.heldCount() == 0; }, kReplyWaitLimit))
                 return d = "  a held reply did not go", false;
             r.settle();
             return true;
         }},
        {"peer-request", "SCRIPT MOD FIELD=VALUE...", Kind::Stage,
         "another person's phone sends the sandbox that request, which acts on it as on the client's (`peer-request "
         "friend praise userId=100015 userNickName=小美 messageId=1000`: a friend likes the demo member's status); "
         "`FIELD=@FILE` sends the file (relative to the scenario) as a JPEG part of that name (`peer-request member "
         "updateuinfo userId=100201 avatarFile=@media/garden.jpg`: a friend sets a new avatar); the step holds when "
         "the answer's result code is 0",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             std::string bad;
             const auto fields = parseFieldWords(a.words(), bad);
             if (!fields) return d = "  FIELD=VALUE expected: " + bad, false;
             // `mod` names the operation and goes first in the form, as in the client's own
             // requests that requestsOf() looks for.
             platform::net::Form form{{"mod", a["MOD"]}};
             std::vector<platform::net::FilePart> files;
             for (const auto& [name, value] : *fields) {
                 // A leading "@" makes the value a file. The rest is its path from the scenario's
                 // folder, and the part is named after the field, with ".jpg" added for its file
                 // name.
                 if (!value.starts_with('@')) {
                     form.emplace_back(name, value);
                     continue;
                 }
                 auto data = platform::files::read(r.inScenarioFolder(value.substr(1)));
                 if (!data) return d = "  " + data.error().message, false;
                 files.push_back({name, name + ".jpg", "image/jpeg", std::move(*data)});
             }
             // The answer's result code, or why there was none; shared, as a reply may outlive the step.
             auto answer = std::make_shared<std::optional<std::string>>();
             // A connection of its own, not the client's, so the request comes from another
             // person's phone.
             auto client = platform::net::HttpClient::create(r.host_.sandbox()->url("/api/"));
             const auto answered = [answer](const auto&, const nlohmann::json& reply) {
                 const auto code = platform::json::text(platform::json::object(reply, "resultBody"), "resultCode");
                 *answer = "result code " + code.value_or("(none)");
             };
             const auto failed = [answer](const platform::Error& e) { *answer = "failed: " + e.message; };
             // The form goes as multipart when there is a file to carry and as a plain form
             // otherwise.
             if (files.empty()) client->postForm(a["SCRIPT"] + ".php", form, answered, failed);
             else client->postMultipart(a["SCRIPT"] + ".php", form, files, answered, failed);
             r.settle();
             // Holds for result code 0 alone. Another code, a failed request and a missing answer
             // all fail the step and are told apart in its detail.
             if (*answer == "result code 0") return true;
             return d = "  " + answer->value_or("no answer"), false;
         }},
        {"im account", "ID PASSWORD", Kind::Stage, "an account on the instant-messaging service",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             auto made = r.host_.sandbox()->imService()->createAccount(a["ID"], a["PASSWORD"]);
             if (!made) return d = "  " + made.error().message, false;
             // Kept for loginDevice(), which falls back on it when the sandbox has no password for
             // the account.
             r.imPasswords_[a["ID"]] = a["PASSWORD"];
             return true;
         }},
        {"im fail-login", "CODE [TEXT]", Kind::Stage,
         "the next IM login fails with that code (1003, 1004, 1005...) and text",
         [](ScenarioRunner& r, const Args& a, std::string&) {
             r.host_.sandbox()->imService()->failNextLogin(std::atoi(a["CODE"].c_str()), a["TEXT"]);
             return true;
         }},
        {"im login-elsewhere", "ID", Kind::Stage, "another device logs in to the account, pushing this one out",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             auto& other = r.otherDevices_[a["ID"]];
             // The earlier device goes before the new one is made, because both use the same
             // folder for the account's store.
             other.reset();
             other = r.loginDevice(a["ID"], "other-device");
             if (!other) return r.otherDevices_.erase(a["ID"]), d = "  no such member, or its login failed", false;
             r.settle();
             return true;
         }},
        {"im send", "FROM TO TEXT [JSON]", Kind::Stage,
         "a text message from another account (a sandbox member, or one made with `im account`), with its extension "
         "object when given (in it `{site}` stands for the sandbox's site, as the address of a picture it serves "
         "begins: `{\"userAvatar\":\"{site}avatars/100201.jpg\"}`)",
         [](ScenarioRunner& r, const Args& a, std::string& d) { return r.sendFrom(a, ImMessageBody::text(a["TEXT"]), d); }},
        {"im send-image", "FROM TO FILE [JSON]", Kind::Stage,
         "a picture from another account; FILE relative to the scenario",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             const auto source = r.inScenarioFolder(a["FILE"]);
             // Decoded in both cases below: it gives the picture's size, and a file that is no
             // picture fails here with the decoder's reason.
             auto picture = platform::media::decodeImageFile(source);
             if (!picture) return d = "  " + picture.error().message, false;
             const auto name = std::filesystem::path(a["FILE"]).filename().string();
             // With this phone's disk full the file goes as it is: encoding it here would need
             // room, and the peer's phone has a disk of its own.
             if (r.diskRoom_) {
                 const platform::im::ImSize size{double(picture->width), double(picture->height)};
                 return r.sendFrom(a, ImMessageBody::imageFile(source, name, size), d);
             }
             return r.sendFrom(a, ImMessageBody::image(std::move(*picture), name), d);
         }},
        {"im send-voice", "FROM TO FILE [JSON]", Kind::Stage,
         "a voice from another account: the WAV, as long as the file in whole seconds (at least 1); FILE relative to the "
         "scenario",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             // The device sends a copy, as it sends what its own recorder wrote.
             const auto source = r.inScenarioFolder(a["FILE"]);
             // Read for its length and to refuse a file that is no WAV before anything is copied.
             auto clip = platform::media::readWavFile(source);
             if (!clip) return d = "  " + clip.error().message, false;
             // Named after a fresh message id, so the same file can be sent twice: copy_file()
             // does not write over an existing file.
             const auto copy = r.home_ / "peer-voices" / (platform::im::ImMessage::newMessageId() + ".wav");
             std::error_code ec;
             std::filesystem::create_directories(copy.parent_path(), ec);
             if (!std::filesystem::copy_file(source, copy, ec)) return d = "  cannot copy " + source.string(), false;
             // Rounded to whole seconds with 1 as the least: 2.6 s is sent as 3, and 0.3 s, which
             // rounds to 0, as 1.
             return r.sendFrom(a, ImMessageBody::voice(copy, std::max(1, int(std::lround(clip->duration())))), d);
         }},
        {"im send-video", "FROM TO FILE [JSON]", Kind::Stage,
         "a video from another account: the movie (an MP4 file, `media/clip.mp4` two seconds of a test pattern), relative "
         "to the scenario",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             // The device sends a copy, as it sends a movie it exported.
             const auto source = r.inScenarioFolder(a["FILE"]);
             auto movie = platform::media::MovieReader::open(source);
             if (!movie) return d = "  " + movie.error().message, false;
             // A file with sound alone opens as a movie too, and is refused here.
             if (!(*movie)->info().hasVideo) return d = "  " + source.string() + " holds no pictures", false;
             const auto copy = r.home_ / "peer-videos" / (platform::im::ImMessage::newMessageId() + ".mp4");
             std::error_code ec;
             std::filesystem::create_directories(copy.parent_path(), ec);
             if (!std::filesystem::copy_file(source, copy, ec)) return d = "  cannot copy " + source.string(), false;
             return r.sendFrom(a, ImMessageBody::video(copy, "video.mp4"), d);
         }},
        {"im send-location", "FROM TO LATITUDE LONGITUDE ADDRESS [JSON]", Kind::Stage, "a place from another account",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             char* latitudeEnd = nullptr;
             char* longitudeEnd = nullptr;
             const double latitude = std::strtod(a["LATITUDE"].c_str(), &latitudeEnd);
             const double longitude = std::strtod(a["LONGITUDE"].c_str(), &longitudeEnd);
             // Both ends must have reached the end of their word: "39.9N" stops at the "N" and
             // fails the step.
             if (*latitudeEnd || *longitudeEnd)
                 return d = "  im send-location FROM TO LATITUDE LONGITUDE ADDRESS [JSON]: not a latitude and longitude", false;
             return r.sendFrom(a, ImMessageBody::location(latitude, longitude, a["ADDRESS"]), d);
         }},
        {"im call", "FROM TO", Kind::Stage, "another account's device calls TO (a voice call that rings 50 s)",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             const std::string& from = a["FROM"];
             auto& device = r.imDevices_[from];
             // The same map as in sendFrom(), so an account's messages and calls come from one
             // logged-in device.
             if (!device) device = r.loginDevice(from, "peer-device");
             if (!device) return r.imDevices_.erase(from), d = "  cannot log " + from + " in", false;
             auto session = device->callManager().asyncMakeVoiceCall(a["TO"], kPeerCallTimeoutSeconds);
             if (!session) return d = "  " + session.error().message, false;
             r.settle();
             return true;
         }},
        {"im fail-send", "", Kind::Stage,
         "the next message sent through the IM service fails (the sender's copy ends in state failed, 3)",
         [](ScenarioRunner& r, const Args&, std::string&) {
             r.host_.sandbox()->imService()->failNextSends(1);
             return true;
         }},
        {"im fail-find-sent", "COUNT", Kind::Stage,
         "the next COUNT asks of the client which of its messages the IM service took (a message whose outcome it lost, "
         "killed while the message was on its way) fail as asks that get no answer",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             const std::string& count = a["COUNT"];
             // Digits only and at most six of them, so the number stays below a million and
             // std::atoi cannot overflow.
             if (count.empty() || count.size() > 6 || count.find_first_not_of("0123456789") != std::string::npos)
                 return d = "  im fail-find-sent COUNT", false;
             r.host_.sandbox()->imService()->failNextFindSent(std::atoi(count.c_str()));
             return true;
         }},
        {"im clock", "ID SECONDS", Kind::Stage,
         "the phone of another account runs its clock SECONDS off the scenario's (`600` ten minutes fast, `-86400` a "
         "day slow): what `im send` sends from it carries its clock's time, which the IM service replaces with its own",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             const auto offset = parseClockOffset(a["SECONDS"]);
             if (!offset) return d = "  im clock ID SECONDS", false;
             // Stays in force until changed and is read when a message is stamped, so the step has
             // to stand before the `im send` it is meant for.
             r.imClocks_[a["ID"]] = *offset;
             return true;
         }},
        {"im service-clock", "SECONDS", Kind::Stage,
         "the IM service's clock runs SECONDS off the scenario's, the device's (`3600`: the device an hour behind the "
         "service, `-86400` a day ahead of it): the times the service gives what it takes, and tells at a login, are "
         "read on it",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             const auto offset = parseClockOffset(a["SECONDS"]);
             if (!offset) return d = "  im service-clock SECONDS", false;
             r.host_.sandbox()->imService()->setClockOffset(*offset);
             return true;
         }},
        {"im drop", "SECONDS", Kind::Stage,
         "the IM service cannot be reached for SECONDS of clock time (its connections drop, logins and sends fail), then "
         "can again; the client reconnects on its own",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             const auto seconds = parseNonNegative(a["SECONDS"]);
             if (!seconds) return d = "  im drop SECONDS", false;
             auto& service = r.host_.sandbox()->imService();
             service->setReachable(false);
             // The return is a timer on the scenario's clock: it comes when later steps move that
             // clock past it, not after real seconds. The weak pointer lets the timer run out
             // harmlessly if the service is gone by then.
             r.loop_.schedule(std::chrono::duration_cast<platform::Duration>(std::chrono::duration<double>(*seconds)),
                              [weak = std::weak_ptr<platform::im::ImLocalService>(service)] {
                                  if (auto im = weak.lock()) im->setReachable(true);
                              });
             r.settle();
             return true;
         }},
        {"disk", "full|room", Kind::Stage,
         "with `full`, the disk has no room left: every write to a file fails as on a full disk, the client's and the "
         "sandbox's (peers' messages still come, as texts, places and pictures: their phones, and the service's store "
         "of what they send, have disks of their own); `room` gives it back",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             if (a["full|room"] != "full" && a["full|room"] != "room") return d = "  disk full|room", false;
             // Followed by settle() so that work already posted meets the new state within this
             // step.
             r.setDiskFull(a["full|room"] == "full");
             r.settle();
             return true;
         }},
        {"sandbox", "down|up", Kind::Stage,
         "with `down`, the sandbox answers nothing, as one killed: every request to it fails as on a closed port, and "
         "the payment service's notification of a paid order goes unanswered (the IM service goes on); `up` brings it "
         "back as it was",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             if (a["down|up"] != "down" && a["down|up"] != "up") return d = "  sandbox down|up", false;
             r.host_.sandbox()->setDown(a["down|up"] == "down");
             r.settle();
             return true;
         }},
        {"file", "unreadable|readable PATH", Kind::Stage,
         "with `unreadable`, the client cannot read the file (PATH in the data folder: "
         "`Library/Preferences/tessaro.json`), as one a run as another user left: its mode lets no one read it, and the "
         "client reads as an ordinary user does; it meets that at its next read of the file (before `launch`, the "
         "defaults store is read anew at launch); `readable` gives the file its mode back (one file at a time)",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             const std::string& how = a["unreadable|readable"];
             if (how != "unreadable" && how != "readable") return d = "  file unreadable|readable PATH", false;
             if (how == "readable") {
                 // The path has to be the one made unreadable, letter for letter, so a scenario
                 // cannot believe it restored another file.
                 if (a["PATH"] != r.unreadablePath_) return d = "  " + a["PATH"] + " is not made unreadable", false;
                 r.unreadable_.reset();
                 r.unreadablePath_.clear();
                 return true;
             }
             if (r.unreadable_) return d = "  " + r.unreadablePath_ + " is unreadable already (one file at a time)", false;
             // What the stage set is saved, and the launch reads the store anew.
             if (!r.launched_) platform::UserDefaults::resetStandard();
             // The file stays unreadable for as long as this object lives; dropping it gives the
             // mode back. If it could not be set up, the local pointer drops it and the runner's
             // state is unchanged.
             auto file = std::make_unique<platform::testing::UnreadableFile>(r.home_ / a["PATH"]);
             if (!file->ok()) return d = "  cannot make " + a["PATH"] + " unreadable (is it there?)", false;
             r.unreadable_ = std::move(file);
             r.unreadablePath_ = a["PATH"];
             return true;
         }},
        {"file damage", "PATH", Kind::Stage,
         "cuts the file (PATH in the data folder: `Library/Preferences/tessaro.json`) to half its length, as a write cut "
         "short would leave it; the client meets it at its next read of the file (before `launch`, the defaults store is "
         "read anew at launch); a PATH that leads out of the data folder is refused",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             namespace fs = std::filesystem;
             std::error_code ec;
             const fs::path home = fs::weakly_canonical(r.home_, ec);
             // Resolves ".." and links before the comparison, so a path is judged by where it
             // really leads.
             const fs::path file = ec ? fs::path() : fs::weakly_canonical(r.home_ / a["PATH"], ec);
             const fs::path inHome = file.lexically_relative(home);
             // "Library/../../x" comes out as "../x" and is refused, while "a/../b" stays inside
             // and is allowed. "." would be the data folder itself.
             if (ec || fs::path(a["PATH"]).is_absolute() || inHome.empty() || inHome == "." || *inHome.begin() == "..")
                 return d = "  " + a["PATH"] + " is not a file of the data folder", false;
             // What the stage set is saved, and the launch reads the store anew.
             if (!r.launched_) platform::UserDefaults::resetStandard();
             // Read for its length alone. Half is rounded down, so 101 bytes become 50.
             auto text = platform::files::read(file);
             if (!text) return d = "  cannot read " + a["PATH"] + ": " + text.error().message, false;
             fs::resize_file(file, text->size() / 2, ec);
             if (ec) return d = "  cannot cut " + a["PATH"] + ": " + ec.message(), false;
             return true;
         }},
        {"another-client", "on|off", Kind::Stage,
         "with `on`, another client holds the data folder, as a second tessaro started on it finds it (before `launch`); "
         "`off` lets go",
         [](ScenarioRunner& r, const Args& a, std::string& d) { return r.setAnotherClient(a["on|off"] == "on", d); }},
        {"im hold-uploads", "on|off", Kind::Stage,
         "with `on`, the pictures and voices sent to the IM service stay on their way (their uploads never finish); "
         "`off` lets them and later ones go",
         [](ScenarioRunner& r, const Args& a, std::string&) {
             auto& service = r.host_.sandbox()->imService();
             const bool hold = a["on|off"] == "on";
             service->setHoldUploads(hold);
             // Holding is switched off first, so an upload that starts as the held ones go is not
             // caught again.
             if (!hold) service->releaseHeldUploads();
             r.settle();
             return true;
         }},
        {"im fail-logoff", "CODE [TEXT]", Kind::Stage,
         "the service refuses the next IM log-off with that code and description (else the code's own) and the device "
         "stays logged in; 1003, 1004 and 1007, which say the service was not reached, still log it off",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             if (a["CODE"].find_first_not_of("0123456789") != std::string::npos) return d = "  im fail-logoff CODE [TEXT]", false;
             r.host_.sandbox()->imService()->failNextLogoff(std::atoi(a["CODE"].c_str()), a["TEXT"]);
             return true;
         }},
        {"im lose-answer", "submit|logoff", Kind::Stage,
         "the IM service acts on the next send (or log-off) and its answer never comes: 60 s of clock time later the "
         "client hears the time-out of a request whose answer was lost on its way (1004)",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             const std::string& operation = a["submit|logoff"];
             if (operation != "submit" && operation != "logoff") return d = "  im lose-answer submit|logoff", false;
             r.host_.sandbox()->imService()->loseNextAnswer(operation);
             return true;
         }},
        {"im copy-session", "", Kind::Stage,
         "a copy of what the client keeps now to log in to the IM service (its account, its session's token and the IM "
         "password), as a copy of its data folder taken now holds",
         [](ScenarioRunner& r, const Args&, std::string& d) {
             auto& chat = platform::im::ImClient::shared().chatManager();
             // The stored value must be a text; a missing key gives a null pointer and counts as
             // not logged in.
             const auto* password = platform::UserDefaults::standard().object("login_vexmo_pwd");
             if (!chat.isLoggedIn() || !password || !password->is_string()) return d = "  the client is not logged in", false;
             // Copied as plain values, so what the client stores or renews later does not alter
             // them. `im expect-copy-refused` tries them again.
             r.imSessionCopy_ = {chat.username(), chat.sessionToken(), password->get<std::string>()};
             return true;
         }},
        {"audio input", "FILE", Kind::Stage,
         "the WAV file (relative to the scenario's folder) the microphone hears; each recording hears it from its start",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             const auto path = r.inScenarioFolder(a["FILE"]);
             // Read here to fail the step on a bad file; what is kept is the path, which the
             // recordings read.
             if (auto clip = platform::media::readWavFile(path); !clip) return d = "  " + clip.error().message, false;
             // The file backend whatever this machine's settings say: the microphone hears the file.
             auto& session = platform::media::AudioSession::shared();
             session.setBackend(platform::media::AudioBackend::File);
             session.setFileInput(path);
             return true;
         }},
        {"photos add", "FILE", Kind::Stage,
         "the picture (relative to the scenario) joins the device's photo library, which starts empty, under its own name",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             auto added = platform::services::PhotoLibrary::shared()->importFile(r.inScenarioFolder(a["FILE"]));
             if (!added) return d = "  " + added.error().message, false;
             r.settle();
             return true;
         }},
        {"photos sandbox", "", Kind::Stage,
         "the device's photo library is the sandbox's own instead, as in a window whose settings name none: a few of "
         "its pictures (`orchard.png`, `flowers.png`, `lake.png`, `tea.png`, `city.png`)",
         [](ScenarioRunner& r, const Args&, std::string&) {
             platform::settings::set("photos.folder", nullptr);
             r.host_.sandbox()->configureDevice();
             r.settle();
             return true;
         }},
        {"advance", "SECONDS", Kind::Stage,
         "moves the clock: timers, countdowns, message bars and animations follow; a request one of them sends (a "
         "check's reading, a retry, a reload) is answered before the clock moves past it, however busy the machine",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             const auto seconds = parseNonNegative(a["SECONDS"]);
             if (!seconds) return d = "  advance SECONDS", false;
             // Moves in stages from timer to timer; a single jump would let the clock pass a
             // request still waiting for its reply.
             r.advanceClock(*seconds);
             return true;
         }},
        {"advance-until", "SECONDS TEXT", Kind::Stage,
         "moves the clock as `advance` does, a tenth of a second at a time, until some visible text contains TEXT, "
         "SECONDS at most: what a check shows once its reading has come, whenever its schedule asks (`advance-until 30 "
         "兑换成功`); fails when SECONDS pass first",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             const auto seconds = parseNonNegative(a["SECONDS"]);
             if (!seconds) return d = "  advance-until SECONDS TEXT", false;
             constexpr double kStep = 0.1;
             // Looks before it moves, so a text already on screen holds without any time passing,
             // and 0 seconds means one look.
             for (double passed = 0; !r.visibleContains(a["TEXT"]); passed += kStep) {
                 // With 0.25 the clock moves three times, at 0, 0.1 and 0.2 passed, and the step
                 // fails at 0.3: the limit is rounded up to the next tenth.
                 if (passed >= *seconds) return d = "  not within " + a["SECONDS"] + " s\n" + r.visibleTextsDetail(), false;
                 r.advanceClock(kStep);
             }
             return true;
         }},

        // What a person does.
        {"launch", "", Kind::Action, "starts the client",
         [](ScenarioRunner& r, const Args&, std::string& d) {
             if (r.launched_) return d = "  already launched", false;
             r.launchClient();
             // Set after the launch. It lets the screen commands through and ends the time in
             // which file steps make the defaults store read anew.
             r.launched_ = true;
             return true;
         }},
        {"open", "SCREEN", Kind::Action,
         "pushes a screen on the current one: a connection list as the me tab (the block list: the orchard) opens it (" +
             listOf(kConnectionsLists) +
             "; `friends`, `fans` and `following` list the stored friends of that relation), or a screen no road of the "
             "client reaches, by class name (`TSRDreamListViewController` of the logged-in user, `TSRCodeViewController`, "
             "`TSRSearchFriendViewController`, `MeetViewController`, `OAuthViewController`, ...; a wrong name lists "
             "them; a page shown over the screen, `DetailViewController` and `ComposeListTableViewController`, is "
             "presented over the top screen); the camera screens film a test QR code when no camera is installed",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             const std::string& what = a["SCREEN"];
             // The short list names are tried first, then class names of the screens without a
             // road to them. When neither fits, the failure lists both.
             std::shared_ptr<platform::ui::ViewController> screen = connectionsList(what);
             if (!screen) screen = TSRUnreachedScreens::make(what);
             if (!screen) {
                 return d = "  open " + platform::text::join(std::vector<std::string>(std::begin(kConnectionsLists), std::end(kConnectionsLists)), "|") +
                            "|CLASS (" + platform::text::join(TSRUnreachedScreens::classNames(), " ") + ")",
                        false;
             }
             auto* top = r.ui_.topViewController();
             // These are presented over the top screen and need no navigation stack; the others
             // are pushed and fail without one.
             if (top && TSRUnreachedScreens::presented(what)) {
                 top->presentViewController(std::move(screen), true);
                 return true;
             }
             auto* nav = top ? top->navigationController() : nullptr;
             if (!nav) return d = "  no navigation stack on top", false;
             nav->pushViewController(std::move(screen), true);
             return true;
         }},
        {"tap", "TEXT", Kind::Action,
         "taps what shows the text (first a control whose accessibility label is TEXT: icon buttons such as the face "
         "panel's `[em:5:]` or the more panel's `图片`); a text shown under something that takes the finger (a HUD, an "
         "alert) fails, naming what the finger lands on",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             auto* labelled = r.labelledControl(a["TEXT"]);
             // A control's accessibility label comes first, as an icon button shows no text to
             // find. Otherwise the whole text has to match, as the reference says of `tap`.
             const bool ok = labelled ? r.ui_.tap(labelled) : r.ui_.tap(a["TEXT"]);
             if (ok) return true;
             // Seen is not reachable: a view over it (a HUD, a dimmed backdrop) takes the finger.
             if (auto* shown = labelled ? labelled : r.ui_.find(a["TEXT"]); shown && r.ui_.isVisible(shown)) {
                 // The view at the centre of the shown one is where the finger would land, which
                 // names the cover in the failure.
                 auto* hit = r.ui_.viewAt(r.ui_.centerOf(shown));
                 d = "  it is shown, but covered: a finger on it lands on " + (hit ? describeView(*hit) : "nothing");
             } else {
                 d = "  nothing to tap shows that text\n" + r.visibleTextsDetail();
             }
             return false;
         }},
        {"tap-id", "ID", Kind::Action,
         "taps the view with that id or class (of several with the id, the first a finger can reach)",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             // Of several views with the id (the same button in each row of a list), the first a
             // finger can reach.
             const std::string& id = a["ID"];
             // With an id the driver looks through all views that carry it for one a finger
             // reaches; by class the first view found is taken.
             const bool ok = r.ui_.findById(id) ? r.ui_.tapId(id) : r.ui_.tap(r.findTarget(id));
             if (!ok) d = "  no visible view with that id or class";
             return ok;
         }},
        {"tap-in", "ID X Y", Kind::Action,
         "taps the view with that id or class at that point of its own, in points from its top left corner (a bare "
         "spot of a screen or a backdrop, where a person touches to put away the keyboard and reach what it covers)",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             const auto x = parseNonNegative(a["X"]), y = parseNonNegative(a["Y"]);
             if (!x || !y) return d = "  tap-in ID X Y", false;
             auto* target = r.findTarget(a["ID"]);
             // The point is counted from the view's own corner, and the tap fails when another
             // view takes the finger there.
             const bool ok = r.ui_.tapIn(target, {*x, *y});
             if (!ok) d = target ? "  the finger cannot land on it there" : "  no visible view with that id or class";
             return ok;
         }},
        {"type", "ID TEXT", Kind::Action,
         "types into the field (by id or placeholder), over what it holds, as its keyboard types (a number pad takes no "
         "letters); the field must take the keyboard from the finger's tap; `{sms:MOBILE}` stands for the last code "
         "texted to MOBILE",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             auto* target = r.findTarget(a["ID"]);
             // The tap that focuses the field lets posted work run, which may close its screen.
             const auto keep = target ? target->weak_from_this().lock() : nullptr;
             // What is typed replaces what the field holds, as typing over a selection does.
             if (auto* field = dynamic_cast<platform::ui::TextField*>(target); field && !field->text().empty()) {
                 // A field that does not have the keyboard is tapped first, as a person would; one
                 // that has it keeps its caret until the selection below.
                 if (!field->isFirstResponder()) r.ui_.tap(field);
                 if (!r.ui_.isVisible(field)) return d = "  the field went away", false;
                 // Selecting the whole content makes the typed text replace it. The length is in
                 // characters and not in bytes, as the selection counts them.
                 field->setSelectedRange({0, platform::text::length(field->text())});
             }
             const std::string text = r.substitute(a["TEXT"]);
             // Without a view of that id or class the driver looks for a field by its placeholder.
             const bool ok = target ? r.ui_.typeText(target, text) : r.ui_.typeText(a["ID"], text);
             if (!ok) d = "  no field with that id or placeholder";
             return ok;
         }},
        {"swipe", "ID left|right|up|down [SECONDS]", Kind::Action,
         "swipes across the view; `up` and `down` on a list drag it in one stroke to its end or top and 120 points past "
         "the edge before lifting, so its paging footer or pull-down refresh view triggers; with SECONDS, the finger "
         "rests that long where it lands (on a view that is not a list, its centre) before it moves, as a mouse pressed "
         "and then dragged",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             using D = platform::testing::UiDriver::Direction;
             // No SECONDS means that the finger moves at once. A value that is no number fails the
             // step instead of counting as 0.
             const auto rest = a["SECONDS"].empty() ? std::optional<double>(0) : parseNonNegative(a["SECONDS"]);
             if (!rest) return d = "  swipe ID left|right|up|down [SECONDS]", false;
             const std::string& direction = a["left|right|up|down"];
             // Left is what remains, since Arguments::read() lets through just the four words of
             // the shape.
             const D way = direction == "right" ? D::Right : direction == "up" ? D::Up : direction == "down" ? D::Down : D::Left;
             auto* target = r.findTarget(a["ID"]);
             // Up and down on a list drag it to its end or top and past the edge, so that its
             // paging footer or pull-down refresh view triggers.
             auto* list = dynamic_cast<platform::ui::ScrollView*>(target);
             const bool vertical = way == D::Up || way == D::Down;
             // A list counts when it bounces or has more content than fits, that is when its
             // largest offset lies beyond its smallest. Other views, and sideways strokes, get a
             // plain swipe of 120 points.
             const bool pulls = list && vertical &&
                                (list->alwaysBounceVertical() || list->maximumContentOffset().y > list->minimumContentOffset().y);
             const bool ok = pulls ? r.ui_.pull(list, way, platform::testing::UiDriver::kPullDistance, *rest)
                                   : r.ui_.swipe(target, way, 120, *rest);
             if (!ok) d = target ? "  the finger cannot land on it" : "  no visible view with that id or class";
             return ok;
         }},
        {"key", "return|backspace|ctrl+v", Kind::Action,
         "on the focused text field or text view: the keyboard's return (send) key, its delete key, or the desktop's "
         "paste key (what the pasteboard holds goes in at the caret, as the edit menu's `粘贴` puts it)",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             auto& app = platform::ui::Application::shared();
             // Checked before any key is pressed, so a scenario that lost the focus fails here
             // instead of typing into nothing.
             if (!dynamic_cast<platform::ui::TextInput*>(app.firstResponder()))
                 return d = "  no text field or text view has the keyboard", false;
             const std::string& key = a["return|backspace|ctrl+v"];
             if (key == "return" || key == "backspace") {
                 if (key == "backspace") r.ui_.deleteBackward();
                 else r.ui_.pressReturn();
                 return true;
             }
             // Settled before the result is told, so what the paste started is finished whichever
             // way it went.
             const bool pasted = app.paste();
             r.settle();
             if (!pasted) d = "  the pasteboard holds no text";
             return pasted;
         }},
        {"wheel", "ID up|down|left|right NOTCHES", Kind::Action,
         "turns the mouse wheel NOTCHES notches over the view's centre, as in the window (40 points a notch; `down` "
         "brings the end into view): the scroll view under the pointer scrolls, or the wheel picker's wheel there turns "
         "a row a notch, and nothing is touched",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             auto* target = r.findTarget(a["ID"]);
             const auto notches = parseNonNegative(a["NOTCHES"]);
             if (!target || !r.ui_.isVisible(target)) return d = "  no visible view with that id or class", false;
             if (!notches) return d = "  wheel ID up|down|left|right NOTCHES", false;
             const std::string& way = a["up|down|left|right"];
             const double step = platform::ui::Application::kPointsPerWheelNotch;
             // The movement is the content's: to bring the end into view it goes up, so `down` is
             // a negative y and `right` a negative x.
             const platform::ui::Point movement = way == "down" ? platform::ui::Point{0, -step}
                                                  : way == "up"  ? platform::ui::Point{0, step}
                                                  : way == "right" ? platform::ui::Point{-step, 0}
                                                                   : platform::ui::Point{step, 0};
             // Taken once, before the first notch: the pointer stays where it is while the content
             // moves under it.
             const platform::ui::Point at = r.ui_.centerOf(target);
             // A part of a notch is dropped, so 2.5 turns the wheel twice. Settling in between
             // lets the list lay out its rows before the next one.
             for (int i = 0; i < static_cast<int>(*notches); ++i) {
                 platform::ui::Application::shared().scrollWheel(at, movement);
                 r.settle();
             }
             return true;
         }},
        {"long-press", "TEXT", Kind::Action,
         "holds the view showing the text past the minimum of the long-press recognisers that see the touch",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             const bool ok = r.ui_.longPress(r.showing(a["TEXT"]));
             if (!ok) d = "  nothing to press shows that text\n" + r.visibleTextsDetail();
             return ok;
         }},
        {"hold", "TEXT SECONDS [cancel]", Kind::Action,
         "a finger on the view showing the text for SECONDS of clock time (timers run), lifted on it; with `cancel`, "
         "slid up off it first",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             const auto seconds = parseNonNegative(a["SECONDS"]);
             if (!seconds) return d = "  hold TEXT SECONDS [cancel]", false;
             using Release = platform::testing::UiDriver::Release;
             // `cancel` lifts the finger above the view, which a control takes as a touch given
             // up.
             const auto release = a.has("cancel") ? Release::OutsideAbove : Release::Inside;
             const bool ok = r.ui_.hold(r.showing(a["TEXT"]), *seconds, release);
             if (!ok) d = "  nothing to hold shows that text\n" + r.visibleTextsDetail();
             return ok;
         }},
        {"pick", "COMPONENT TEXT", Kind::Action,
         "picks the row showing TEXT in that component (0-based) of the wheel picker on screen, as a finger turning the "
         "wheel does",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             const int component = std::atoi(a["COMPONENT"].c_str());
             for (auto* picker : r.ui_.all<platform::ui::PickerView>()) {
                 // Pickers without a delegate, or without that component, are passed over, so the
                 // right one is found when several show.
                 if (!picker->delegate() || component < 0 || component >= picker->numberOfComponents()) continue;
                 for (int row = 0; row < picker->numberOfRowsInComponent(component); ++row) {
                     auto title = picker->delegate()->pickerViewTitleForRowForComponent(*picker, row, component);
                     // A wheel that draws its own rows shows its text in the row's label.
                     if (!title) title = rowViewText(*picker, row, component);
                     // The first row containing the text is taken, so a text found in several
                     // rows, "1" in "10" for one, needs to be written in full.
                     if (!title || title->find(a["TEXT"]) == std::string::npos) continue;
                     picker->pickRow(row, component);
                     return true;
                 }
             }
             return d = "  no wheel picker on screen shows that text in that component", false;
         }},
        {"restart", "", Kind::Action,
         "the client is killed (no life-cycle event, nothing said to the servers) and started again on the same data "
         "folder; the sandbox goes on",
         [](ScenarioRunner& r, const Args&, std::string&) {
             // launched_ stays set: as an action the step needs a launched client, and there is
             // one again afterwards.
             r.restartClient();
             return true;
         }},
        {"pick-photo", "NAME", Kind::Action,
         "taps the picture of that file name in the photo picker's list on screen (the window's picker: the photos on "
         "offer under their file names)",
         [](ScenarioRunner& r, const Args& a, std::string& d) { return r.pickPhoto(a["NAME"], d); }},
        {"back", "", Kind::Action, "the navigation bar's back button",
         [](ScenarioRunner& r, const Args&, std::string& d) {
             const bool ok = r.ui_.tapBack();
             if (!ok) d = "  no back button shows";
             return ok;
         }},
        {"alert-button", "TITLE", Kind::Action, "taps a button of the alert on screen",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             const bool ok = r.ui_.tapAlertButton(a["TITLE"]);
             if (!ok) d = r.ui_.alert() ? "  the alert has no such button" : "  no alert shows";
             return ok;
         }},

        // The desktop's input method (a pinyin engine): what it composes and commits reaches the
        // client through the platform's path of the window's keys and the engine's answers.
        {"input-method compose", "TEXT", Kind::Action,
         "the desktop's input method composes TEXT (what a pinyin engine shows for the keys typed: `你` for `ni`): the "
         "input with the keyboard shows it at its caret, underlined, not yet part of its text; fails where the platform "
         "has the input method off (no input has the keyboard, or a secure one has)",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             if (!r.inputMethodHearsKeys(d)) return false;
             // Written past processKey(), so TEXT can be what an engine shows for the keys, such
             // as 你. The same text is then marked in the input, so the engine and the input agree.
             r.inputMethod_->composing_ = a["TEXT"];
             platform::ui::Application::shared().setMarkedText(a["TEXT"], platform::ui::utf16Length(a["TEXT"]));
             return true;
         }},
        {"input-method commit", "[TEXT]", Kind::Action,
         "the input method commits TEXT (a word picked among its candidates) or, without TEXT, what it composes (the "
         "space bar on its first candidate; composing nothing, it lets the space through, typed): the composition "
         "ends and the text is typed in its place; fails where the platform has the input method off",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             if (!r.inputMethodHearsKeys(d)) return false;
             // TEXT replaces whatever was composed. Without it the composition is committed as it
             // stands.
             std::string text = a.has("TEXT") ? a["TEXT"] : r.inputMethod_->composing_;
             // With nothing composed the space bar types a space, which an engine lets through.
             if (text.empty()) text = " ";
             r.inputMethod_->commit(text);
             return true;
         }},
        {"input-method cancel", "", Kind::Action,
         "the input method withdraws its composition (its Escape key): nothing is typed; fails where the platform has "
         "the input method off",
         [](ScenarioRunner& r, const Args&, std::string& d) {
             if (!r.inputMethodHearsKeys(d)) return false;
             // Cleared on both sides, in the engine and in the input; `expect-no-composition`
             // looks at both.
             r.inputMethod_->composing_.clear();
             platform::ui::Application::shared().setMarkedText("", 0);
             return true;
         }},
        {"input-method keys", "TEXT", Kind::Action,
         "the keys of TEXT pressed and let go one after another, as the window hands them over (letters, digits, "
         "ASCII punctuation, the space; a capital or a shifted sign with Shift): while the platform has the input "
         "method on, each goes to it first, as to a pinyin engine: a letter composes, the space commits what it "
         "composes and a digit picks a candidate (what it composes stands for it), and with nothing composed any "
         "other key is passed on and typed; where the input method is off (a secure input or a pad has the "
         "keyboard) every key is typed as pressed, as far as the input's keyboard has it (a pad's digits)",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             auto& app = platform::ui::Application::shared();
             const std::string& keys = a["TEXT"];
             // The whole text is checked before the first key is pressed, so a refused text leaves
             // nothing half typed.
             for (char c : keys) {
                 if (c < 0x20 || c > 0x7E) return d = "  keys presses ASCII letters, digits and punctuation only", false;
             }
             if (!dynamic_cast<platform::ui::TextInput*>(app.firstResponder()))
                 return d = "  no text field or text view has the keyboard", false;
             for (char c : keys) {
                 // Pressed and let go as two events of one key. In the input method "ni " gives
                 // two letters composed and a space that commits "ni".
                 platform::ui::Key key = keyTyping(static_cast<char32_t>(c));
                 app.pressKey(key);
                 key.pressed = false;
                 app.pressKey(key);
                 r.settle();
             }
             return true;
         }},
        {"expect-input-method", "on|off", Kind::Screen,
         "the platform has the desktop's input method on (keys go to it: a text field or text view that is not secure "
         "nor a pad has the keyboard) / off (none has, or a secure one or a pad has: its keys are typed as pressed)",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             const bool on = platform::ui::Application::shared().isInputMethodActive();
             // The Application and the engine each keep their own note of being on; the step holds
             // when both agree with what is expected.
             if (on == (a["on|off"] == "on") && r.inputMethod_->active_ == on) return true;
             return d = on ? "  it is on" : "  it is off", false;
         }},
        {"expect-composition", "ID TEXT", Kind::Screen,
         "the text field or text view with that id or class has the keyboard and shows TEXT as the input method's "
         "composition, its caret inside what shows",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             auto* view = r.findTarget(a["ID"]);
             auto* input = dynamic_cast<platform::ui::TextInput*>(view);
             if (!input) return d = "  no visible text field or text view with that id or class", false;
             if (!view->isFirstResponder()) return d = "  it does not have the keyboard", false;
             // The composition has to be equal to TEXT, not merely contain it.
             if (input->markedText().text != a["TEXT"])
                 return d = "  its composition is [" + input->markedText().text + "]", false;
             return caretShows(*input, d);
         }},
        {"expect-no-composition", "", Kind::Screen,
         "nothing composed is pending: no visible text field or text view shows a composition, and the input method "
         "composes nothing",
         [](ScenarioRunner& r, const Args&, std::string& d) {
             for (auto* view : r.ui_.all<platform::ui::View>()) {
                 // Visible views are looked through one by one, because a composition may be left
                 // behind in an input that no longer has the keyboard.
                 auto* input = dynamic_cast<platform::ui::TextInput*>(view);
                 if (input && input->hasMarkedText())
                     return d = "  " + describeView(*view) + " shows [" + input->markedText().text + "]", false;
             }
             if (r.inputMethod_->composing_.empty()) return true;
             return d = "  the input method composes [" + r.inputMethod_->composing_ + "]", false;
         }},

        // What the scenario checks.
        {"expect-text", "TEXT", Kind::Screen, "some visible text contains TEXT",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             if (r.visibleContains(a["TEXT"])) return true;
             return d = r.visibleTextsDetail(), false;
         }},
        {"expect-no-text", "TEXT", Kind::Screen, "no visible text contains TEXT",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             if (!r.visibleContains(a["TEXT"])) return true;
             return d = r.visibleTextsDetail(), false;
         }},
        {"expect-text-count", "TEXT N", Kind::Screen,
         "exactly N visible texts contain TEXT (`expect-text-count 小美 1`: one row of a name in a list)",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             const auto wanted = parseNonNegative(a["N"]);
             if (!wanted) return d = "  expect-text-count TEXT N", false;
             const auto shown = r.ui_.visibleTexts();
             const auto count = std::count_if(shown.begin(), shown.end(),
                                              [&](const std::string& t) { return t.find(a["TEXT"]) != std::string::npos; });
             // Compared as numbers with a fraction, so a count such as 1.5 matches nothing.
             if (static_cast<double>(count) == *wanted) return true;
             return d = "  " + std::to_string(count) + " of them\n" + r.visibleTextsDetail(), false;
         }},
        {"expect-text-in", "ID TEXT", Kind::Screen,
         "a visible view with that id or class, or one inside it, shows TEXT whole (a figure beside others: "
         "`expect-text-in counter好友 7`)",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             const auto views = r.ui_.all<platform::ui::View>();
             std::string shown;
             for (auto* holder : views) {
                 // Each view with the id or class is a holder in its turn, so in a list it is
                 // enough that one of the rows shows the text.
                 if (holder->accessibilityIdentifier() != a["ID"] && holder->className() != a["ID"]) continue;
                 for (auto* v : views) {
                     // The list of views is flat; this test finds the holder itself and whatever
                     // lies inside it, however deep.
                     if (v != holder && !v->isDescendantOf(holder)) continue;
                     for (const auto& text : v->visibleTexts()) {
                         if (text == a["TEXT"]) return true;
                         shown += " [" + text + "]";
                     }
                 }
             }
             d = shown.empty() ? "  no visible view with that id or class shows a text" : "  it shows" + shown;
             return false;
         }},
        {"expect-whole-text", "TEXT", Kind::Screen,
         "a visible label shows TEXT whole: the lines its text breaks into within the label's frame and number of "
         "lines hold all of TEXT (a message whose label is too low for its last line fails)",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             const std::string& text = a["TEXT"];
             std::string shown;
             for (const auto* label : r.ui_.all<platform::ui::Label>()) {
                 if (label->text().find(text) == std::string::npos) continue;
                 const auto lines = label->shownLines();
                 // The lines are joined without a separator, so a text broken over two lines is
                 // still found. One that is cut off lacks its end and is not.
                 if (platform::text::join(lines, "").find(text) != std::string::npos) return true;
                 // The lines of labels that hold the text but do not show it whole are kept for
                 // the failure.
                 for (const auto& line : lines) shown += " [" + line + "]";
             }
             return d = shown.empty() ? r.visibleTextsDetail() : "  lines shown:" + shown, false;
         }},
        {"expect-no-line-start", "TEXT", Kind::Screen,
         "no line of a visible label, as its text breaks into lines on screen, starts with TEXT (`，`: a comma "
         "opening a line of Chinese)",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             const std::string& text = a["TEXT"];
             for (const auto* label : r.ui_.all<platform::ui::Label>()) {
                 const auto lines = label->shownLines();
                 // Starts at the second line: the first begins where the text itself begins, and
                 // not because of a line break.
                 for (std::size_t i = 1; i < lines.size(); ++i) {
                     if (lines[i].rfind(text, 0) != 0) continue;
                     d = "  lines of \"" + label->text() + "\":";
                     for (const auto& line : lines) d += " [" + line + "]";
                     return false;
                 }
             }
             return true;
         }},
        {"expect-view", "ID", Kind::Screen,
         "a view with that id or class is visible (`retryButton`, `isReadView`: the resend button, a voice's unplayed "
         "dot)",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             if (r.findTarget(a["ID"])) return true;
             return d = "  no visible view with that id or class", false;
         }},
        {"expect-no-view", "ID", Kind::Screen, "no view with that id or class is visible",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             if (!r.findTarget(a["ID"])) return true;
             return d = "  a view with that id or class shows", false;
         }},
        {"expect-keyboard", "ID", Kind::Screen,
         "the on-screen keyboard is up for the text field or text view with that id or class: what is typed goes there",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             const auto& keyboard = platform::ui::Application::shared().keyboard();
             auto* view = r.findTarget(a["ID"]);
             if (!view) return d = "  no visible view with that id or class", false;
             // The keyboard has to belong to this very view; being up for another input fails with
             // a message of its own.
             if (keyboard.visible && keyboard.input == view) return true;
             d = keyboard.visible ? "  the keyboard is up for another input" : "  the keyboard is down";
             return false;
         }},
        {"expect-no-keyboard", "", Kind::Screen, "the on-screen keyboard is down",
         [](ScenarioRunner&, const Args&, std::string& d) {
             if (!platform::ui::Application::shared().keyboard().visible) return true;
             return d = "  the keyboard is up", false;
         }},
        {"expect-caret", "ID", Kind::Screen,
         "the text field or text view with that id or class has the keyboard and its caret shows inside it: a long "
         "line slides sideways, a long text scrolls, to keep the place being typed in view",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             auto* view = r.findTarget(a["ID"]);
             auto* input = dynamic_cast<platform::ui::TextInput*>(view);
             if (!input) return d = "  no visible text field or text view with that id or class", false;
             if (!view->isFirstResponder()) return d = "  it does not have the keyboard", false;
             return caretShows(*input, d);
         }},
        {"expect-field-shows", "ID TEXT", Kind::Screen,
         "the text field with that id or class shows TEXT in its line as drawn: at rest, a text too long for the field "
         "shows its start cut with `…` (`expect-field-shows schoolText …`); while edited, all of it (it slides)",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             auto* field = dynamic_cast<platform::ui::TextField*>(r.findTarget(a["ID"]));
             if (!field) return d = "  no visible text field with that id or class", false;
             // What is drawn, which differs from the field's text when the line is cut with "…".
             const std::string shown = field->shownText();
             if (shown.find(a["TEXT"]) != std::string::npos) return true;
             return d = "  its line shows [" + shown + "]", false;
         }},
        {"expect-inside", "ID CONTAINER", Kind::Screen,
         "the view with that id or class lies, on screen, inside the one with the other (a dialog's content on its "
         "board)",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             auto* view = r.findTarget(a["ID"]);
             auto* box = r.findTarget(a["CONTAINER"]);
             if (!view || !box) return d = "  no visible view with that id or class", false;
             // Converted to window coordinates, because frames count from each view's own
             // container and two views in different containers could not be compared.
             const auto onScreen = [](const platform::ui::View& v) { return v.convertRectToView(v.bounds(), nullptr); };
             const platform::ui::Rect inner = onScreen(*view), outer = onScreen(*box);
             if (outer.contains(inner)) return true;
             d = "  on screen " + platform::ui::toString(inner) + " is not inside " + platform::ui::toString(outer);
             return false;
         }},
        {"expect-frame", "ID X Y W H", Kind::Screen,
         "the view with that id or class (else the one showing that whole text) lies at that frame, in points of the "
         "view that holds it (as the screen places it: a caption in its header, a switch in its row)",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             auto* view = r.findTarget(a["ID"]);
             // A view without a name can be given by its whole text, such as a caption.
             if (!view) view = r.ui_.find(a["ID"]);
             if (!view) return d = "  no visible view with that id, class or text", false;
             double wanted[4];
             const char* names[] = {"X", "Y", "W", "H"};
             for (int i = 0; i < 4; ++i) {
                 char* end = nullptr;
                 // Negative numbers are allowed here, unlike in most commands, as a view may start
                 // outside its container.
                 wanted[i] = std::strtod(a[names[i]].c_str(), &end);
                 if (a[names[i]].empty() || *end != '\0') return d = "  expect-frame ID X Y W H", false;
             }
             const platform::ui::Rect frame = view->frame();
             const double actual[] = {frame.minX(), frame.minY(), frame.width(), frame.height()};
             for (int i = 0; i < 4; ++i) {
                 // A hundredth of a point is allowed for rounding; one value further off fails the
                 // step and prints the whole frame.
                 if (std::abs(actual[i] - wanted[i]) > 0.01) return d = "  its frame is " + platform::ui::toString(frame), false;
             }
             return true;
         }},
        {"expect-overlap", "ID OTHER", Kind::Screen,
         "the views with those ids or classes overlap on screen (a badge over an avatar's corner)",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             auto* view = r.findTarget(a["ID"]);
             auto* other = r.findTarget(a["OTHER"]);
             if (!view || !other) return d = "  no visible view with that id or class", false;
             const auto onScreen = [](const platform::ui::View& v) { return v.convertRectToView(v.bounds(), nullptr); };
             const platform::ui::Rect one = onScreen(*view), two = onScreen(*other);
             // The two have to share some area on screen; where they lie in the view tree plays no
             // part.
             if (one.intersects(two)) return true;
             d = "  on screen " + platform::ui::toString(one) + " and " + platform::ui::toString(two) + " lie apart";
             return false;
         }},
        {"expect-no-overlap", "ID OTHER", Kind::Screen,
         "no view with the one id or class overlaps, on screen, a view with the other (a row's parts kept apart; a "
         "label counts by the lines of text it draws, not its whole frame)",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             const auto all = [&r](const std::string& id) {
                 std::vector<platform::ui::View*> out;
                 for (auto* v : r.ui_.all<platform::ui::View>())
                     if (v->accessibilityIdentifier() == id || v->className() == id) out.push_back(v);
                 return out;
             };
             const auto ones = all(a["ID"]), others = all(a["OTHER"]);
             // A name that finds nothing fails the step, so a misspelt id cannot pass as "no
             // overlap".
             if (ones.empty() || others.empty()) return d = "  no visible view with that id or class", false;
             const auto onScreen = [](const platform::ui::View& v) {
                 const auto* label = dynamic_cast<const platform::ui::Label*>(&v);
                 // A label is often wider than its text; measured by the drawn lines, an empty end
                 // of its frame does not count as an overlap.
                 return v.convertRectToView(label ? label->textRectForBounds(v.bounds(), label->numberOfLines()) : v.bounds(),
                                            nullptr);
             };
             for (auto* one : ones)
                 for (auto* other : others) {
                     // A view that carries both names is not compared with itself.
                     if (one == other || !onScreen(*one).intersects(onScreen(*other))) continue;
                     d = "  on screen " + platform::ui::toString(onScreen(*one)) + " overlaps " +
                         platform::ui::toString(onScreen(*other));
                     return false;
                 }
             return true;
         }},
        {"expect-above", "TEXT OTHER", Kind::Screen,
         "a visible view showing TEXT starts higher on screen than one showing OTHER (two messages of a chat, in their "
         "order)",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             auto* one = r.showing(a["TEXT"]);
             auto* other = r.showing(a["OTHER"]);
             // The message names the text that was not found: TEXT when the first view is missing,
             // else OTHER.
             if (!one || !other) return d = "  no visible view shows " + a[one ? "OTHER" : "TEXT"], false;
             const auto onScreen = [](const platform::ui::View& v) { return v.convertRectToView(v.bounds(), nullptr); };
             const platform::ui::Rect high = onScreen(*one), low = onScreen(*other);
             // Strictly higher: two views starting at the same height fail.
             if (high.y() < low.y()) return true;
             d = "  on screen " + platform::ui::toString(high) + " is not above " + platform::ui::toString(low);
             return false;
         }},
        {"expect-unlike", "ID OTHER", Kind::Screen,
         "the pictures of the two views (by id, class or, for a control, accessibility label: the face panel's "
         "`[em:3:]`) differ in shape, not only in colour",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             const auto picture = [&r](const std::string& name) {
                 // A null view passes through shownPicture() and comes out as no picture, so a
                 // missing view and one without a picture fail with the same message.
                 auto* view = r.findTarget(name);
                 if (!view) view = r.labelledControl(name);
                 return shownPicture(view);
             };
             const auto one = picture(a["ID"]), two = picture(a["OTHER"]);
             if (!one || !two) return d = "  no visible view with that id, class or label shows a picture", false;
             // A twentieth of the outlines tells a wink from a smile.
             const double difference = platform::testing::outlineDifference(*one, *two);
             // Strictly more than 0.05, so two pictures with the same outlines in different
             // colours, whose difference is 0, fail.
             if (difference > 0.05) return true;
             d = "  the two are drawn alike (" + std::to_string(difference) + " of their outlines differ)";
             return false;
         }},
        {"expect-image", "ID [NAME]", Kind::Screen,
         "the image view (or the button's image, else its background picture) with that id or class shows a picture "
         "(one whose name contains NAME: the resource's name, or the address of a picture loaded from one)",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             auto* target = r.findTarget(a["ID"]);
             if (!dynamic_cast<platform::ui::ImageView*>(target) && !dynamic_cast<platform::ui::Button*>(target))
                 return d = "  no visible image view or button with that id or class", false;
             const auto image = shownPicture(target);
             if (!image) return d = "  it shows no picture", false;
             const std::string name = a.has("NAME") ? a["NAME"] : std::string();
             // Without NAME any picture will do; with it, part of the picture's name is enough.
             if (name.empty() || image->name().find(name) != std::string::npos) return true;
             d = "  it shows " + (image->name().empty() ? std::string("an unnamed picture") : image->name());
             return false;
         }},
        {"expect-no-colour", "ID COLOUR", Kind::Screen,
         "the picture the view with that id or class shows (as `expect-image` reads it) has no pixel of that colour "
         "(`#F57711`, each channel within 8): a drawing told by a colour of its own, such as a fruit",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             const auto rgb = parseHexColour(a["COLOUR"]);
             if (!rgb) return d = "  a colour is written #RRGGBB", false;
             // A picture has to be there: a view without one fails instead of holding for want of
             // pixels.
             const auto image = shownPicture(r.findTarget(a["ID"]));
             if (!image) return d = "  no visible view with that id or class shows a picture", false;
             // Counts pixels whose channels each lie within 8 of the wanted ones, so for a channel
             // of 0x77 (119) the values 111 to 127 count.
             const std::size_t found = platform::testing::pixelsOfColour(*image, *rgb, 8);
             if (found == 0) return true;
             d = "  " + std::to_string(found) + " pixels of " + image->name() + " show it";
             return false;
         }},
        {"expect-colour-at", "ID X Y COLOUR", Kind::Screen,
         "the screen, as drawn, shows that colour (`#E8E9E8`, each channel within 8) at that point of the view with that "
         "id or class, in points from its top left corner (a list's from the top of its content): a separator line over "
         "a row's coloured content",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             const auto x = parseNonNegative(a["X"]), y = parseNonNegative(a["Y"]);
             if (!x || !y) return d = "  expect-colour-at ID X Y COLOUR", false;
             const auto rgb = parseHexColour(a["COLOUR"]);
             if (!rgb) return d = "  a colour is written #RRGGBB", false;
             auto* target = r.findTarget(a["ID"]);
             if (!target) return d = "  no visible view with that id or class", false;
             // Draws the screen afresh, so the colour is what a person would see there, with
             // whatever lies over the view.
             platform::render::ScreenRenderer renderer;
             const auto bitmap = renderer.render().bitmap();
             const double scale = platform::ui::Screen::main().scale();
             const platform::ui::Point at = r.ui_.toScreen(target, {*x, *y});
             // From points to pixels, rounded down: at scale 2 the point (10.3, 5) is the pixel
             // (20, 10).
             const int px = static_cast<int>(std::floor(at.x * scale)), py = static_cast<int>(std::floor(at.y * scale));
             if (px < 0 || py < 0 || px >= bitmap.width || py >= bitmap.height) return d = "  that point is off the screen", false;
             // Four bytes a pixel, row after row: the pixel (20, 10) of a bitmap 750 wide starts
             // at (10 * 750 + 20) * 4 = 30080. The check above keeps the index inside the bitmap.
             const std::uint8_t* pixel = &bitmap.rgba[(static_cast<std::size_t>(py) * bitmap.width + px) * 4];
             if (platform::testing::pixelIsColour(pixel, *rgb, 8)) return true;
             // Room for "#RRGGBB", 7 characters, and the closing zero.
             char shown[8];
             std::snprintf(shown, sizeof shown, "#%02X%02X%02X", pixel[0], pixel[1], pixel[2]);
             d = std::string("  the screen shows ") + shown + " there";
             return false;
         }},
        {"expect-share", "TEXT", Kind::Check, "the share sheet was asked to share content whose title or text contains TEXT",
         [](ScenarioRunner&, const Args& a, std::string& d) {
             const auto& requests = platform::services::ShareClient::shared().requests();
             for (const auto& request : requests) {
                 // Looks at every request the share client keeps, in title and text, whether or
                 // not the person chose a platform.
                 if (request.content.title.find(a["TEXT"]) != std::string::npos ||
                     request.content.content.find(a["TEXT"]) != std::string::npos) {
                     return true;
                 }
             }
             d = "  shared titles:";
             for (const auto& request : requests) d += " [" + request.content.title + "]";
             return false;
         }},
        {"expect-no-log", "TEXT", Kind::Check, "no line the client wrote to the console since the runner began contains TEXT",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             // Held for the whole search, as another thread may be adding a line.
             std::lock_guard lock(r.console_->mutex);
             for (const auto& line : r.console_->lines) {
                 if (line.find(a["TEXT"]) == std::string::npos) continue;
                 d = "  the console said: " + line;
                 return false;
             }
             return true;
         }},
        {"expect-defaults", "KEY JSON", Kind::Check,
         "the stored value (`null`: absent); `{documents}` stands for the client's Documents folder",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             auto expected = nlohmann::json::parse(r.substitute(a["JSON"]), nullptr, false);
             if (expected.is_discarded()) return d = "  not JSON: " + a["JSON"], false;
             const auto* stored = platform::UserDefaults::standard().object(a["KEY"]);
             // A missing key becomes the JSON null, which is how a scenario writes that nothing is
             // stored.
             const nlohmann::json actual = stored ? *stored : nlohmann::json();
             // Compared as JSON values, so the order of an object's keys and the blanks between
             // them do not matter, while "1" and 1 differ.
             if (actual == expected) return true;
             return d = "  stored: " + actual.dump(), false;
         }},
        {"expect-file", "PATH present|absent", Kind::Check,
         "a file (or folder) is at PATH in the data folder (`Documents/myFolder/100200/100200.jpg`), or none is",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             const std::string& want = a["present|absent"];
             if (want != "present" && want != "absent") return d = "  expect-file PATH present|absent", false;
             // The path is taken from the scenario's home, and a folder counts as well as a file.
             const bool there = platform::files::exists(r.home_ / a["PATH"]);
             if (there == (want == "present")) return true;
             return d = std::string("  ") + (there ? "there is one" : "there is none"), false;
         }},
        {"expect-request", "SCRIPT MOD [FIELD=VALUE...]", Kind::Check,
         "some request of that operation carried those fields",
         [](ScenarioRunner& r, const Args& a, std::string& d) { return r.expectRequest(a, true, d); }},
        {"expect-no-request", "SCRIPT MOD [FIELD=VALUE...]", Kind::Check,
         "no request of that operation (with those fields) was sent since the last action began",
         [](ScenarioRunner& r, const Args& a, std::string& d) { return r.expectRequest(a, false, d); }},
        {"expect-request-count", "SCRIPT MOD N [FIELD=VALUE...]", Kind::Check,
         "exactly N requests of that operation (with those fields) were sent since the scenario began "
         "(`expect-request-count member getinfo 1 targetUserId=100201`: a profile asked for once)",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             const auto wanted = parseNonNegative(a["N"]);
             // A whole number is asked for, so 2.5 is refused instead of being cut to 2. 0 is
             // allowed and means that none was sent.
             if (!wanted || *wanted != std::floor(*wanted)) return d = "  N: a whole number", false;
             return r.expectRequestCount(a, static_cast<std::size_t>(*wanted), d);
         }},
        {"expect-sms", "MOBILE TEXT", Kind::Check,
         "a text sent to that number through the sandbox (its codes, or what the client asked the SMS gateway to "
         "send) holds TEXT",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             const auto* sandbox = r.host_.sandbox();
             const auto sent = sandbox ? sandbox->textsTo(a["MOBILE"]) : std::vector<std::string>{};
             // The codes and the texts the client asked for are searched alike; part of a text is
             // enough.
             if (std::any_of(sent.begin(), sent.end(), [&](const std::string& t) { return t.find(a["TEXT"]) != std::string::npos; })) {
                 return true;
             }
             d = "  texts to " + a["MOBILE"] + ":";
             for (const auto& t : sent) d += "\n    " + t;
             return false;
         }},
        {"im expect", "TO KIND [TEXT]", Kind::Check,
         "the IM service has routed to account TO a message of KIND `text`, `image`, `voice` or `location`, with TEXT in "
         "its text (or its address) when given",
         [](ScenarioRunner& r, const Args& a, std::string& d) { return r.expectImMessage(a, true, d); }},
        {"im expect-no", "TO KIND [TEXT]", Kind::Check, "it has routed no such message",
         [](ScenarioRunner& r, const Args& a, std::string& d) { return r.expectImMessage(a, false, d); }},
        {"im expect-ext", "TO KEY VALUE", Kind::Check,
         "the IM service has routed to account TO a message whose extension holds the text VALUE under KEY "
         "(`othersUserNickName`: the name the sender's client recorded for TO; `{site}` in VALUE as in `im send`)",
         [](ScenarioRunner& r, const Args& a, std::string& d) { return r.expectImExt(a, true, d); }},
        {"im expect-no-ext", "TO KEY VALUE", Kind::Check, "it has routed no such message",
         [](ScenarioRunner& r, const Args& a, std::string& d) { return r.expectImExt(a, false, d); }},
        {"im expect-copy-refused", "", Kind::Check,
         "the IM service logs the account in neither by the token nor by the password of the copy `im copy-session` took",
         [](ScenarioRunner& r, const Args&, std::string& d) {
             // Without a copy there is nothing to try, and the step fails instead of holding.
             if (!r.imSessionCopy_) return d = "  no copy: `im copy-session` first", false;
             auto& service = *r.host_.sandbox()->imService();
             const auto& copy = *r.imSessionCopy_;
             for (const bool isToken : {true, false}) {
                 // Empty until the service answers, so a refusal (false) and a missing answer are
                 // told apart.
                 std::optional<bool> took;
                 service.login(copy.username, isToken ? copy.token : copy.password, isToken, {},
                               [&took](platform::Result<platform::im::ImLoginGrant> grant) { took = grant.has_value(); });
                 if (!r.loop_.runUntil([&took] { return took.has_value(); }, kReplyWaitLimit))
                     return d = "  the IM service did not answer", false;
                 // Both the token and the password must be refused; the first that logs in fails
                 // the step and is named.
                 if (*took) return d = std::string("  the copy's ") + (isToken ? "token" : "password") + " logs in", false;
             }
             return true;
         }},
        {"audio expect-output", "speaker|earpiece", Kind::Check,
         "voices play through the loudspeaker / the earpiece now (the chat sets the route when it opens, by the "
         "settings' switch)",
         [](ScenarioRunner&, const Args& a, std::string& d) {
             const bool speaker = platform::media::AudioSession::shared().route() == platform::media::AudioRoute::Speaker;
             // Both sides are yes or no to "speaker", so one comparison serves both words of the
             // shape.
             if ((a["speaker|earpiece"] == "speaker") == speaker) return true;
             return d = std::string("  the voice plays on the ") + (speaker ? "speaker" : "earpiece"), false;
         }},
        {"audio expect-playback", "playing|stopped", Kind::Check,
         "a voice is playing now (a player started and neither finished nor was stopped) / no voice is playing",
         [](ScenarioRunner&, const Args& a, std::string& d) {
             const bool playing = platform::media::AudioSession::shared().isPlaying();
             if ((a["playing|stopped"] == "playing") == playing) return true;
             return d = playing ? "  a voice is playing" : "  no voice is playing", false;
         }},
        {"sweep", "", Kind::Screen,
         "each text on screen that does not fit its frame (a label's, a button's title: unless its line-break mode "
         "truncates by choice or its number of lines is limited), each text that a view beside it covers, and each view "
         "partly outside the window, but for the sweep's table of what the screens' own frames cause; fails on any "
         "(`tessaro-driver --sweep [WxH]` sweeps after every action)",
         [](ScenarioRunner& r, const Args&, std::string& d) {
             // Unlike the sweep after an action, this lists findings already reported before, and
             // it fails the step at once.
             for (const auto& finding : ScreenSweep::sweep(r.ui_)) d += (d.empty() ? "  " : "\n  ") + finding.describe();
             return d.empty();
         }},
        {"dump", "", Kind::Screen, "prints the visible view tree",
         [](ScenarioRunner& r, const Args&, std::string& d) {
             // Given as the step's detail, which run() prints although the step holds.
             d = r.ui_.dumpTree();
             return true;
         }},
        {"snapshot", "FILE", Kind::Screen, "the screen as a PNG, relative to the scenario's folder",
         [](ScenarioRunner& r, const Args& a, std::string& d) {
             const std::filesystem::path file = r.inScenarioFolder(a["FILE"]);
             std::error_code ec;
             // An error is not looked at here; if the folder is missing, opening the file fails
             // and that is reported below.
             if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
             platform::render::ScreenRenderer renderer;
             auto png = platform::media::encodePng(renderer.render().bitmap(), platform::media::PngEncoding::Fast);
             if (!png) return d = "  " + png.error().message, false;
             // The runner's own file, on the machine's disk, not one of the device's: written past
             // the device's accounts of a full disk, so that a snapshot ends no spell of one.
             std::ofstream out(file, std::ios::binary | std::ios::trunc);
             out << *png;
             // Flushed before it is judged, since a write that fits the buffer shows its error
             // only when it goes to the disk.
             if (!out.flush()) return d = "  cannot write " + file.string(), false;
             d = "  wrote " + file.string();
             return true;
         }},
    };
    return kCommands;
}

// Gives the requests of an operation that carry the wanted fields, from index `from` on. `all`
// receives those of the operation whatever their fields, for the caller's failure text. nullopt
// means that the step's own words were wrong, with the reason in `detail`; an empty list means
// that no request fits.
std::optional<std::vector<platform::testing::FixtureRequest>> ScenarioRunner::requestsCarrying(
    const Arguments& args, std::size_t from, std::vector<platform::testing::FixtureRequest>& all,
    std::string& detail) const {
    std::string bad;
    auto wanted = parseFieldWords(args.words(), bad);
    if (!wanted) {
        detail = "  FIELD=VALUE expected: " + bad;
        return std::nullopt;
    }
    // Placeholders are filled in the values after the split, so an "=" in what they stand for does
    // no harm.
    for (auto& field : *wanted) field.second = substitute(field.second);
    all = requestsOf(args["SCRIPT"], args["MOD"], from);
    std::vector<platform::testing::FixtureRequest> carrying;
    std::copy_if(all.begin(), all.end(), std::back_inserter(carrying), [&](const platform::testing::FixtureRequest& r) {
        // With no fields given this is true for any request, so the operation alone decides.
        // hasField() keeps "name=" from matching a request without that field: it has to be there
        // and be empty.
        return std::all_of(wanted->begin(), wanted->end(),
                           [&](const auto& f) { return r.hasField(f.first) && r.field(f.first) == f.second; });
    });
    return carrying;
}

namespace {

// The requests, one line each with their fields, under `heading`.
std::string listedRequests(std::string heading, const std::vector<platform::testing::FixtureRequest>& requests) {
    for (const auto& r : requests) {
        heading += "\n   ";
        // The fields stand in the order the request carries them; the heading is a copy, extended
        // and returned.
        for (const auto& [k, v] : r.fields) heading += " " + k + "=" + v;
    }
    return heading;
}

}  // namespace

bool ScenarioRunner::expectRequest(const Arguments& args, bool sent, std::string& detail) const {
    std::vector<platform::testing::FixtureRequest> all;
    // A positive check looks at the whole scenario. A negative one starts at the mark execute()
    // sets before an action, so an earlier request of the same kind does not count.
    const auto carrying = requestsCarrying(args, sent ? 0 : requestMark_, all, detail);
    if (!carrying) return false;
    // For `expect-request` an empty list is false != true only when something was found; for
    // `expect-no-request` it is true != false when nothing was.
    if (carrying->empty() != sent) return true;
    detail = listedRequests(sent ? "  requests of that operation:" : "  sent since the last action:", all);
    return false;
}

bool ScenarioRunner::expectRequestCount(const Arguments& args, std::size_t count, std::string& detail) const {
    std::vector<platform::testing::FixtureRequest> all;
    // Counted from the scenario's start, not from the last action, so requests of earlier steps
    // belong to the number.
    const auto carrying = requestsCarrying(args, 0, all, detail);
    if (!carrying) return false;
    if (carrying->size() == count) return true;
    detail = listedRequests("  " + std::to_string(carrying->size()) + " sent; requests of that operation:", all);
    return false;
}

bool ScenarioRunner::execute(const std::string& line, std::string& detail) {
    // The command whose name the line starts with (the longer of "im send" and "im").
    const Command* command = nullptr;
    for (const auto& c : commands()) {
        // The name must end the line or be followed by a blank, so "tap-id x" is not taken for
        // "tap".
        const bool named = line.starts_with(c.name) &&
                           (line.size() == c.name.size() || line[c.name.size()] == ' ' || line[c.name.size()] == '\t');
        // The longest fitting name wins: "file damage PATH" fits both "file" and "file damage",
        // and goes to the second.
        if (named && (!command || c.name.size() > command->name.size())) command = &c;
    }
    if (!command) {
        // A family's name alone ("im") or with a verb it does not have: its verbs.
        const std::string first = splitWord(line).first;
        std::string verbs;
        for (const auto& c : commands()) {
            // For "im" alone this gathers the verbs of that family from the table, so the hint
            // follows the table without a list of its own.
            if (c.name.starts_with(first + " ")) verbs += (verbs.empty() ? "" : "|") + std::string(c.name.substr(first.size() + 1));
        }
        detail = verbs.empty() ? "  unknown command (tessaro-driver --help lists them)" : "  " + first + " " + verbs;
        return false;
    }
    // The words after the name, split by the command's shape. A line that does not fit ends here,
    // before the command has touched anything.
    const auto args = Arguments::read(command->shape, line.substr(command->name.size()));
    if (!args) {
        detail = "  usage: " + std::string(command->name) + (command->shape.empty() ? "" : " ") + std::string(command->shape);
        return false;
    }
    const bool action = command->kind == Command::Kind::Action;
    // `launch` is the one action that may come before the client runs.
    const bool needsClient = (action && command->name != "launch") || command->kind == Command::Kind::Screen;
    if (needsClient && !launched_) return detail = "  launch first", false;
    // Set before the command runs, so requests sent by the action itself count for a following
    // `expect-no-request`.
    if (action) requestMark_ = host_.sandbox()->server().requestCount();
    // A sweep in another screen mode writes no snapshots, and the frames a scenario expects are
    // those of its own screen mode.
    if (sweepMode_ && (command->name == "screen" || command->name == "snapshot" || command->name == "expect-frame"))
        return detail = "  (left out by the sweep)", true;
    const bool held = command->run(*this, *args, detail);
    // Runs after a failed action too, so what it started is settled when the transcript is
    // written.
    if (action) act();
    // Actions and the two `advance` commands are what change the screen here; checks are not swept
    // again.
    if (sweeping_ && launched_ && (action || command->name.starts_with("advance"))) {
        std::string found;
        // A finding is added to the detail but leaves the step's own result alone; run() turns the
        // collected findings into a failure at the end.
        if (!reportSweep(found)) detail += (detail.empty() ? "" : "\n") + std::string("SWEEP\n") + found;
    }
    return held;
}

std::string ScenarioRunner::reference() {
    std::string actions;
    for (const auto& c : commands()) {
        // The list of actions in the text is taken from the table, so a new action shows up in it
        // by itself.
        if (c.kind == Command::Kind::Action) actions += (actions.empty() ? "`" : ", `") + std::string(c.name) + "`";
    }
    const std::string intro =
        "One command a line; `#` starts a comment. TEXT is the rest of the line (in double quotes to keep outer blanks) "
        "and matches any visible text containing it (`tap` alone wants the whole text, so that it cannot touch the "
        "wrong thing): labels, titles, fields and their placeholders, bar items, alerts, the message bar and the HUD. ID is the name the screen gives the view (`pwdField`, `userField`, "
        "`l_timeButton`, ...), else its class name. A text or view counts as visible when some of it lies inside the "
        "window and neither it nor any view it lies in is hidden or fully transparent: `tap`, `expect-text`, "
        "`expect-view` and their negations, and every other command that looks for a view, go by that one rule. Every "
        "action (" +
        actions +
        ") is followed by 0.4 s on the clock, the time a person takes; all but `launch` need the client launched, as do "
        "the commands that read the screen. The run stops at the first step that fails.";
    // The paragraph in lines of at most 100 characters, as the README is written.
    std::string out;
    std::size_t lineStart = 0;
    std::istringstream words(intro);
    for (std::string word; words >> word;) {
        // The width is counted in characters, as a Chinese one takes several bytes, while
        // lineStart is a byte offset into the text. The 1 is the blank between two words. The
        // first test lets a word longer than a line stand alone.
        if (out.size() > lineStart && platform::text::length(out.substr(lineStart)) + 1 + platform::text::length(word) > 100) {
            out += "\n";
            lineStart = out.size();
        }
        // A blank goes before a word unless it opens a line.
        out += (out.size() > lineStart ? " " : "") + word;
    }
    out += "\n\n| command | what it does |\n|---|---|\n";
    for (const auto& c : commands()) {
        std::string usage(c.name);
        if (!c.shape.empty()) usage += " " + std::string(c.shape);
        std::string escaped;
        // A bare "|" would end the cell of the Markdown table, so "on|off" is written "on\|off".
        for (char ch : usage) escaped += ch == '|' ? std::string("\\|") : std::string(1, ch);
        out += "| `" + escaped + "` | " + c.help + " |\n";
    }
    return out;
}

}  // namespace driver
