#include "tools/driver/ScenarioRunner.h"

#include "app/AppDelegate.h"
#include "friends/TSRSingleContactPickingViewController.h"

#include "platform/foundation/Dates.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ShareClient.h"
#include "platform/render/RenderSupport.h"
#include "platform/render/ScreenRenderer.h"
#include "platform/services/ImChatManager.h"
#include "platform/services/ImClient.h"
#include "platform/services/ImLocalService.h"
#include "platform/services/ImMessage.h"
#include "platform/testing/ApiSupport.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace driver {

namespace {

// What a person's action takes on the clock: long enough for a screen transition (0.35 s) or
// a HUD's fade to end.
constexpr double kActionSeconds = 0.4;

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
    if (auto started = host_.startSandbox(home_ / "sandbox"); !started) {
        out_ << "cannot start the sandbox: " << started.error().message << "\n";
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
// request is in flight, never on time; a reply that never comes ends the wait after 5 s.
void ScenarioRunner::settle() {
    ui_.settle();
    if (auto* sandbox = host_.sandbox()) {
        (void)platform::testing::settleNetwork(loop_, sandbox->server(), [this] { ui_.settle(); });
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
        if (verb == "send") {
            auto [from, afterFrom] = splitWord(args);
            auto [to, afterTo] = splitWord(afterFrom);
            // The text runs to the extension, a JSON object closing the line, when there is one.
            std::string text = afterTo;
            nlohmann::json ext = nullptr;
            if (const auto brace = afterTo.find(" {"); brace != std::string::npos && afterTo.back() == '}') {
                ext = nlohmann::json::parse(afterTo.substr(brace + 1), nullptr, false);
                if (ext.is_discarded()) return detail = "  the extension is not JSON", false;
                text = trim(afterTo.substr(0, brace));
            }
            if (from.empty() || to.empty() || text.empty()) return detail = "  im send FROM TO TEXT [EXT-JSON]", false;
            auto& device = imDevices_[from];
            if (!device) device = loginDevice(from, "peer-device");
            if (!device) return imDevices_.erase(from), detail = "  cannot log " + from + " in", false;
            auto message = platform::im::ImMessage::create(to, {platform::im::ImMessageBody::text(textArgument(text))});
            message->setExt(std::move(ext));
            device->chatManager().asyncSendMessage(message);
            settle();
            return true;
        }
        return detail = "  im account|fail-login|login-elsewhere|send", false;
    }
    if (command == "launch") {
        if (launched_) return detail = "  already launched", false;
        host_.launch({[this](const std::string& url) { out_ << "  (opens " << url << ")\n"; }});
        launched_ = true;
        act();
        return true;
    }
    static const char* const kNeedsClient[] = {"tap", "tap-id", "type", "swipe", "back", "alert-button",
                                               "expect-text", "expect-no-text", "dump", "snapshot", "open"};
    if (!launched_ && std::find(std::begin(kNeedsClient), std::end(kNeedsClient), command) != std::end(kNeedsClient)) {
        return detail = "  launch first", false;
    }

    if (command == "open") {
        // Screens whose usual way in belongs to a part of the client not yet built.
        const std::string what = trim(rest);
        if (what != "fruit-gift" && what != "fruit-ask") return detail = "  open fruit-gift|fruit-ask", false;
        auto* top = ui_.topViewController();
        auto* nav = top ? top->navigationController() : nullptr;
        if (!nav) return detail = "  no navigation stack on top", false;
        nav->pushViewController(TSRSingleContactPickingViewController::forFruit(what == "fruit-gift"), true);
        act();
        return true;
    }
    if (command == "tap") {
        const bool ok = ui_.tap(textArgument(rest));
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
        // What is typed replaces what the field holds, as typing over a selection does.
        if (auto* field = dynamic_cast<platform::ui::TextField*>(target); field && !field->text().empty()) {
            if (!field->isFirstResponder()) ui_.tap(field);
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
        const bool ok = ui_.swipe(findTarget(id), d);
        act();
        return ok;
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
    if (command == "expect-request") {
        auto [script, args] = splitWord(rest);
        auto [mod, fieldsText] = splitWord(args);
        std::vector<std::pair<std::string, std::string>> wanted;
        std::istringstream words(fieldsText);
        for (std::string w; words >> w;) {
            const auto eq = w.find('=');
            if (eq == std::string::npos) return detail = "  FIELD=VALUE expected: " + w, false;
            wanted.emplace_back(w.substr(0, eq), substitute(w.substr(eq + 1)));
        }
        const auto requests = host_.sandbox()->server().requestsTo("/api/" + script + ".php");
        for (const auto& r : requests) {
            if (r.mod() != mod) continue;
            bool all = true;
            for (const auto& [field, value] : wanted) all = all && r.hasField(field) && r.field(field) == value;
            if (all) return true;
        }
        detail = "  requests of that operation: ";
        for (const auto& r : requests) {
            if (r.mod() != mod) continue;
            detail += "\n   ";
            for (const auto& [k, v] : r.fields) detail += " " + k + "=" + v;
        }
        return false;
    }
    if (command == "dump") {
        detail = ui_.dumpTree();
        return true;
    }
    if (command == "snapshot") {
        std::filesystem::path file = textArgument(rest);
        if (file.is_relative()) file = baseDir_ / file;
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
