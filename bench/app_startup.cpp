// Start of the headless client up to its first screen drawn: the application delegate's
// launch (outside clients, root choice, window) and the first render of the screen, with a
// fresh process state each time (ProcessState::resetAll(): application, defaults store, image
// cache, ...). Two roads: nobody logged in (the login screen) and a kept session with
// automatic login (the main tab bar). Fonts stay warm after the first iteration; the very first
// start is reported by the counter "first_ms".
#include "app/AppDelegate.h"
#include "app/AppWiring.h"
#include "app/TSRTabBarViewController.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Paths.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/render/RenderSupport.h"
#include "platform/render/ScreenRenderer.h"
#include "platform/services/ImChatManager.h"
#include "platform/services/ImClient.h"
#include "platform/services/ImLocalService.h"
#include "platform/ui/Application.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

struct Home {
    Home() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tessaro-bench-XXXXXX").string();
        path = mkdtemp(pattern.data());
        setenv("TESSARO_HOME", path.c_str(), 1);
        // Secrets go to the owner-only store of this home, not to the machine's keyring.
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    ~Home() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

// One start: launch and the first frame. Returns false when the expected root did not come.
bool startOnce(platform::render::ScreenRenderer& renderer, bool expectTabBar) {
    auto delegate = AppWiring::launch();
    const auto& canvas = renderer.render();
    benchmark::DoNotOptimize(&canvas);
    const bool tabBar = dynamic_cast<TSRTabBarViewController*>(delegate->window()->rootViewController().get());
    delegate->window()->setRootViewController(nullptr);
    platform::ui::Application::shared().setDelegate(nullptr);
    return tabBar == expectTabBar;
}

// Nothing listens there: requests are refused at once.
void pointAtNoServer() { platform::settings::set("api.baseUrl", "http://127.0.0.1:9/api/"); }

void runStarts(benchmark::State& state, bool autoLogin) {
    Home home;
    platform::SystemClock clock;
    platform::RunLoop loop(clock);
    platform::MainLoopScope scope(loop);
    platform::ProcessState::resetAll();
    pointAtNoServer();
    auto service = platform::im::ImLocalService::create(home.path / "im-service");
    (void)service->createAccount("100200", "impw");

    auto& defaults = platform::UserDefaults::standard();
    defaults.setString("client_version_before_upgrade", "1.0.0");
    if (autoLogin) {
        defaults.setString("login_userId", "100200");
        defaults.setString("login_status", "1");
        (void)TSRSystemInfoTool::setUserEPwd("impw");
        platform::im::ImClient::shared().setService(service);
        bool done = false;
        platform::im::ImClient::shared().chatManager().asyncLoginWithUsername(
            "100200", "impw", [&](const nlohmann::json&, const auto&) { done = true; });
        loop.runUntil([&] { return done; }, std::chrono::seconds(5));
        platform::im::ImClient::shared().chatManager().setIsAutoLoginEnabled(true);
    }
    (void)defaults.synchronize();

    bool first = true;
    for (auto _ : state) {
        state.PauseTiming();
        platform::ProcessState::resetAll();
        pointAtNoServer();
        platform::render::installRenderSupport();
        platform::im::ImClient::shared().setService(service);
        platform::render::ScreenRenderer renderer;
        state.ResumeTiming();

        const auto started = std::chrono::steady_clock::now();
        if (!startOnce(renderer, autoLogin)) {
            state.SkipWithError("the launch did not reach the expected screen");
            break;
        }
        if (first) {
            state.counters["first_ms"] =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
            first = false;
        }

        state.PauseTiming();
        loop.runUntilIdle();
        state.ResumeTiming();
    }
    platform::ProcessState::resetAll();
}

void BM_StartToLoginScreen(benchmark::State& state) { runStarts(state, false); }
void BM_StartToMainTabBarWithAutomaticLogin(benchmark::State& state) { runStarts(state, true); }

}  // namespace

BENCHMARK(BM_StartToLoginScreen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_StartToMainTabBarWithAutomaticLogin)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
