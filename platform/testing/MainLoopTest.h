#pragma once

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/testing/WaitLimit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace platform::testing {

// A fresh temporary folder, removed when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Test fixture: a virtual clock, a main run loop installed as RunLoop::main(), and a fresh
// $TESSARO_HOME. All process-wide state is reset (ProcessState::resetAll()) once the new home
// is in place and again when the test ends, so nothing one test made reaches the next.
// Exceptions that escape a task abort the test run.
class MainLoopTest : public ::testing::Test {
protected:
    MainLoopTest();
    ~MainLoopTest() override;

    void advance(double secondsToAdvance) { loop_.advance(secondsToAdvance); }
    void runUntilIdle() { loop_.runUntilIdle(); }
    // Runs the loop until `done` holds, waiting for what other threads post (replies from the
    // loopback server, the audio device); false when it did not hold within `limit` of real
    // time (a bound on a fault, see kWaitLimit). The virtual clock does not move.
    bool waitFor(const std::function<bool()>& done, Duration limit = kWaitLimit) {
        return loop_.runUntil(done, limit);
    }
    const std::filesystem::path& home() const { return home_.path(); }

    VirtualClock clock_;
    RunLoop loop_{clock_};

private:
    MainLoopScope scope_{loop_};
    TempDir home_;
    std::string previousHome_;
    bool hadHome_ = false;
};

// One piece of process-wide state for expectResetAllPutsBack(): how a run changes it (may be
// empty when it is already changed) and whether it is at its start.
struct ProcessStateRow {
    const char* name;
    std::function<void()> change;
    std::function<bool()> isFresh;
};

// Changes each row and expects it changed (`afterEach` runs after each row, to settle a screen
// say), then calls ProcessState::resetAll() and expects every row at its start again. A row that
// fails names state whose reset is not registered.
void expectResetAllPutsBack(const std::vector<ProcessStateRow>& rows, const std::function<void()>& afterEach = {});

}  // namespace platform::testing
