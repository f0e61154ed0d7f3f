#pragma once

#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/testing/MainLoopTest.h"

#include <cstdlib>
#include <string>

// What a client benchmark runs in: a fresh home folder, a main loop on the system clock, a
// silent log (console lines would measure the terminal, not the code) and process-wide state
// reset, with a logged-in user when one is named. Kept for the whole process; see
// ScopedBenchEnvironment for one per benchmark. Main thread.
struct BenchEnvironment {
    platform::testing::TempDir home;
    platform::SystemClock clock;
    platform::RunLoop loop{clock};
    platform::MainLoopScope scope{loop};

    explicit BenchEnvironment(const std::string& login = {}) {
        ::setenv("TESSARO_HOME", home.path().c_str(), 1);
        platform::Log::setSink([](std::string_view, std::string_view) {});
        platform::ProcessState::resetAll();
        if (!login.empty()) TSRSystemInfoTool::setCurrentLoginUserId(login);
    }
};

// A BenchEnvironment that leaves no process-wide state and the usual log behind it.
struct ScopedBenchEnvironment : BenchEnvironment {
    using BenchEnvironment::BenchEnvironment;
    ~ScopedBenchEnvironment() {
        platform::ProcessState::resetAll();
        platform::Log::resetSink();
    }
};
