#include "tools/driver/ScenarioRunner.h"

#include "app/AppDelegate.h"
#include "connections/TSRAgentViewController.h"
#include "connections/TSRBlockedListViewController.h"
#include "connections/TSRConnectionsViewController.h"
#include "connections/TSRLatelyVisitorTableViewController.h"
#include "connections/TSRLevelConnectionsViewController.h"
#include "connections/TSRMyFriendsTableViewController.h"
#include "friends/TSRSaroletDao.h"
#include "friends/TSRSingleContactPickingViewController.h"
#include "unreached/TSRUnreachedScreens.h"

#include "platform/foundation/Dates.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/AudioSession.h"
#include "platform/media/AudioWav.h"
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
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

namespace driver {

namespace {

// The text of the first label in the view a wheel draws for a row, if any.
std::optional<std::string> rowViewText(platform::ui::PickerView& picker, int row, int component) {
    auto view = picker.delegate()->pickerViewViewForRowForComponentReusingView(picker, row, component, nullptr);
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

constexpr const char* kConnectionsLists =
    "address-book|level1|level10|friends|fans|following|visitors|blocked|agents";

// A connection list as the me tab opens it (the block list: the orchard; the agents: the me tab's
// ten-year VIP page); null for another name.
std::shared_ptr<platform::ui::ViewController> connectionsList(const std::string& name) {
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
        list->setUserArr(TSRSaroletDao::getAllFriendsWithRelationType(std::string(r.relationType)));
        return list;
    }
    return nullptr;
}
// How long another account's call rings before it gives up, as the client's own calls do.
constexpr int kPeerCallTimeoutSeconds = 50;

std::string trim(const std::string& s) {
    const auto a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    const auto b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// The first word of `s` and the rest, trimmed.
std::pair<std::string, std::string> splitWord(const std::string& s) {
    const std::string t = trim(s);
    const auto space = t.find_first_of(" \t");
    if (space == std::string::npos) return {t, {}};
    return {t.substr(0, space), trim(t.substr(space))};
}

// A TEXT argument: the rest of the line, or what stands between double quotes.
std::string textArgument(const std::string& s) {
    const std::string t = trim(s);
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"') return t.substr(1, t.size() - 2);
    return t;
}

// The last word of `s` and what stands before it, trimmed.
std::pair<std::string, std::string> splitLastWord(const std::string& s) {
    const std::string t = trim(s);
    const auto space = t.find_last_of(" \t");
    if (space == std::string::npos) return {{}, t};
    return {trim(t.substr(0, space)), t.substr(space + 1)};
}

// A number of seconds, not negative.
std::optional<double> parseSeconds(const std::string& s) {
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(s.c_str(), &end);
    if (*end != '\0' || !(value >= 0)) return std::nullopt;
    return value;
}

// Commands that act as a person does. Each starts what "since the last action" counts from;
// all but "launch" need the client.
const std::set<std::string, std::less<>> kActions = {
    "launch", "open", "tap", "tap-id", "type", "swipe", "key", "long-press", "hold", "back", "alert-button",
    "pick-photo",
};

// FIELD=VALUE words; nullopt (with the offending word in `bad`) when one has no "=".
std::optional<std::vector<std::pair<std::string, std::string>>> parseFieldWords(const std::string& text,
                                                                                std::string& bad) {
    std::vector<std::pair<std::string, std::string>> fields;
    std::istringstream words(text);
    for (std::string w; words >> w;) {
        const auto eq = w.find('=');
        if (eq == std::string::npos) return bad = w, std::nullopt;
        fields.emplace_back(w.substr(0, eq), w.substr(eq + 1));
    }
    return fields;
}

// The kinds of message "im expect" knows, by their names in scenarios.
std::optional<platform::im::ImBodyType> messageKind(const std::string& name) {
    using platform::im::ImBodyType;
    if (name == "text") return ImBodyType::Text;
    if (name == "image") return ImBodyType::Image;
    if (name == "voice") return ImBodyType::Voice;
    if (name == "location") return ImBodyType::Location;
    return std::nullopt;
}

// "text 你好", "image", "voice", "location 北京": a body as the transcript shows it.
std::string describeBody(const platform::im::ImMessageBody& body) {
    using platform::im::ImBodyType;
    switch (body.messageBodyType()) {
    case ImBodyType::Text: return "text " + body.text();
    case ImBodyType::Image: return "image";
    case ImBodyType::Voice: return "voice";
    case ImBodyType::Location: return "location " + body.address();
    default: return "kind " + std::to_string(body.typeNumber());
    }
}

// The bodies of a message as it travelled; a damaged one reads as none.
std::vector<std::shared_ptr<platform::im::ImMessageBody>> envelopeBodies(const platform::im::ImEnvelope& envelope) {
    std::vector<std::shared_ptr<platform::im::ImMessageBody>> bodies;
    const auto list = nlohmann::json::parse(envelope.bodies, nullptr, false);
    if (!list.is_array()) return bodies;
    for (const auto& j : list) {
        if (auto body = platform::im::ImMessageBody::fromJson(j)) bodies.push_back(std::move(*body));
    }
    return bodies;
}

std::optional<platform::SystemTime> parseIso(const std::string& text) {
    for (const char* pattern : {"yyyy-MM-dd'T'HH:mm:ssXXX", "yyyy-MM-dd'T'HH:mm:ss.SSSXXX", "yyyy-MM-dd'T'HH:mm:ss",
                                "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd"}) {
        if (auto t = platform::DateFormatter::parse(text, pattern)) return t;
    }
    return std::nullopt;
}

std::filesystem::path makeHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tessaro-driver-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

}  // namespace

ScenarioRunner::ScenarioRunner(std::ostream& transcript, std::filesystem::path baseDir)
    : out_(transcript), baseDir_(std::move(baseDir)) {
    if (const char* h = std::getenv("TESSARO_HOME")) {
        hadHome_ = true;
        previousHome_ = h;
    }
    home_ = makeHome();
    if (home_.empty()) {
        out_ << "cannot make a home folder\n";
        return;
    }
    setenv("TESSARO_HOME", home_.c_str(), 1);
    platform::ProcessState::resetAll();
    platform::render::installRenderSupport();
    // Shares show the share service's panel, whose targets a step taps as a person would.
    driver::ClientHost::showShareSheetsOnScreen();
    // The sandbox first: it makes the home private before anything is written under it.
    if (auto started = host_.startSandbox(home_ / "sandbox"); !started) {
        out_ << "cannot start the sandbox: " << started.error().message << "\n";
        return;
    }
    // The device's own photo library, empty until "photos add", never a folder of this machine.
    platform::settings::set("photos.folder", (home_ / "Photos").string());
    if (auto made = platform::files::createDirectories(home_ / "Photos"); !made) {
        out_ << "cannot make the photo library: " << made.error().message << "\n";
        return;
    }
    ready_ = true;
}

ScenarioRunner::~ScenarioRunner() {
    host_.shutDown();
    // Countdowns keep their screens until they run out (a minute at most): let them.
    loop_.advance(120.0);
    extraClients_.clear();
    imDevices_.clear();
    // The client goes first, then the loop runs what dropping it posted, and whatever that made
    // goes too.
    platform::ProcessState::resetAll();
    loop_.runUntilIdle();
    platform::ProcessState::resetAll();
    std::error_code ec;
    if (!home_.empty()) std::filesystem::remove_all(home_, ec);
    if (hadHome_) setenv("TESSARO_HOME", previousHome_.c_str(), 1);
    else unsetenv("TESSARO_HOME");
}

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

bool ScenarioRunner::run(const std::string& scenario) {
    if (!ready_) return false;
    std::istringstream lines(scenario);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        const std::string t = trim(line);
        if (t.empty() || t[0] == '#') continue;
        ++steps_;
        std::string detail;
        const bool ok = execute(t, detail);
        out_ << (ok ? "ok   " : "FAIL ") << number << ": " << t << "\n";
        if (!detail.empty()) out_ << detail << (detail.back() == '\n' ? "" : "\n");
        out_.flush();
        if (!ok) return false;
    }
    return true;
}

// Lets the client finish what the last step started: posted work, layout and the replies of
// the sandbox (which answer on other threads), without moving the virtual clock. Waits until no
// request is in flight, never on time; a reply that never comes ends the wait after 5 s. A
// request the sandbox holds on purpose (a tool's time-out fault) is left to the client's
// time-out.
void ScenarioRunner::settle() {
    ui_.settle();
    if (auto* sandbox = host_.sandbox()) {
        (void)platform::testing::settleNetwork(loop_, sandbox->server(), [this] { ui_.settle(); },
                                               std::chrono::seconds(5),
                                               platform::testing::HeldRequests::LeaveToTimeOut);
    }
}

void ScenarioRunner::act() {
    settle();
    ui_.advance(kActionSeconds);
    settle();
}

std::string ScenarioRunner::substitute(const std::string& text) const {
    std::string out = text;
    for (std::size_t at = out.find("{sms:"); at != std::string::npos; at = out.find("{sms:", at)) {
        const auto end = out.find('}', at);
        if (end == std::string::npos) break;
        const std::string mobile = out.substr(at + 5, end - at - 5);
        const auto code = host_.sandbox() ? host_.sandbox()->lastCodeTo(mobile) : std::nullopt;
        out.replace(at, end - at + 1, code.value_or(""));
        at += code ? code->size() : 0;
    }
    return out;
}

platform::ui::View* ScenarioRunner::findTarget(const std::string& id) const {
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
    if (auto* v = ui_.find(text)) return v;
    return ui_.findContaining(text);
}

std::filesystem::path ScenarioRunner::inScenarioFolder(const std::filesystem::path& path) const {
    return path.is_relative() ? baseDir_ / path : path;
}

std::vector<platform::testing::FixtureRequest> ScenarioRunner::requestsOf(const std::string& script, const std::string& mod,
                                                                          std::size_t from) const {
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
    if (!picker) return detail = "  no photo picker on screen", false;
    if (picker->sourceType() == PickerSourceType::Camera) return detail = "  the picker on screen is the camera", false;
    auto offers = picker->offeredAssets();
    if (!offers) return detail = "  " + offers.error().message, false;
    std::string shown;
    for (const auto& offer : *offers) {
        if (offer.asset.file.filename() == name) {
            picker->pickAsset(offer.asset);
            return true;
        }
        shown += " [" + offer.album + "/" + offer.asset.file.filename().string() + "]";
    }
    detail = "  the picker shows no such picture; it shows:" + (shown.empty() ? std::string(" nothing") : shown);
    return false;
}

bool ScenarioRunner::expectImMessage(const std::string& args, bool routed, std::string& detail) const {
    auto [to, afterTo] = splitWord(args);
    auto [kindName, textPart] = splitWord(afterTo);
    const auto kind = messageKind(kindName);
    const std::string text = textArgument(textPart);
    using platform::im::ImBodyType;
    const bool hasText = kind == ImBodyType::Text || kind == ImBodyType::Location;
    const std::string verb = routed ? "im expect" : "im expect-no";
    if (to.empty() || !kind || (!text.empty() && !hasText))
        return detail = "  " + verb + " TO text|location [TEXT], " + verb + " TO image|voice", false;
    const auto messages = host_.sandbox()->imService()->messagesFor(to);
    bool found = false;
    for (const auto& m : messages) {
        for (const auto& body : envelopeBodies(m)) {
            if (body->messageBodyType() != *kind) continue;
            const std::string& shown = *kind == ImBodyType::Location ? body->address() : body->text();
            if (shown.find(text) != std::string::npos) found = true;
        }
    }
    if (found == routed) return true;
    detail = "  messages to " + to + ":";
    if (messages.empty()) detail += " none";
    for (const auto& m : messages) {
        detail += "\n    from " + m.from + ":";
        for (const auto& body : envelopeBodies(m)) detail += " [" + describeBody(*body) + "]";
    }
    return false;
}

bool ScenarioRunner::execute(const std::string& line, std::string& detail) {
    auto [command, rest] = splitWord(line);
    auto visibleContains = [this](const std::string& text) {
        for (const auto& shown : ui_.visibleTexts()) {
            if (shown.find(text) != std::string::npos) return true;
        }
        return false;
    };
    auto textsForDetail = [this] {
        std::string all = "  visible:";
        for (const auto& shown : ui_.visibleTexts()) all += " [" + shown + "]";
        return all;
    };

    if (command == "screen") {
        int w = 0, h = 0;
        if (std::sscanf(rest.c_str(), "%dx%d", &w, &h) != 2) return detail = "  expected WxH", false;
        platform::ui::Screen::main().setPixelMode(w, h);
        return true;
    }
    if (command == "now") {
        auto t = parseIso(rest);
        if (!t) return detail = "  not an ISO-8601 time", false;
        clock_.setWallNow(*t);
        return true;
    }
    if (command == "tz") {
        if (!platform::dates::setDeviceTimeZone(rest)) return detail = "  unknown time zone", false;
        return true;
    }
    if (command == "defaults") {
        auto [verb, args] = splitWord(rest);
        auto [key, json] = splitWord(args);
        auto& defaults = platform::UserDefaults::standard();
        if (verb == "delete") {
            defaults.remove(key);
            return true;
        }
        if (verb != "set") return detail = "  defaults set|delete", false;
        auto value = nlohmann::json::parse(json, nullptr, false);
        if (value.is_discarded()) return detail = "  not JSON: " + json, false;
        defaults.set(key, value);
        return true;
    }
    if (command == "reply" || command == "reply-fail") {
        auto [script, args] = splitWord(rest);
        auto [mod, json] = splitWord(args);
        if (script.empty() || mod.empty()) return detail = "  reply SCRIPT MOD ...", false;
        if (command == "reply-fail") {
            host_.sandbox()->failNext(script, mod);
            return true;
        }
        auto value = nlohmann::json::parse(json, nullptr, false);
        if (value.is_discarded()) return detail = "  not JSON: " + json, false;
        host_.sandbox()->replyNext(script, mod, value);
        return true;
    }
    if (command == "im") {
        auto [verb, args] = splitWord(rest);
        auto& im = *host_.sandbox()->imService();
        if (verb == "account") {
            auto [id, password] = splitWord(args);
            auto made = im.createAccount(id, password);
            if (!made) return detail = "  " + made.error().message, false;
            imPasswords_[id] = password;
            return true;
        }
        if (verb == "fail-login") {
            auto [code, text] = splitWord(args);
            im.failNextLogin(std::atoi(code.c_str()), textArgument(text));
            return true;
        }
        // Logs a device of another account in; null when the account or its password is unknown
        // or the login fails.
        auto loginDevice = [&](const std::string& id,
                               const std::string& folder) -> std::shared_ptr<platform::im::ImClient> {
            auto password = host_.sandbox()->imPassword(id);
            if (!password && imPasswords_.count(id)) password = imPasswords_[id];
            if (!password) return nullptr;
            auto device = platform::im::ImClient::create(home_ / folder / id);
            device->setService(host_.sandbox()->imService());
            bool done = false, ok = false;
            device->chatManager().asyncLoginWithUsername(
                id, *password, [&](const nlohmann::json&, const std::optional<platform::Error>& error) {
                    done = true;
                    ok = !error;
                });
            loop_.runUntil([&] { return done; }, std::chrono::seconds(5));
            return ok ? device : nullptr;
        };
        if (verb == "login-elsewhere") {
            auto other = loginDevice(trim(args), "other-device");
            if (!other) return detail = "  no such member, or its login failed", false;
            extraClients_.push_back(other);
            settle();
            return true;
        }
        // A message from another account's device (logged in on first use), with the extension
        // object that closes `rest` when there is one; `rest` without it goes to `makeBody`.
        auto sendFrom = [&](const std::string& usage, const std::function<std::shared_ptr<platform::im::ImMessageBody>(
                                                          const std::string& rest, std::string& why)>& makeBody) {
            auto [from, afterFrom] = splitWord(args);
            auto [to, afterTo] = splitWord(afterFrom);
            std::string rest = afterTo;
            nlohmann::json ext = nullptr;
            if (const auto brace = afterTo.find(" {"); brace != std::string::npos && afterTo.back() == '}') {
                ext = nlohmann::json::parse(afterTo.substr(brace + 1), nullptr, false);
                if (ext.is_discarded()) return detail = "  the extension is not JSON", false;
                rest = trim(afterTo.substr(0, brace));
            }
            if (from.empty() || to.empty() || rest.empty()) return detail = "  " + usage, false;
            std::string why;
            auto body = makeBody(rest, why);
            if (!body) return detail = "  " + (why.empty() ? usage : why), false;
            auto& device = imDevices_[from];
            if (!device) device = loginDevice(from, "peer-device");
            if (!device) return imDevices_.erase(from), detail = "  cannot log " + from + " in", false;
            auto message = platform::im::ImMessage::create(to, {std::move(body)});
            message->setExt(std::move(ext));
            device->chatManager().asyncSendMessage(message);
            settle();
            return true;
        };
        using platform::im::ImMessageBody;
        if (verb == "send") {
            return sendFrom("im send FROM TO TEXT [EXT-JSON]", [](const std::string& text, std::string&) {
                return ImMessageBody::text(textArgument(text));
            });
        }
        if (verb == "send-image") {
            return sendFrom("im send-image FROM TO FILE [EXT-JSON]", [&](const std::string& file, std::string& why) {
                auto picture = platform::media::decodeImageFile(inScenarioFolder(textArgument(file)));
                if (!picture) return why = picture.error().message, std::shared_ptr<ImMessageBody>();
                return ImMessageBody::image(std::move(*picture), std::filesystem::path(textArgument(file)).filename().string());
            });
        }
        if (verb == "send-voice") {
            return sendFrom("im send-voice FROM TO FILE [EXT-JSON]", [&](const std::string& file, std::string& why) {
                // The device sends a copy, as it sends what its own recorder wrote.
                const auto source = inScenarioFolder(textArgument(file));
                auto clip = platform::media::readWavFile(source);
                if (!clip) return why = clip.error().message, std::shared_ptr<ImMessageBody>();
                const auto copy = home_ / "peer-voices" / (platform::im::ImMessage::newMessageId() + ".wav");
                std::error_code ec;
                std::filesystem::create_directories(copy.parent_path(), ec);
                if (!std::filesystem::copy_file(source, copy, ec)) return why = "cannot copy " + source.string(), std::shared_ptr<ImMessageBody>();
                return ImMessageBody::voice(copy, std::max(1, int(std::lround(clip->duration()))));
            });
        }
        if (verb == "send-location") {
            return sendFrom("im send-location FROM TO LATITUDE LONGITUDE ADDRESS [EXT-JSON]",
                            [](const std::string& rest, std::string&) -> std::shared_ptr<ImMessageBody> {
                                auto [latitude, afterLatitude] = splitWord(rest);
                                auto [longitude, address] = splitWord(afterLatitude);
                                char* end1 = nullptr;
                                char* end2 = nullptr;
                                const double lat = std::strtod(latitude.c_str(), &end1);
                                const double lon = std::strtod(longitude.c_str(), &end2);
                                if (latitude.empty() || *end1 || longitude.empty() || *end2 || address.empty()) return nullptr;
                                return ImMessageBody::location(lat, lon, textArgument(address));
                            });
        }
        if (verb == "call") {
            auto [from, to] = splitWord(args);
            if (from.empty() || to.empty()) return detail = "  im call FROM TO", false;
            auto& device = imDevices_[from];
            if (!device) device = loginDevice(from, "peer-device");
            if (!device) return imDevices_.erase(from), detail = "  cannot log " + from + " in", false;
            auto session = device->callManager().asyncMakeVoiceCall(to, kPeerCallTimeoutSeconds);
            if (!session) return detail = "  " + session.error().message, false;
            settle();
            return true;
        }
        if (verb == "fail-send") {
            im.failNextSends(1);
            return true;
        }
        if (verb == "fail-logoff") {
            auto [code, text] = splitWord(args);
            if (code.empty() || code.find_first_not_of("0123456789") != std::string::npos) {
                return detail = "  im fail-logoff CODE [TEXT]", false;
            }
            im.failNextLogoff(std::atoi(code.c_str()), textArgument(text));
            return true;
        }
        if (verb == "expect" || verb == "expect-no") return expectImMessage(args, verb == "expect", detail);
        return detail = "  im account|fail-login|fail-send|fail-logoff|login-elsewhere|send|send-image|send-voice|send-location|call|expect|expect-no",
               false;
    }
    if (command == "launch") {
        if (launched_) return detail = "  already launched", false;
        requestMark_ = host_.sandbox()->server().requestCount();
        host_.launch({[this](const std::string& url) { out_ << "  (opens " << url << ")\n"; }});
        launched_ = true;
        act();
        return true;
    }
    static const char* const kReadsScreen[] = {"expect-text", "expect-no-text", "expect-view", "expect-no-view", "dump",
                                               "snapshot"};
    if (!launched_ && (kActions.count(command) ||
                       std::find(std::begin(kReadsScreen), std::end(kReadsScreen), command) != std::end(kReadsScreen))) {
        return detail = "  launch first", false;
    }
    if (kActions.count(command)) requestMark_ = host_.sandbox()->server().requestCount();

    if (command == "open") {
        // Screens whose usual way in belongs to a part of the client not yet built.
        const std::string what = trim(rest);
        // The fruit pickers, the connection lists as the me tab opens them, and the screens no
        // road of the client reaches, by class name.
        std::shared_ptr<platform::ui::ViewController> screen;
        if (what == "fruit-gift" || what == "fruit-ask") screen = TSRSingleContactPickingViewController::forFruit(what == "fruit-gift");
        else if (auto list = connectionsList(what)) screen = std::move(list);
        else screen = TSRUnreachedScreens::make(what);
        if (!screen) {
            return detail = "  open fruit-gift|fruit-ask|" + std::string(kConnectionsLists) + "|CLASS (" +
                            platform::text::join(TSRUnreachedScreens::classNames(), " ") + ")",
                   false;
        }
        auto* top = ui_.topViewController();
        auto* nav = top ? top->navigationController() : nullptr;
        if (!nav) return detail = "  no navigation stack on top", false;
        nav->pushViewController(std::move(screen), true);
        act();
        return true;
    }
    if (command == "tap") {
        const std::string text = textArgument(rest);
        auto* labelled = labelledControl(text);
        const bool ok = labelled ? ui_.tap(labelled) : ui_.tap(text);
        act();
        if (!ok) detail = "  nothing to tap shows that text\n" + textsForDetail();
        return ok;
    }
    if (command == "tap-id") {
        const bool ok = ui_.tap(findTarget(trim(rest)));
        act();
        if (!ok) detail = "  no visible view with that id or class";
        return ok;
    }
    if (command == "type") {
        auto [id, text] = splitWord(rest);
        auto* target = findTarget(id);
        // The tap that focuses the field lets posted work run, which may close its screen.
        const auto keep = target ? target->weak_from_this().lock() : nullptr;
        // What is typed replaces what the field holds, as typing over a selection does.
        if (auto* field = dynamic_cast<platform::ui::TextField*>(target); field && !field->text().empty()) {
            if (!field->isFirstResponder()) ui_.tap(field);
            if (!ui_.isVisible(field)) return detail = "  the field went away", false;
            field->setSelectedRange({0, platform::text::length(field->text())});
        }
        const bool ok = target ? ui_.typeText(target, substitute(textArgument(text)))
                               : ui_.typeText(id, substitute(textArgument(text)));
        act();
        if (!ok) detail = "  no field with that id or placeholder";
        return ok;
    }
    if (command == "swipe") {
        auto [id, direction] = splitWord(rest);
        using D = platform::testing::UiDriver::Direction;
        D d = D::Left;
        if (direction == "right") d = D::Right;
        else if (direction == "up") d = D::Up;
        else if (direction == "down") d = D::Down;
        else if (direction != "left") return detail = "  left|right|up|down", false;
        auto* target = findTarget(id);
        // Up and down on a list drag it to its end or top and past the edge, so that its paging
        // footer or pull-down refresh view triggers.
        auto* list = dynamic_cast<platform::ui::ScrollView*>(target);
        const bool vertical = d == D::Up || d == D::Down;
        const bool pulls = list && vertical &&
                           (list->alwaysBounceVertical() || list->maximumContentOffset().y > list->minimumContentOffset().y);
        const bool ok = pulls ? ui_.pull(list, d) : ui_.swipe(target, d);
        act();
        if (!ok) detail = target ? "  the finger cannot land on it" : "  no visible view with that id or class";
        return ok;
    }
    if (command == "key") {
        if (trim(rest) != "return") return detail = "  key return", false;
        if (!dynamic_cast<platform::ui::TextInput*>(platform::ui::Application::shared().firstResponder()))
            return detail = "  no text field or text view has the keyboard", false;
        ui_.pressReturn();
        act();
        return true;
    }
    if (command == "long-press") {
        const std::string text = textArgument(rest);
        const bool ok = ui_.longPress(showing(text));
        act();
        if (!ok) detail = "  nothing to press shows that text\n" + textsForDetail();
        return ok;
    }
    if (command == "hold") {
        auto [before, last] = splitLastWord(rest);
        auto release = platform::testing::UiDriver::Release::Inside;
        if (last == "cancel") {
            release = platform::testing::UiDriver::Release::OutsideAbove;
            std::tie(before, last) = splitLastWord(before);
        }
        const auto seconds = parseSeconds(last);
        if (!seconds || before.empty()) return detail = "  hold TEXT SECONDS [cancel]", false;
        const bool ok = ui_.hold(showing(textArgument(before)), *seconds, release);
        act();
        if (!ok) detail = "  nothing to hold shows that text\n" + textsForDetail();
        return ok;
    }
    if (command == "pick-photo") {
        const bool ok = pickPhoto(textArgument(rest), detail);
        act();
        return ok;
    }
    if (command == "pick") {
        // The row showing TEXT in a component (0-based) of the wheel picker on screen, picked
        // as a finger turning the wheel picks it.
        if (!launched_) return detail = "  launch first", false;
        auto [componentText, text] = splitWord(rest);
        const std::string wanted = textArgument(text);
        const int component = std::atoi(componentText.c_str());
        for (auto* picker : ui_.all<platform::ui::PickerView>()) {
            if (!picker->delegate() || component < 0 || component >= picker->numberOfComponents()) continue;
            for (int row = 0; row < picker->numberOfRowsInComponent(component); ++row) {
                auto title = picker->delegate()->pickerViewTitleForRowForComponent(*picker, row, component);
                // A wheel that draws its own rows shows its text in the row's label.
                if (!title) title = rowViewText(*picker, row, component);
                if (!title || title->find(wanted) == std::string::npos) continue;
                picker->pickRow(row, component);
                act();
                return true;
            }
        }
        return detail = "  no wheel picker on screen shows that text in that component", false;
    }
    if (command == "back") {
        const bool ok = ui_.tapBack();
        act();
        if (!ok) detail = "  no back button shows";
        return ok;
    }
    if (command == "alert-button") {
        const bool ok = ui_.tapAlertButton(textArgument(rest));
        act();
        if (!ok) detail = ui_.alert() ? "  the alert has no such button" : "  no alert shows";
        return ok;
    }
    if (command == "advance") {
        ui_.advance(std::atof(rest.c_str()));
        settle();
        return true;
    }
    if (command == "expect-text") {
        const std::string text = textArgument(rest);
        if (visibleContains(text)) return true;
        detail = textsForDetail();
        return false;
    }
    if (command == "expect-no-text") {
        const std::string text = textArgument(rest);
        if (!visibleContains(text)) return true;
        detail = textsForDetail();
        return false;
    }
    if (command == "expect-share") {
        // The share sheet was asked to share content whose title or text holds TEXT.
        const std::string text = textArgument(rest);
        for (const auto& r : platform::services::ShareClient::shared().requests()) {
            if (r.content.title.find(text) != std::string::npos || r.content.content.find(text) != std::string::npos) {
                return true;
            }
        }
        detail = "  shared titles:";
        for (const auto& r : platform::services::ShareClient::shared().requests()) detail += " [" + r.content.title + "]";
        return false;
    }
    if (command == "expect-view" || command == "expect-no-view") {
        const std::string id = trim(rest);
        if (id.empty()) return detail = "  " + command + " ID", false;
        const bool shown = findTarget(id) != nullptr;
        if (shown == (command == "expect-view")) return true;
        detail = shown ? "  a view with that id or class shows" : "  no visible view with that id or class";
        return false;
    }
    if (command == "expect-defaults") {
        auto [key, json] = splitWord(rest);
        auto expected = nlohmann::json::parse(json, nullptr, false);
        if (expected.is_discarded()) return detail = "  not JSON: " + json, false;
        const auto* stored = platform::UserDefaults::standard().object(key);
        const nlohmann::json actual = stored ? *stored : nlohmann::json();
        if (actual == expected) return true;
        detail = "  stored: " + actual.dump();
        return false;
    }
    if (command == "expect-request" || command == "expect-no-request") {
        auto [script, args] = splitWord(rest);
        auto [mod, fieldsText] = splitWord(args);
        std::string bad;
        auto wanted = parseFieldWords(fieldsText, bad);
        if (!wanted) return detail = "  FIELD=VALUE expected: " + bad, false;
        if (script.empty() || mod.empty()) return detail = "  " + command + " SCRIPT MOD [FIELD=VALUE...]", false;
        for (auto& field : *wanted) field.second = substitute(field.second);
        const bool expectNone = command == "expect-no-request";
        const auto requests = requestsOf(script, mod, expectNone ? requestMark_ : 0);
        const auto carries = [&](const platform::testing::FixtureRequest& r) {
            return std::all_of(wanted->begin(), wanted->end(),
                               [&](const auto& f) { return r.hasField(f.first) && r.field(f.first) == f.second; });
        };
        const bool seen = std::any_of(requests.begin(), requests.end(), carries);
        if (expectNone ? !seen : seen) return true;
        detail = expectNone ? "  sent since the last action:" : "  requests of that operation:";
        for (const auto& r : requests) {
            detail += "\n   ";
            for (const auto& [k, v] : r.fields) detail += " " + k + "=" + v;
        }
        return false;
    }
    if (command == "audio") {
        auto [verb, file] = splitWord(rest);
        if (verb == "expect-output") {
            const std::string wanted = trim(file);
            if (wanted != "speaker" && wanted != "earpiece") return detail = "  audio expect-output speaker|earpiece", false;
            const bool speaker = platform::media::AudioSession::shared().route() == platform::media::AudioRoute::Speaker;
            if ((wanted == "speaker") == speaker) return true;
            return detail = std::string("  the voice plays on the ") + (speaker ? "speaker" : "earpiece"), false;
        }
        if (verb != "input" || file.empty()) return detail = "  audio input FILE | audio expect-output ROUTE", false;
        const auto path = inScenarioFolder(textArgument(file));
        if (auto clip = platform::media::readWavFile(path); !clip) return detail = "  " + clip.error().message, false;
        // The file backend whatever this machine's settings say: the microphone hears the file.
        auto& session = platform::media::AudioSession::shared();
        session.setBackend(platform::media::AudioBackend::File);
        session.setFileInput(path);
        return true;
    }
    if (command == "photos") {
        auto [verb, file] = splitWord(rest);
        if (verb != "add" || file.empty()) return detail = "  photos add FILE", false;
        auto added = platform::services::PhotoLibrary::shared()->importFile(inScenarioFolder(textArgument(file)));
        if (!added) return detail = "  " + added.error().message, false;
        settle();
        return true;
    }
    if (command == "dump") {
        detail = ui_.dumpTree();
        return true;
    }
    if (command == "snapshot") {
        const std::filesystem::path file = inScenarioFolder(textArgument(rest));
        std::error_code ec;
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
        platform::render::ScreenRenderer renderer;
        auto written = renderer.writePng(file);
        if (!written) return detail = "  " + written.error().message, false;
        detail = "  wrote " + file.string();
        return true;
    }
    detail = "  unknown command";
    return false;
}

}  // namespace driver
