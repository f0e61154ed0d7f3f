// tessaro-sandbox: the loopback stand-in for the application server, the SMS gateway and the
// URL shortener, as a program of its own. It prints the settings to give a client (the settings
// file it writes for one) and every text message it is asked to send, and runs until stopped.

#include "tools/sandbox/SandboxServer.h"

#include "platform/foundation/EndOnSignals.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

void usage() {
    std::puts(
        "usage: tessaro-sandbox [--folder DIR] [--fixtures DIR] [--no-demo]\n"
        "\n"
        "Serves the client's outside services on 127.0.0.1 (a free port) until interrupted:\n"
        "  /api/<script>.php          the application server, answered by \"mod\"\n"
        "  /sms/webservice/sms.php    the SMS gateway (texts are printed here)\n"
        "  /short/create.php          the URL shortener\n"
        "\n"
        "  --folder DIR     where members are kept (default: $TESSARO_HOME/sandbox)\n"
        "  --fixtures DIR   fixture replies <script>/<mod>.json (default: resources/sandbox)\n"
        "  --no-demo        do not make the demo member in a new folder\n"
        "\n"
        "Point a client at it with the printed client settings in its environment: they name a\n"
        "settings file in the folder (the API, site, picture and text addresses, the payment\n"
        "merchant, the microblog web login and a device: an address book with access granted,\n"
        "texts and a photo library of a few pictures).\n"
        "The demo member logs in as 100200 (or 13800138000) with the password 123456.");
}

}  // namespace

int main(int argc, char** argv) {
    sandbox::SandboxServer::Options options;
    options.folder = platform::paths::home() / "sandbox";
    options.demoConversations = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else if (a == "--folder" && i + 1 < argc) {
            options.folder = argv[++i];
        } else if (a == "--fixtures" && i + 1 < argc) {
            options.fixtures = argv[++i];
        } else if (a == "--no-demo") {
            options.demoMember = false;
            options.demoConversations = false;
        } else {
            std::fprintf(stderr, "tessaro-sandbox: unknown argument %s (see --help)\n", a.c_str());
            return 2;
        }
    }

    platform::EndOnSignals signals;
    platform::SystemClock clock;
    platform::RunLoop loop(clock);
    platform::MainLoopScope scope(loop);
    platform::ProcessStateScope processState(loop);

    auto server = sandbox::SandboxServer::start(options);
    if (!server) {
        std::fprintf(stderr, "tessaro-sandbox: %s\n", server.error().message.c_str());
        return 1;
    }
    std::printf("tessaro-sandbox: API at %s, IM at %s (members in %s)\n", (*server)->url("/api/").c_str(),
                (*server)->imUrl().c_str(), options.folder.string().c_str());
    // What a client in another process needs in its environment to use the sandbox for
    // everything, as the embedded sandbox's own client has it, on one line to paste before
    // "tessaro": it names the settings file (the web login's secret is in it, not on the console).
    auto environment = (*server)->clientEnvironment();
    if (!environment) {
        std::fprintf(stderr, "tessaro-sandbox: no client settings: %s\n", environment.error().message.c_str());
        return 1;
    }
    std::printf("tessaro-sandbox: client settings: %s\n", environment->c_str());
    std::fflush(stdout);

    std::size_t printed = 0;
    while (!platform::EndOnSignals::asked() && !loop.quitRequested()) {
        loop.runOnce(std::chrono::milliseconds(200));
        // Print the texts sent since the last turn (verification codes among them).
        for (const auto& text : (*server)->sentTexts(printed)) {
            std::printf("SMS to %s: %s\n", text.mobile.c_str(), text.content.c_str());
            std::fflush(stdout);
            ++printed;
        }
    }
    return 0;
}
