// tessaro-trial STATE END HOME: the life of tessaro (apps/tessaro/TessaroRun.h), headless on
// its embedded sandbox in the data folder HOME, with the client brought into STATE once it has
// launched: a service with a timer or a thread at work. It prints "tessaro-trial: STATE" once the
// client is there, then the run ends as END says: "run" at once (its seconds are over), "signal"
// when a signal ends it. The exit status is the program's. The tests of how the program ends
// (tests/apps) run it as a child process.

#include "apps/tessaro/TessaroRun.h"

#include "app/AppDelegate.h"
#include "core/TSRMeHttpRequest.h"
#include "core/TSRUserElement.h"
#include "tools/driver/ClientHost.h"
#include "wallet/PendingPayment.h"

#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/media/AudioSession.h"
#include "platform/net/HttpClient.h"
#include "platform/services/ImChatManager.h"
#include "platform/services/ImClient.h"
#include "platform/services/ImLocalService.h"
#include "platform/services/PaymentClient.h"
#include "platform/ui/Image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace {

using driver::ClientHost;
using platform::RunLoop;

// Waits (real time: the program's own clock) for what a state is made of.
constexpr auto kReachLimit = std::chrono::seconds(120);

bool said(const char* what) {
    std::fprintf(stderr, "tessaro-trial: %s\n", what);
    return false;
}

// The demo member, logged in to the sandbox's instant messaging by the client.
bool logInToIm(ClientHost& host, RunLoop& loop) {
    const auto password = host.sandbox()->newImPassword(sandbox::SandboxServer::kDemoUserId);
    if (!password) return said("no demo member");
    auto& chat = platform::im::ImClient::shared().chatManager();
    bool answered = false;
    chat.asyncLoginWithUsername(sandbox::SandboxServer::kDemoUserId, *password,
                                [&answered](const nlohmann::json&, const auto&) { answered = true; });
    if (!loop.runUntil([&] { return answered; }, kReachLimit) || !chat.isConnected()) return said("no IM login");
    chat.setIsAutoLoginEnabled(true);
    return true;
}

bool recorded(const std::string& line) {
    const auto& calls = platform::im::ImClient::shared().calls();
    return std::find(calls.begin(), calls.end(), line) != calls.end();
}

struct State {
    const char* name;
    // Before the program starts, in the data folder.
    std::function<bool(const std::filesystem::path& home)> prepare;
    // Once the client has launched.
    std::function<bool(ClientHost&, RunLoop&)> make;
    // Once it is there, the main thread goes on with work that never ends (a start that never lets
    // its loop come round): only a signal ends the run.
    bool busyForEver = false;
};

