#pragma once

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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
    const std::filesystem::path& home() const { return home_.path(); }

    VirtualClock clock_;
    RunLoop loop_{clock_};

private:
    MainLoopScope scope_{loop_};
    TempDir home_;
    std::string previousHome_;
    bool hadHome_ = false;
};

}  // namespace platform::testing
