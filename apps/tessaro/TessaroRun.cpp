#include "apps/tessaro/TessaroRun.h"

#include "tools/driver/ClientHost.h"

#include "app/AppDelegate.h"

#include "platform/foundation/EndOnSignals.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/media/AudioSession.h"
#include "platform/render/RenderSupport.h"
#include "platform/render/ScreenRenderer.h"
#include "platform/render/SdlHost.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

extern char** environ;

namespace {

// Opens an http(s) address in the desktop's browser (the address is an argument, no shell).
void openInBrowser(const std::string& url) {
    std::printf("tessaro: opening %s\n", url.c_str());
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) == 0) {
        waitpid(pid, nullptr, WNOHANG);
    }
}

}  // namespace

int runTessaro(const TessaroOptions& options, const TessaroTrial& trial) {
    platform::EndOnSignals signals;
    if (!options.home.empty()) setenv("TESSARO_HOME", std::filesystem::absolute(options.home).c_str(), 1);
    if (options.screenWidth > 0) platform::ui::Screen::main().setPixelMode(options.screenWidth, options.screenHeight);

    platform::SystemClock clock;
    platform::RunLoop loop(clock);
    platform::MainLoopScope scope(loop);
    // Declared after the loop and before the client: every service stops before the loop goes.
    platform::ProcessStateScope processState(loop);
    platform::render::installRenderSupport();

    driver::ClientHost client;
    // The system's own share panel answers the client's shares, in the window and headless.
    driver::ClientHost::showShareSheetsOnScreen();
    // One client at a time on a data folder, its embedded sandbox included: a second one only
    // says so (the launch below shows why, and launches nothing).
    const bool ownsHome = bool(platform::paths::claimHome());
    if (ownsHome && (options.sandbox || !driver::ClientHost::serverConfigured())) {
        auto started = client.startSandbox(platform::paths::home() / "sandbox", true);
        if (!started) {
            std::fprintf(stderr, "tessaro: the sandbox did not start: %s\n", started.error().message.c_str());
            return 1;
        }
        std::printf("tessaro: sandbox at %s\n", client.sandbox()->url("/api/").c_str());
    } else if (ownsHome) {
        client.connectRemoteIm();
    }
    AppWiring::Host host;
    host.openExternal = options.headless
                            ? [](const std::string& url) { std::printf("tessaro: would open %s\n", url.c_str()); }
                            : std::function<void(const std::string&)>(openInBrowser);

    std::size_t smsPrinted = 0;
    // What a run prints reaches whoever reads it as it happens, a pipe too.
    auto printTexts = [&] {
        if (client.sandbox()) {
            for (const auto& text : client.sandbox()->sentTexts(smsPrinted)) {
                std::printf("tessaro: SMS to %s: %s\n", text.mobile.c_str(), text.content.c_str());
                ++smsPrinted;
            }
        }
        std::fflush(stdout);
    };

    if (!options.headless) {
        platform::render::SdlHost::Options windowOptions;
        windowOptions.zoom = options.zoom;
        platform::render::SdlHost window(windowOptions);
        if (auto opened = window.open(); !opened) {
            std::fprintf(stderr,
                         "tessaro: cannot open a window: %s.\n"
                         "Run it on a virtual display (xvfb-run scripts/run.sh), or without a window:\n"
                         "  tessaro --headless --snapshot DIR   (a PNG of each screen reached)\n",
                         opened.error().message.c_str());
            return 1;
        }
        // The window's own system screens: the photo picker.
        driver::ClientHost::showPhotoPickersOnScreen();
        // Voices are recorded from and played on the machine's audio devices, unless the
        // settings choose the file backend (TESSARO_AUDIO_BACKEND=file).
        if (platform::settings::value("audio.backend").is_null())
            platform::media::AudioSession::shared().setBackend(platform::media::AudioBackend::Sdl);
        client.launch(host);
        while (!platform::EndOnSignals::asked() && window.turn()) printTexts();
        client.shutDown();
        return ownsHome ? 0 : 1;
    }

    if (!client.launch(host)) return 1;
    if (trial.afterLaunch && !trial.afterLaunch(client, loop)) return 1;
    auto& application = platform::ui::Application::shared();
    platform::render::ScreenRenderer renderer;
    std::string lastScreen;
    int written = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(options.seconds);
    // The first turn draws the first screen whatever --seconds says: with 0 the run is the start
    // to the first frame, and its end.
    for (;;) {
        loop.runUntilIdle();
        application.layoutIfNeeded();
        printTexts();
        auto* top = application.topViewController();
        const std::string name = top ? top->className() : std::string("none");
        if (name != lastScreen) {
            lastScreen = name;
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - options.started).count();
            std::printf("tessaro: screen %s (%.0f ms after start)\n", name.c_str(), ms);
            if (!options.snapshotDir.empty()) {
                std::error_code ec;
                std::filesystem::create_directories(options.snapshotDir, ec);
                char file[64];
                std::snprintf(file, sizeof file, "%02d-", ++written);
                const auto path = std::filesystem::path(options.snapshotDir) / (file + name + ".png");
                if (auto r = renderer.writePng(path); !r) {
                    std::fprintf(stderr, "tessaro: %s: %s\n", path.c_str(), r.error().message.c_str());
                    return 1;
                }
                std::printf("tessaro: wrote %s\n", path.c_str());
            }
        }
        if (std::chrono::steady_clock::now() >= end || platform::EndOnSignals::asked()) break;
        loop.runOnce(std::chrono::milliseconds(20));
    }
    client.shutDown();
    return 0;
}
