#include "tools/monkey/Monkey.h"

#include "core/TSRBaseHttpRequest.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/media/AudioWav.h"
#include "platform/net/HttpClient.h"
#include "platform/services/ImChatManager.h"
#include "platform/services/ImClient.h"
#include "platform/testing/ApiSupport.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace monkey {

namespace {

using Fault = sandbox::SandboxServer::Fault;

constexpr const char* kMember = sandbox::SandboxServer::kDemoUserId;
// How long a login is waited for at most: the client's time-out of a request, and a little.
constexpr int kLoginWaitSeconds = 65;
// Accounts of other people whose messages reach the member.
constexpr const char* kPeers[] = {"700001", "700002"};

// The monkey alive in this process, for the crash report.
Monkey* gLive = nullptr;
std::uint64_t gSeed = 0;
// The client's last log lines, kept for the report.
std::mutex gLogMutex;
std::deque<std::string> gLog;
constexpr std::size_t kKeptLogLines = 12;

void writeOut(const std::string& s) { (void)!::write(STDERR_FILENO, s.data(), s.size()); }

void report(const char* why) {
    writeOut(std::string("\ntessaro-monkey: ") + why + "; replay with --seed " + std::to_string(gSeed) +
             (gLive ? " --events " + std::to_string(gLive->eventsRun() + 1) : std::string()) + "\n");
    if (!gLive) return;
    writeOut("last steps:\n");
    for (const auto& s : gLive->lastSteps()) writeOut("  " + s + "\n");
    writeOut("last log lines:\n");
    for (const auto& s : gLog) writeOut("  " + s + "\n");
}

void onSignal(int signal) {
    report(strsignal(signal));
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// What people type: Chinese, emoji (with modifiers and joiners), nothing, digits, markup and
// format directives, other scripts, a line break, and very long texts.
const char* const kTexts[] = {
    "你好，今天浇水了吗？",
    "😀🍎👍🏽👨‍👩‍👧",
    "",
    "13800138000",
    "123456",
    "<b>&amp;'\"\\%s%n{}[]",
    "مرحبا שלום",
    "a\u200bb",
    "第一行\n第二行",
    " ",
    "[em:5:]",
};

}  // namespace

Monkey::Monkey(std::uint64_t seed, std::ostream& out) : seed_(seed), out_(out), random_(seed) {
    gLive = this;
    gSeed = seed;
    platform::Log::setSink([](std::string_view category, std::string_view message) {
        std::lock_guard l(gLogMutex);
        gLog.push_back(std::string(category) + ": " + std::string(message.substr(0, 300)));
        if (gLog.size() > kKeptLogLines) gLog.pop_front();
    });
    // An exception that escapes a task is a fault too.
    platform::Log::setStrictTasks(true);
    runner_ = std::make_unique<driver::ScenarioRunner>(transcript_, platform::paths::resources());
    // The same seed, the same run: what other threads hand the main loop (replies, pictures)
    // comes in when the monkey waits for it, in the order it was asked for, and the sandbox hears
    // the requests one at a time, in the order sent.
    runner_->loop().setForeignPostsWaitForRunUntil(true);
    platform::net::HttpClient::setOneTransferAtATime(true);
}

Monkey::~Monkey() {
    platform::net::HttpClient::setOneTransferAtATime(false);
    runner_->loop().setForeignPostsWaitForRunUntil(false);
    runner_.reset();
    std::error_code ec;
    if (!media_.empty()) std::filesystem::remove_all(media_, ec);
    platform::Log::setStrictTasks(false);
    platform::Log::resetSink();
    if (gLive == this) gLive = nullptr;
}

void Monkey::installCrashReport() {
    for (int s : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) std::signal(s, onSignal);
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback([] { report("sanitizer report"); });
#endif
}

bool Monkey::start() {
    if (!runner_->ready()) {
        out_ << transcript_.str();
        return false;
    }
    // A voice for the microphone and for messages, and a picture for the photo library.
    const auto media = std::filesystem::temp_directory_path() / ("tessaro-monkey-" + std::to_string(::getpid()));
    std::error_code ec;
    std::filesystem::create_directories(media, ec);
    platform::media::AudioClip clip;
    for (int i = 0; i < 12000; ++i) clip.samples.push_back(std::int16_t(8000 * std::sin(i * 0.05)));
    (void)platform::media::writeWavFile(media / "voice.wav", clip);
    const auto picture = platform::paths::resources() / "sandbox" / "pictures" / "avatars" / "100002.png";

    std::string stage = "defaults set client_version_before_upgrade \"1.0.0\"\n"
                        "defaults set firstStart true\n"
                        "audio input " + (media / "voice.wav").string() + "\n" +
                        "photos add " + picture.string() + "\n";
    for (const char* peer : kPeers) stage += std::string("im account ") + peer + " pw" + peer + "\n";
    stage += "launch\n";
    const bool staged = runner_->run(stage);
    // Leaving the application is a button like any other; the process stays.
    platform::ui::Application::shared().setExitHandler([this](int) { note("(the client asked to exit)"); });
    TSRBaseHttpRequest::platformHooks().exitProcess = [this](int) { note("(the client asked to exit)"); };
    voice_ = media / "voice.wav";
    media_ = media;
    if (!staged || !logInAgain()) {
        out_ << transcript_.str();
        return false;
    }
    return true;
}

void Monkey::note(std::string step) {
    // Folders of this process's own (named after it, or at random) are no part of the run.
    for (const auto& folder : {media_.string(), platform::paths::home().string()}) {
        if (folder.empty()) continue;
        for (auto at = step.find(folder); at != std::string::npos; at = step.find(folder, at))
            step.replace(at, folder.size(), "<folder>");
    }
    steps_.push_back(std::to_string(events_) + ": " + std::move(step));
    if (trace_) out_ << steps_.back() << "\n";
    if (steps_.size() > kKeptSteps) steps_.pop_front();
}

void Monkey::settle() {
    auto& ui = runner_->ui();
    ui.settle();
    auto* sandbox = runner_->host().sandbox();
    if (!sandbox) return;
    auto& server = sandbox->server();
    // Requests the sandbox holds on purpose, and those waiting their turn behind them, are left
    // to the client's own time-out, which the clock brings. A request still going on after a
    // minute of real time (to an address nobody answers, taken from a damaged reply) is left
    // too: a minute passes on the clock.
    if (!platform::testing::settleNetwork(runner_->loop(), server, [&ui] { ui.settle(); }, std::chrono::seconds(60),
                                          platform::testing::HeldRequests::LeaveToTimeOut)) {
        note("(a request is still going on)");
        note("wait 61 s");
        runner_->loop().advance(61);
        ui.settle();
    }
}

void Monkey::pass(double seconds) {
    settle();
    // A second at a time: what a second started is answered within it, as on a quick network,
    // not after the client's time-outs.
    for (double left = seconds; left > 0; left -= 1) {
        runner_->loop().advance(std::min(left, 1.0));
        if (platform::net::HttpClient::requestsInFlight() > 0 ||
            platform::net::HttpClient::transferUnderWay() != platform::net::HttpClient::TransferUnderWay::None)
            settle();
    }
    settle();
}

std::string Monkey::describe(const View* view) const {
    if (!view) return "(nothing)";
    std::string d = view->className();
    if (!view->accessibilityIdentifier().empty()) d += "#" + view->accessibilityIdentifier();
    if (!view->accessibilityLabel().empty()) d += " \"" + view->accessibilityLabel() + "\"";
    const auto c = runner_->ui().centerOf(view);
    char at[48];
    std::snprintf(at, sizeof at, " at (%.0f,%.0f)", c.x, c.y);
    return d + at;
}

std::string Monkey::randomText() {
    if (chance(0.1)) {
        // Very long: thousands of characters of mixed scripts.
        std::string s;
        const char* pieces[] = {"特萨罗", "a1", "😀", " ", "果"};
        const std::size_t n = 500 + pick(2500);
        for (std::size_t i = 0; i < n; ++i) s += pieces[pick(std::size(pieces))];
        return s;
    }
    return kTexts[pick(std::size(kTexts))];
}

void Monkey::run(long events) {
    const long end = events_ + events;
    while (events_ < end) {
        step();
        ++events_;
    }
}

void Monkey::step() {
    auto& ui = runner_->ui();
    // Open alerts and sheets take the touches: mostly answer them.
    if ((ui.alert() || ui.actionSheet()) && chance(0.6) && answerAlert()) return pass(0.4);
    if (chance(0.5) && logInAgain()) return;

    struct Event {
        double weight;
        bool (Monkey::*run)();
    };
    static constexpr Event kEvents[] = {
        {30, &Monkey::tapControl}, {10, &Monkey::tapRow},   {8, &Monkey::tapView},     {6, &Monkey::tapPoint},
        {8, &Monkey::typeInto},    {7, &Monkey::swipe},     {3, &Monkey::pull},        {4, &Monkey::longPress},
        {8, &Monkey::back},        {4, &Monkey::passTime},  {3, &Monkey::receiveMessage}, {4, &Monkey::injectFault},
    };
    double total = 0;
    for (const auto& e : kEvents) total += e.weight;
    for (int attempt = 0; attempt < 4; ++attempt) {
        double at = std::uniform_real_distribution<double>(0, total)(random_);
        for (const auto& e : kEvents) {
            if ((at -= e.weight) > 0) continue;
            if ((this->*e.run)()) return pass(chance(0.2) ? 0.05 : 0.4);
            break;
        }
    }
    note("nothing to act on");
    pass(0.4);
}

bool Monkey::tapControl() {
    std::vector<platform::ui::Control*> controls;
    for (auto* c : runner_->ui().all<platform::ui::Control>()) {
        if (c->isEnabled() && c->isUserInteractionEnabled()) controls.push_back(c);
    }
    auto* c = pickFrom(controls);
    if (!c) return false;
    note("tap control " + describe(c));
    runner_->ui().tap(c);
    return true;
}

bool Monkey::tapRow() {
    std::vector<platform::ui::TableViewCell*> cells;
    for (auto* t : runner_->ui().all<platform::ui::TableView>()) {
        for (auto* cell : t->visibleCells()) {
            if (runner_->ui().isVisible(cell)) cells.push_back(cell);
        }
    }
    auto* cell = pickFrom(cells);
    if (!cell) return false;
    note("tap row " + describe(cell));
    runner_->ui().tap(cell);
    return true;
}

bool Monkey::tapView() {
    std::vector<View*> views;
    for (auto* v : runner_->ui().all<View>()) {
        if (v->isUserInteractionEnabled()) views.push_back(v);
    }
    auto* v = pickFrom(views);
    if (!v) return false;
    note("tap view " + describe(v));
    runner_->ui().tap(v);
    return true;
}

bool Monkey::tapPoint() {
    const auto bounds = platform::ui::Screen::main().bounds();
    const platform::ui::Point p{std::uniform_real_distribution<double>(0, bounds.size.width)(random_),
                                std::uniform_real_distribution<double>(0, bounds.size.height)(random_)};
    char d[64];
    std::snprintf(d, sizeof d, "tap point (%.0f,%.0f)", p.x, p.y);
    note(d);
    runner_->ui().tapAt(p);
    return true;
}

bool Monkey::typeInto() {
    std::vector<View*> inputs;
    for (auto* f : runner_->ui().all<platform::ui::TextField>()) inputs.push_back(f);
    for (auto* t : runner_->ui().all<platform::ui::TextView>()) inputs.push_back(t);
    auto* input = pickFrom(inputs);
    if (!input) return false;
    auto& ui = runner_->ui();
    const std::string text = randomText();
    note("type " + std::to_string(text.size()) + " bytes \"" + text.substr(0, 40) + "\" into " + describe(input));
    if (text.empty() || chance(0.2)) {
        // Emptied: focused, then every character deleted.
        ui.tap(input);
        ui.deleteBackward(60);
    } else if (text.size() > 200) {
        ui.paste(input, text);
    } else {
        ui.typeText(input, text);
    }
    if (chance(0.4)) {
        note("press return");
        ui.pressReturn();
    }
    return true;
}

bool Monkey::swipe() {
    auto views = runner_->ui().all<View>();
    auto* v = pickFrom(views);
    if (!v) return false;
    using D = platform::testing::UiDriver::Direction;
    const D directions[] = {D::Left, D::Right, D::Up, D::Down};
    const D d = directions[pick(4)];
    const char* names[] = {"left", "right", "up", "down"};
    note(std::string("swipe ") + names[int(d)] + " on " + describe(v));
    runner_->ui().swipe(v, d, 40 + double(pick(300)));
    return true;
}

bool Monkey::pull() {
    auto* s = pickFrom(runner_->ui().all<platform::ui::ScrollView>());
    if (!s) return false;
    using D = platform::testing::UiDriver::Direction;
    const D d = chance(0.5) ? D::Up : D::Down;
    note(std::string("pull ") + (d == D::Up ? "up" : "down") + " " + describe(s));
    runner_->ui().pull(s, d);
    return true;
}

bool Monkey::longPress() {
    auto* v = pickFrom(runner_->ui().all<View>());
    if (!v) return false;
    note("long press " + describe(v));
    runner_->ui().longPress(v);
    return true;
}

bool Monkey::back() {
    note("back");
    return runner_->ui().tapBack();
}

bool Monkey::answerAlert() {
    auto& ui = runner_->ui();
    if (auto alert = ui.alert(); alert && !alert->buttons.empty()) {
        const std::string button = alert->buttons[pick(alert->buttons.size())];
        note("alert \"" + alert->title + "\": " + button);
        return ui.tapAlertButton(button);
    }
    if (auto sheet = ui.actionSheet(); sheet && !sheet->buttons.empty()) {
        const std::string button = sheet->buttons[pick(sheet->buttons.size())];
        note("sheet \"" + sheet->title + "\": " + button);
        return ui.tapActionSheetButton(button);
    }
    return false;
}

bool Monkey::passTime() {
    const double choices[] = {1, 5, 30, 61, 300};
    const double seconds = choices[pick(std::size(choices))];
    note("wait " + std::to_string(int(seconds)) + " s");
    pass(seconds);
    return true;
}

bool Monkey::receiveMessage() {
    const std::string from = kPeers[pick(std::size(kPeers))];
    // Extensions as peers' clients send them, and damaged ones.
    const char* const exts[] = {"", " {\"userNickName\":\"路人甲\",\"userAvatar\":\"\"}", " {\"userNickName\":5}",
                                " {\"userAvatar\":null,\"messageType\":\"9\"}", " {}"};
    const std::string ext = exts[pick(std::size(exts))];
    std::string command;
    switch (pick(4)) {
    case 0: {
        std::string text = randomText();
        std::replace(text.begin(), text.end(), '\n', ' ');
        if (text.find_first_not_of(' ') == std::string::npos) text = "在吗";
        if (text.front() == '{' || text.back() == '}') text = "在吗";
        command = "im send " + from + " " + kMember + " \"" + text + "\"" + ext;
        break;
    }
    case 1: command = "im send-image " + from + " " + kMember + " sandbox/pictures/avatars/100003.png" + ext; break;
    case 2: command = "im send-voice " + from + " " + kMember + " " + voice_.string() + ext; break;
    default: command = "im send-location " + from + " " + kMember + " 39.9 116.4 北京市朝阳区" + ext; break;
    }
    note(command.substr(0, 120));
    if (!runner_->run(command)) note("(not delivered: " + transcript_.str().substr(0, 200) + ")");
    transcript_.str({});
    return true;
}

bool Monkey::injectFault() {
    auto* sandbox = runner_->host().sandbox();
    if (!sandbox) return false;
    // Now and then the instant-messaging service fails instead: the next message sent, or the
    // session (another device logs in as the member, and the client is pushed out).
    if (chance(0.25)) {
        const bool elsewhere = !chance(0.8);
        const std::string command = elsewhere ? std::string("im login-elsewhere ") + kMember : "im fail-send";
        note(command);
        const bool ran = runner_->run(command);
        if (!ran) note("(refused: " + transcript_.str().substr(0, 200) + ")");
        if (elsewhere) countLogin(ran, false);
        transcript_.str({});
        return true;
    }
    // The operations the client has sent so far.
    for (const auto& r : sandbox->server().requests()) {
        if (r.path.rfind("/api/", 0) == 0) operations_.insert({r.path.substr(5, r.path.size() - 9), r.mod()});
    }
    sandbox->server().clearRequests();
    if (operations_.empty()) return false;
    auto it = operations_.begin();
    std::advance(it, long(pick(operations_.size())));
    const Fault fault = sandbox::SandboxServer::kFaults[pick(std::size(sandbox::SandboxServer::kFaults))];
    const std::string mod = chance(0.3) ? std::string() : it->second;
    note(std::string("fault ") + sandbox::SandboxServer::faultName(fault) + " on " + it->first + " " +
         (mod.empty() ? "(any)" : mod));
    sandbox->faultNext(it->first, mod, fault);
    return true;
}

bool Monkey::logInAgain() {
    auto& ui = runner_->ui();
    if (ui.find("切换账号") && !ui.findById("userField")) {
        note("tap 切换账号");
        ui.tap("切换账号");
        pass(0.4);
    }
    if (!ui.findById("userField") || !ui.findById("pwdField") || !ui.find("登录")) return false;
    note("log in again");
    const std::size_t faultsBefore = faultsMet();
    bool held = faultHoldsALoginRequest();
    // As a person does: each field emptied and typed again.
    const bool typed = runner_->run(std::string("type userField ") + kMember + "\ntype pwdField " +
                                    sandbox::SandboxServer::kDemoPassword + "\ntap 登录\nadvance 1");
    if (!typed) note("(not logged in: " + transcript_.str().substr(0, 200) + ")");
    transcript_.str({});
    // One the runner could not make (an alert over the button) is no login.
    if (!typed) return true;
    // Then waits while the login's HUD says it goes on: one request at a time, its reply may wait
    // behind a request a fault holds, until the client gives that one up.
    const auto& chat = platform::im::ImClient::shared().chatManager();
    for (int waited = 0; waited < kLoginWaitSeconds && !chat.isLoggedIn() && !ui.hudTexts().empty(); ++waited) {
        held = held || faultHoldsALoginRequest();
        pass(1);
    }
    held = held || faultHoldsALoginRequest();
    countLogin(chat.isLoggedIn(), held || loginFaultsMetSince(faultsBefore));
    return true;
}

std::size_t Monkey::faultsMet() const {
    auto* sandbox = runner_->host().sandbox();
    return sandbox ? sandbox->faultsMet() : 0;
}

bool Monkey::isLoginRequest(const std::string& script, const std::string& mod) {
    // The member login, the chat login (through the IM gateway, for a client elsewhere) and the
    // login screen's upload of the address book, which one request at a time keeps it behind.
    return (script == "member" && (mod == "login" || mod == "contactupload")) || (script == "im" && mod == "login");
}

bool Monkey::loginFaultsMetSince(std::size_t first) const {
    auto* sandbox = runner_->host().sandbox();
    if (!sandbox) return false;
    const auto met = sandbox->faultsMetSince(first);
    return std::any_of(met.begin(), met.end(), [](const auto& f) { return isLoginRequest(f.script, f.mod); });
}

bool Monkey::faultHoldsALoginRequest() const {
    // The monkey holds requests by no other means than its time-out faults, and one transfer at a
    // time the request held is that of the last time-out met.
    auto* sandbox = runner_->host().sandbox();
    if (!sandbox || sandbox->server().heldCount() == 0) return false;
    const auto met = sandbox->faultsMetSince(0);
    const auto last = std::find_if(met.rbegin(), met.rend(), [](const auto& f) { return f.fault == Fault::TimeOut; });
    return last != met.rend() && isLoginRequest(last->script, last->mod);
}

void Monkey::countLogin(bool loggedIn, bool metAFault) {
    ++logins_;
    if (loggedIn) return;
    ++failedLogins_;
    if (metAFault) return note("(the login did not end logged in)");
    ++failedLoginsWithNoFault_;
    note("(the login did not end logged in, and met no fault)");
}

}  // namespace monkey
