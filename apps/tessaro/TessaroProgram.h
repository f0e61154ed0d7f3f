#pragma once

#include "platform/modules/Module.h"

#include <chrono>
#include <string>

// What the front of tessaro (main.cpp) read from the command line.
struct TessaroOptions {
    bool sandbox = false;
    bool headless = false;
    std::string snapshotDir;
    std::string home;
    int screenWidth = 0;    // 0: the default screen
    int screenHeight = 0;
    double zoom = 0.75;
    double seconds = 3;
    std::chrono::steady_clock::time_point started;   // when the process began
};

// The client program behind the front: everything tessaro does once its arguments are read, in
// a module of its own (libtsr-tessaro.so, with the client and every library it links), so that
// the front answers --help and refuses a wrong argument before anything is loaded. Returns the
// process's exit status. Main thread.
int tessaroRun(const TessaroOptions& options);

#define TSR_TESSARO_FUNCTIONS(X) X(tessaroRun)

struct TessaroProgram {
    TSR_MODULE_TABLE(TSR_TESSARO_FUNCTIONS)
};
