// tessaro: the client in a desktop window, or headless with PNG snapshots of the screens it
// reaches. Without a configured API server (or with --sandbox) it runs against the embedded
// sandbox on loopback. This front reads the arguments; the client itself is a module
// (TessaroProgram.h), loaded only when there is a client to run.

#include "apps/tessaro/TessaroProgram.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void usage() {
    std::puts(
        "usage: tessaro [options]\n"
        "\n"
        "Runs the client in a phone-sized window (mouse = finger, keyboard and input method\n"
        "type into the focused field, the wheel scrolls).\n"
        "\n"
        "  --sandbox          use the embedded loopback sandbox as the server (the default when\n"
        "                     no API server is configured: TESSARO_API_BASEURL or a settings file)\n"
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

}  // namespace

// The status is 0 for --help, 2 for a wrong argument and 1 when the module does not load;
// otherwise it is whatever the client's run returns.
int main(int argc, char** argv) {
    TessaroOptions options;
    // Taken before the arguments are read and the module is loaded, so the times a headless run
    // prints for its screens include the loading.
    options.started = std::chrono::steady_clock::now();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the following argument and moves i past it, so the loop does not read a value as
        // an option. At the end of the line it gives an empty string: a last --home then leaves
        // TESSARO_HOME as it was.
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else if (a == "--sandbox") {
            options.sandbox = true;
        } else if (a == "--headless") {
            options.headless = true;
        } else if (a == "--snapshot") {
            options.snapshotDir = next();
        } else if (a == "--home") {
            options.home = next();
        } else if (a == "--screen") {
            // Both numbers must be read: 750x1334 fills width and height, while 750 alone or a
            // missing value is refused with status 2.
            if (std::sscanf(next().c_str(), "%dx%d", &options.screenWidth, &options.screenHeight) != 2) {
                std::fprintf(stderr, "tessaro: --screen wants WxH\n");
                return 2;
            }
        } else if (a == "--zoom") {
            options.zoom = std::atof(next().c_str());
        } else if (a == "--seconds") {
            // Fractions count, so 0.5 is half a second. With 0, also what a missing value gives, a
            // headless run still draws its first screen before it ends.
            options.seconds = std::atof(next().c_str());
        } else {
            std::fprintf(stderr, "tessaro: unknown argument %s (see --help)\n", a.c_str());
            return 2;
        }
    }
    // Reached only once every argument has been accepted, so --help and a mistyped option answer
    // without loading the client.
    auto program = platform::modules::table<TessaroProgram>("tessaro");
    if (!program) {
        std::fprintf(stderr, "tessaro: %s\n", program.error().message.c_str());
        return 1;
    }
    return (*program)->tessaroRun(options);
}
