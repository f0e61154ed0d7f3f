/*
 * Starts an Xvfb server as a child process, runs programs against it, and points the process's own
 * environment at it for a while. The constructor forks the server and waits for the display number
 * over a pipe; that number becomes the name that run() hands to each program as DISPLAY, and key
 * presses go through run() too. The server lives as long as its object. The environment guard
 * changes variables of the whole process and puts them back when destroyed.
 */
#include "platform/testing/UiPrivateDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string_view>

extern char** environ;

namespace platform::testing {

namespace {

using Clock = std::chrono::steady_clock;

// A bound on a fault, not a measure of speed: a display that does not start.
constexpr auto kDisplayLimit = std::chrono::seconds(60);

// Whether a program is on the PATH.
bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (!folder.empty() && ::access((std::filesystem::path(folder) / program).c_str(), X_OK) == 0) return true;
    }
    return false;
}

}  // namespace

std::optional<std::string> PrivateDisplay::missing() {
    for (const char* program : {"Xvfb", "xdotool", "setxkbmap"})
        if (!onPath(program)) return std::string(program) + " is not installed";
    return std::nullopt;
}

PrivateDisplay::PrivateDisplay() {
    int numbers[2];
    if (::pipe2(numbers, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
        // The display's number comes on descriptor 3; the server keeps its keymap when its
        // last client goes (-noreset), so that a layout set stays set.
        ::dup2(numbers[1], 3);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-noreset", "-nolisten", "tcp", "-screen", "0", "800x1200x24",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(numbers[1]);
    std::string number;
    const auto deadline = Clock::now() + kDisplayLimit;
    // The number may arrive in pieces, so it is gathered up to the newline: "1" then "2\n" gives
    // ":12". Polling a second at a time lets the deadline be checked while nothing comes. A failed
    // fork skips the loop and leaves the name empty.
    while (pid_ > 0 && Clock::now() < deadline && number.find('\n') == std::string::npos) {
        pollfd p{numbers[0], POLLIN, 0};
        if (::poll(&p, 1, 1000) <= 0) continue;
        char buffer[32];
        const ssize_t n = ::read(numbers[0], buffer, sizeof buffer);
        // The parent has closed its write end, so a server that exits early ends the stream here
        // rather than costing the full wait.
        if (n <= 0) break;
        number.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(numbers[0]);
    if (number.find('\n') != std::string::npos) name_ = ":" + number.substr(0, number.find('\n'));
}

PrivateDisplay::~PrivateDisplay() {
    // A pid of -1 must not reach kill(), where it means every process this one may signal.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    // Waiting reaps the child, so no zombie is left and the server is gone on return.
    int status = 0;
    ::waitpid(pid_, &status, 0);
}

bool PrivateDisplay::run(const std::vector<std::string>& argv) const {
    std::vector<std::string> environment{"DISPLAY=" + name_};
    // The inherited DISPLAY is left out so that the program sees a single entry, the one put
    // first.
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).substr(0, 8) != "DISPLAY=") environment.emplace_back(*e);
    // These pointers borrow from argv and environment, so they are taken once environment has
    // stopped growing; both lists end in null, as the spawn call requires.
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // Only a normal exit with status 0 counts; death by a signal gives false.
    return spawned == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool PrivateDisplay::press(const std::string& keys) const {
    std::vector<std::string> argv{"xdotool", "key", "--delay", "0"};
    // Split at whitespace, so "shift+2 a" becomes two arguments of one xdotool run, pressed in
    // that order.
    std::stringstream names(keys);
    for (std::string name; names >> name;) argv.push_back(name);
    return run(argv);
}

DisplayEnvironment::DisplayEnvironment(const std::string& display) {
    set("DISPLAY", display.c_str());
    for (const char* name : {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_IM_MODULE", "XMODIFIERS"}) set(name, nullptr);
}

DisplayEnvironment::~DisplayEnvironment() {
    // Undone last change first, so a name set twice would end at its earliest value.
    for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) {
        if (it->second) ::setenv(it->first.c_str(), it->second->c_str(), 1);
        else ::unsetenv(it->first.c_str());
    }
}

void DisplayEnvironment::set(const char* name, const char* value) {
    const char* was = std::getenv(name);
    // Copied before the change, since setenv may invalidate the pointer getenv returned; nullopt
    // records a variable that was not set, as distinct from an empty one.
    kept_.emplace_back(name, was ? std::optional<std::string>(was) : std::nullopt);
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
}

}  // namespace platform::testing
