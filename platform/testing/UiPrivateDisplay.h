#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace platform::testing {

// A virtual display of the test's own (Xvfb), whose keyboard layout the test sets (setxkbmap)
// and whose keys it presses as a person would (xdotool, through the X server's test extension):
// a window on it hears real X events, as the server's keymap makes them. Tests and benchmarks.
class PrivateDisplay {
public:
    // What is missing from the machine to start one (Xvfb, xdotool, setxkbmap), if anything.
    static std::optional<std::string> missing();
    // Starts the display; name() is empty when it did not start.
    PrivateDisplay();
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // ":N", or empty.
    const std::string& name() const { return name_; }
    // Runs a program on this display to its end: true when it succeeded.
    bool run(const std::vector<std::string>& argv) const;
    bool setLayout(const std::string& layout) const { return run({"setxkbmap", "-layout", layout}); }
    // Keys pressed and let go, each as xdotool names it ("shift+2", "ISO_Level3_Shift+q").
    bool press(const std::string& keys) const;

private:
    pid_t pid_ = -1;
    std::string name_;
};

// The window's environment while it lives: the display named, and nothing that would choose
// another driver or input method (WAYLAND_DISPLAY, SDL_VIDEODRIVER, SDL_IM_MODULE, XMODIFIERS);
// what was there comes back after.
class DisplayEnvironment {
public:
    explicit DisplayEnvironment(const std::string& display);
    ~DisplayEnvironment();
    DisplayEnvironment(const DisplayEnvironment&) = delete;
    DisplayEnvironment& operator=(const DisplayEnvironment&) = delete;

private:
    void set(const char* name, const char* value);
    std::vector<std::pair<std::string, std::optional<std::string>>> kept_;
};

}  // namespace platform::testing
