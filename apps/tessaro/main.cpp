// tessaro: the client in a desktop window, or headless with PNG snapshots of the screens it
// reaches. Without a configured API server (or with --sandbox) it runs against the embedded
// sandbox on loopback.

#include "tools/driver/ClientHost.h"

#include "app/AppDelegate.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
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
#include <cstring>
#include <functional>
#include <string>

extern char** environ;

namespace {

void usage() {
    std::puts(
        "usage: tessaro [options]\n"
        "\n"
        "Runs the client in a phone-sized window (mouse = finger, keyboard and input method\n"
        "type into the focused field, the wheel scrolls).\n"
        "\n"
        "  --sandbox          use the embedded loopback sandbox as the server (the default when\n"
        "                     no API server is configured: TESSARO_API_BASEURL or settings.json)\n"
        "  --home DIR         the data folder (default: $TESSARO_HOME or ~/.local/share/tessaro)\n"
        "  --screen WxH       the phone's screen in pixels: 640x960, 640x1136 (default),\n"
        "                     750x1334 or 1242x2208\n"
        "  --zoom Z           window pixels per screen pixel (default 0.75)\n"
        "  --headless         no window: run the client for --seconds and stop\n"
        "  --snapshot DIR     with --headless, write a PNG of each screen reached into DIR\n"
        "  --seconds S        how long a headless run lasts (default 3)\n"
        "  --help             this text\n"
        "\n"
        "In the sandbox the demo member logs in as 100200 (or 13800138000) with 123456; texts\n"
        "the sandbox sends (verification codes) are printed here. A new data folder starts with\n"
        "the four introduction pages, as a first installation does.");
}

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

int main(int argc, char** argv) {
    const auto processStart = std::chrono::steady_clock::now();
    bool sandbox = false, headless = false;
    std::string snapshotDir, home, screen;
    double zoom = 0.75, seconds = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else if (a == "--sandbox") {
            sandbox = true;
        } else if (a == "--headless") {
            headless = true;
        } else if (a == "--snapshot") {
            snapshotDir = next();
        } else if (a == "--home") {
            home = next();
        } else if (a == "--screen") {
            screen = next();
        } else if (a == "--zoom") {
            zoom = std::atof(next().c_str());
        } else if (a == "--seconds") {
            seconds = std::atof(next().c_str());
        } else {
            std::fprintf(stderr, "tessaro: unknown argument %s (see --help)\n", a.c_str());
            return 2;
        }
    }
    if (!home.empty()) setenv("TESSARO_HOME", std::filesystem::absolute(home).c_str(), 1);
    if (!screen.empty()) {
        int w = 0, h = 0;
        if (std::sscanf(screen.c_str(), "%dx%d", &w, &h) != 2) {
            std::fprintf(stderr, "tessaro: --screen wants WxH\n");
            return 2;
        }
        platform::ui::Screen::main().setPixelMode(w, h);
    }

    platform::SystemClock clock;
    platform::RunLoop loop(clock);
    platform::MainLoopScope scope(loop);
    platform::render::installRenderSupport();

    driver::ClientHost client;
    // The system's own share panel answers the client's shares, in the window and headless.
    driver::ClientHost::showShareSheetsOnScreen();
    // One client at a time on a data folder, its embedded sandbox included: a second one only
    // says so (the launch below shows why, and launches nothing).
    const bool ownsHome = bool(platform::paths::claimHome());
    if (ownsHome && (sandbox || !driver::ClientHost::serverConfigured())) {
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
    host.openExternal = headless ? [](const std::string& url) { std::printf("tessaro: would open %s\n", url.c_str()); }
                                 : std::function<void(const std::string&)>(openInBrowser);

    std::size_t smsPrinted = 0;
    auto printTexts = [&] {
        if (!client.sandbox()) return;
        for (const auto& text : client.sandbox()->sentTexts(smsPrinted)) {
            std::printf("tessaro: SMS to %s: %s\n", text.mobile.c_str(), text.content.c_str());
            ++smsPrinted;
        }
        std::fflush(stdout);
    };

    if (!headless) {
        platform::render::SdlHost::Options options;
        options.zoom = zoom;
        platform::render::SdlHost window(options);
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
        while (window.turn(std::chrono::milliseconds(50))) printTexts();
        client.shutDown();
        return ownsHome ? 0 : 1;
    }

    if (!client.launch(host)) return 1;
    auto& application = platform::ui::Application::shared();
    platform::render::ScreenRenderer renderer;
    std::string lastScreen;
    int written = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        loop.runOnce(std::chrono::milliseconds(20));
        loop.runUntilIdle();
        application.layoutIfNeeded();
        printTexts();
        auto* top = application.topViewController();
        const std::string name = top ? top->className() : std::string("none");
        if (name == lastScreen) continue;
        lastScreen = name;
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - processStart).count();
        std::printf("tessaro: screen %s (%.0f ms after start)\n", name.c_str(), ms);
        if (snapshotDir.empty()) continue;
        std::error_code ec;
        std::filesystem::create_directories(snapshotDir, ec);
        char file[64];
        std::snprintf(file, sizeof file, "%02d-", ++written);
        const auto path = std::filesystem::path(snapshotDir) / (file + name + ".png");
        if (auto r = renderer.writePng(path); !r) {
            std::fprintf(stderr, "tessaro: %s: %s\n", path.c_str(), r.error().message.c_str());
            return 1;
        }
        std::printf("tessaro: wrote %s\n", path.c_str());
    }
    client.shutDown();
    return 0;
}
