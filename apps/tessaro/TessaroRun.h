#pragma once

#include "apps/tessaro/TessaroProgram.h"

#include <functional>

namespace driver {
class ClientHost;
}
namespace platform {
class RunLoop;
}

// What a test of the program's life does in a headless run besides: brings the client into a
// state (a service busy, a request out) once it has launched, before the run goes on to its end.
struct TessaroTrial {
    // Runs once, on the main thread, after the launch; it may run the loop. False ends the run
    // with status 1.
    std::function<bool(driver::ClientHost&, platform::RunLoop&)> afterLaunch;
};

// The client program's life (tessaroRun): the main loop, the data folder claimed, the sandbox,
// the client launched, the window's turns or the headless run, and the end. The run ends when
// the window closes, when a headless run's --seconds have passed, or at SIGTERM or SIGINT
// (Ctrl-C) in either; then the client and every process-wide service stop while the loop is still
// there (ProcessStateScope), and the status is 0 whatever they were doing. A second such signal
// during the end ends the process at once. Main thread.
int runTessaro(const TessaroOptions& options, const TessaroTrial& trial = {});