const State kStates[] = {
    {"owed-file-unreadable",
     // The payment app's owed notifications, left by a run as another user: its timer reads the
     // file again every half minute.
     [](const std::filesystem::path& home) {
         const auto file = home / "Library" / "payment" / "notifications.json";
         std::filesystem::create_directories(file.parent_path());
         std::ofstream(file) << R"({"orders": []})";
         ::chmod(file.c_str(), 0);
         const int readable = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
         if (readable < 0) return true;
         ::close(readable);
         return said("the owed notifications can be read");
     },
     [](ClientHost&, RunLoop&) { return true; }},
    {"order-owed",
     // A paid order whose notification the server did not take: told again every half minute.
     nullptr,
     [](ClientHost& host, RunLoop& loop) {
         auto& payment = platform::services::PaymentClient::shared();
         host.sandbox()->setDown(true);
         platform::settings::set("payment.confirmation", "pay");
         payment.pay(R"(partner="2088"&out_trade_no="TRIAL1"&subject="特萨罗"&total_fee="0.01"&sign="x")", "tessaro",
                     [](const nlohmann::json&) {});
         return loop.runUntil([&] { return !payment.owedNotifications().empty(); }, kReachLimit) ||
                said("no order owed");
     }},
    {"im-reconnecting",
     // The instant-messaging service out of reach while logged in: the client tries again and again.
     nullptr,
     [](ClientHost& host, RunLoop& loop) {
         if (!logInToIm(host, loop)) return false;
         host.sandbox()->imService()->setReachable(false);
         return loop.runUntil([] { return recorded("connectionLost"); }, kReachLimit) || said("the connection stays");
     }},
    {"upload-in-flight",
     // A new profile picture on its way, held by the server.
     nullptr,
     [](ClientHost& host, RunLoop& loop) {
         host.sandbox()->holdRequestNext("member", "updateuinfo");
         TSRUserElement profile;
         profile.userId = sandbox::SandboxServer::kDemoUserId;
         profile.avatarFile = platform::ui::Image::withColor(platform::ui::Color::rgb(0.8, 0.3, 0.2), {64, 64});
         std::make_shared<TSRMeHttpRequest>()->updateUserProfileWithUserElement(profile);
         return loop.runUntil([&] { return host.sandbox()->server().heldCount() > 0; }, kReachLimit) ||
                said("no upload held");
     }},
    {"recording",
     // A voice being recorded from the machine's microphone (SDL's audio thread at work).
     nullptr,
     [](ClientHost&, RunLoop&) {
         platform::media::AudioSession::shared().setBackend(platform::media::AudioBackend::Sdl);
         auto started = platform::im::ImClient::shared().deviceManager().startRecordingAudio();
         if (!started) return said(("no recording: " + started.error().message).c_str());
         return platform::im::ImClient::shared().deviceManager().isRecording() || said("not recording");
     }},
    {"booking-waiting",
     // A paid VIP purchase whose booking found the server away: tried again in a few seconds.
     nullptr,
     [](ClientHost& host, RunLoop& loop) {
         host.sandbox()->setDown(true);
         PendingPayment purchase;
         purchase.buyType = "1";
         purchase.vipType = "3";
         purchase.paymentMode = "2";
         purchase.buyer = "TRIAL2";
         purchase.moneyAmount = "30";
         wallet::PendingPurchase::record(purchase);
         host.delegate()->paymentResult({{"resultStatus", "9000"}, {"result", "success=\"true\""}});
         auto& server = host.sandbox()->server();
         return loop.runUntil(
                    [&] {
                        return !server.requestsTo("/api/fruit.php").empty() &&
                               platform::net::HttpClient::requestsInFlight() == 0;
                    },
                    kReachLimit) ||
                said("no booking tried");
     }},
    {"start-busy",
     // A start whose work holds the main thread, however long: the loop never comes round to see
     // the signal.
     nullptr, [](ClientHost&, RunLoop&) { return true; }, true},
};

int usage() {
    std::fputs("usage: tessaro-trial STATE run|signal HOME\nstates:", stderr);
    for (const auto& s : kStates) std::fprintf(stderr, " %s", s.name);
    std::fputs("\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return usage();
    const State* state = nullptr;
    for (const auto& s : kStates) {
        if (std::strcmp(s.name, argv[1]) == 0) state = &s;
    }
    const std::string end = argv[2];
    if (!state || (end != "run" && end != "signal")) return usage();

    TessaroOptions options;
    options.started = std::chrono::steady_clock::now();
    options.sandbox = true;
    options.headless = true;
    options.home = argv[3];
    options.seconds = end == "run" ? 0 : 24 * 3600;
    if (state->prepare && !state->prepare(options.home)) return 1;
    TessaroTrial trial;
    trial.afterLaunch = [state](ClientHost& host, RunLoop& loop) {
        if (!state->make(host, loop)) return false;
        std::printf("tessaro-trial: %s\n", state->name);
        std::fflush(stdout);
        // Held for good: each signal's handler only interrupts the wait.
        while (state->busyForEver) ::pause();
        return true;
    };
    return runTessaro(options, trial);
}
