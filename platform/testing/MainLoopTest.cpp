/*
 * Gives a test its own home folder and process-wide state at its start, and checks that a reset
 * really covers given pieces of state. The fixture sets TESSARO_HOME before its first reset and
 * restores it after its last, so both resets run with the temporary home in place.
 */
#include "platform/testing/MainLoopTest.h"

#include "platform/foundation/ProcessState.h"

#include <atomic>
#include <cstdlib>
#include <random>
#include <unistd.h>

namespace platform::testing {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        path_ = base / ("tsr-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                        std::to_string(rd() % 100000));
        std::error_code ec;
        // The call answers false for a folder that already exists, so a name already taken leads
        // to another try with the next counter value.
        if (std::filesystem::create_directories(path_, ec)) break;
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

MainLoopTest::MainLoopTest() {
    Log::setStrictTasks(true);
    if (const char* h = std::getenv("TESSARO_HOME")) {
        hadHome_ = true;
        previousHome_ = h;
    }
    ::setenv("TESSARO_HOME", home_.path().c_str(), 1);
    ProcessState::resetAll();
}

MainLoopTest::~MainLoopTest() {
    ProcessState::resetAll();
    if (hadHome_) ::setenv("TESSARO_HOME", previousHome_.c_str(), 1);
    else ::unsetenv("TESSARO_HOME");
}

void expectResetAllPutsBack(const std::vector<ProcessStateRow>& rows, const std::function<void()>& afterEach) {
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.change) row.change();
        EXPECT_FALSE(row.isFresh());
        if (afterEach) afterEach();
    }
    ProcessState::resetAll();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(row.isFresh());
    }
}

}  // namespace platform::testing
