// tessaro-driver SCENARIO...: runs scenario files on the headless client against the embedded
// sandbox and prints a transcript; the exit status is 0 only when every step of every file
// held. --help prints the scenario language (the runner's table of commands, as the README shows
// it). With --swept FILE, the screens the sweep saw are written to FILE for the check that every
// screen is swept (cmake/SweepCoverage.cmake).

#include "tools/driver/ScenarioRunner.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <optional>
#include <utility>
#include <string_view>

int main(int argc, char** argv) {
    bool quiet = true;
    bool sweep = false;
    std::optional<std::pair<int, int>> sweepMode;
    std::optional<std::filesystem::path> sweptFile;
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            std::puts("usage: tessaro-driver [--log] [--sweep [WxH]] [--swept FILE] SCENARIO...\n"
                      "Runs each scenario on the headless client (virtual clock, fresh home, embedded sandbox)\n"
                      "and prints a transcript; exit status 0 only when every step held.\n"
                      "  --log         also print the client's log lines\n"
                      "  --sweep [WxH] sweeps the screen after every action (the command `sweep`); a finding\n"
                      "                fails the scenario, which goes on to its end first; with WxH, in that\n"
                      "                screen mode (pixels) instead of the scenario's, and with no snapshots\n"
                      "  --swept FILE  with --sweep, writes the screens swept to FILE: a line for each screen\n"
                      "                mode, its size in pixels then the screens' classes (\"640x1136 A B\")\n");
            std::fputs(driver::ScenarioRunner::reference().c_str(), stdout);
            return 0;
        }
        int w = 0, h = 0;
        if (a == "--log") quiet = false;
        else if (a == "--sweep") {
            sweep = true;
            if (i + 1 < argc && std::sscanf(argv[i + 1], "%dx%d", &w, &h) == 2) sweepMode = {w, h}, ++i;
        }
        else if (a == "--swept" && i + 1 < argc) sweptFile = argv[++i];
        else files.emplace_back(argv[i]);
    }
    if (files.empty()) {
        std::fprintf(stderr, "tessaro-driver: no scenario given (see --help)\n");
        return 2;
    }
    bool allHeld = true;
    std::map<std::string, std::set<std::string>> swept;
    for (const auto& file : files) {
        std::cout << "== " << file.string() << "\n";
        driver::ScenarioRunner runner(std::cout, file.parent_path(), !quiet);
        if (sweep) runner.sweepEveryScreen(sweepMode);
        const bool held = runner.ready() && runner.runFile(file);
        std::cout << (held ? "PASSED " : "FAILED ") << file.string() << " (" << runner.stepsRun() << " steps)\n";
        allHeld = allHeld && held;
        for (const auto& [mode, screens] : runner.sweptByMode()) swept[mode].insert(screens.begin(), screens.end());
    }
    if (sweptFile) {
        std::ofstream out(*sweptFile, std::ios::trunc);
        for (const auto& [mode, screens] : swept) {
            out << mode;
            for (const auto& screen : screens) out << " " << screen;
            out << "\n";
        }
        out.close();
        if (!out) {
            std::fprintf(stderr, "tessaro-driver: cannot write %s\n", sweptFile->c_str());
            return 1;
        }
    }
    return allHeld ? 0 : 1;
}
