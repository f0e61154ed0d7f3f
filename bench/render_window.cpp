// The window on a virtual display of its own (Xvfb), as the client's shows on a desktop: what it
// costs while nothing happens, and how soon it answers the person.
// - BM_StillWindow: the window left alone for 5 s on a screen that changes nothing: its main
//   thread's wakeups (context switches) a second and the processor time it takes, in % of one
//   core. A still window sleeps: 2 wakeups a second at most.
// - BM_TapToFrame: a click on a button, as the display sends it to the window, to the frame that
//   shows what the tap did (the median and the slowest of 20 taps, in ms): within a frame, 16.7 ms.
// - BM_KeyToFrame: a key pressed in a text field to the frame that shows its letter, the same.
// The clicks and keys come at uneven moments from a thread of the benchmark's own, on a
// connection of its own, while the window runs as a program runs it (SdlHost::run()).

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/render/RenderSupport.h"
#include "platform/render/SdlHost.h"
#include "platform/testing/UiPrivateDisplay.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace platform;
using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

constexpr const char* kTitle = "tessaro-bench-window";
constexpr int kAnswers = 20;
// A bound on a fault (an event that never arrives), not a measure.
constexpr auto kAnswerLimit = 5s;

// The main thread's processor time and context switches so far.
struct ThreadUse {
    double cpuSeconds = 0;
    long switches = 0;
    static ThreadUse now() {
        rusage use{};
        getrusage(RUSAGE_THREAD, &use);
        const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
        return {seconds(use.ru_utime) + seconds(use.ru_stime), use.ru_nvcsw + use.ru_nivcsw};
    }
};

// The window on its display: a button that changes colour when tapped, and a text field.
class WindowBench {
public:
    explicit WindowBench(benchmark::State& state) : state_(state) {
        if (auto why = testing::PrivateDisplay::missing()) {
            state.SkipWithError(why->c_str());
            return;
        }
        display_ = std::make_unique<testing::PrivateDisplay>();
        if (display_->name().empty()) {
            state.SkipWithError("the virtual display did not start");
            return;
        }
        environment_ = std::make_unique<testing::DisplayEnvironment>(display_->name());
        Log::setSink([](std::string_view, std::string_view) {});
        ProcessState::resetAll();
        render::installRenderSupport();
        ui::Application::shared().launch();
        window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
        auto root = std::make_shared<ui::ViewController>();
        window_->setRootViewController(root);
        window_->makeKeyAndVisible();
        button_ = std::make_shared<ui::Button>(ui::Rect(20, 100, 280, 80));
        button_->setBackgroundColor(ui::Color::rgb(0, 0, 1));
        button_->addAction(
            [this](ui::Control&) {
                // What the tap did shows in the frame after this one.
                answeredAfterFrame_ = host_->framesPresented();
                button_->setBackgroundColor(taps_ % 2 ? ui::Color::rgb(0, 0, 1) : ui::Color::rgb(1, 0, 0));
                ++taps_;
            },
            ui::ControlEvent::TouchUpInside);
        root->view()->addSubview(button_);
        field_ = std::make_shared<ui::TextField>(ui::Rect(20, 300, 280, 40));
        field_->addAction(
            [this](ui::Control&) {
                answeredAfterFrame_ = host_->framesPresented();
                typed_ = field_->text().size();
            },
            ui::ControlEvent::EditingChanged);
        root->view()->addSubview(field_);
        loop_.runUntilIdle();
        host_ = std::make_unique<render::SdlHost>(render::SdlHost::Options{kTitle, 1});
        if (!host_->open()) {
            state.SkipWithError("no window on the virtual display");
            return;
        }
        // The window has the keyboard and the pointer lies over the button.
        if (!display_->run({"xdotool", "search", "--sync", "--onlyvisible", "--name", std::string("^") + kTitle + "$",
                            "windowfocus", "--sync", "mousemove", "--window", "%1", "320", "280"})) {
            state.SkipWithError("the window could not take the keyboard and the pointer");
            return;
        }
        ready_ = true;
    }
    ~WindowBench() {
        host_.reset();
        field_.reset();
        button_.reset();
        window_.reset();
        ProcessState::resetAll();
        Log::resetSink();
    }
    WindowBench(const WindowBench&) = delete;
    WindowBench& operator=(const WindowBench&) = delete;

    bool ready() const { return ready_; }

    // The window runs as a program runs it (once: the loop stays told to quit), `before` done on
    // its main thread after `settle`, `after` once `d` more has passed.
    void runFor(Duration settle, Duration d, const std::function<void()>& before, const std::function<void()>& after) {
        loop_.schedule(settle, before);
        loop_.schedule(settle + d, [this, after] {
            after();
            loop_.quit();
        });
        host_->run();
    }

    // The window runs while `send` (on a thread of its own, with a connection to the display and
    // the window's X id) sends an event `kAnswers` times and waits for the window to answer each,
    // `answered` telling when it has; the milliseconds from each event sent to its answer.
    std::vector<double> answers(const std::function<void(Display*, Window)>& send, const std::function<bool()>& answered) {
        std::vector<double> ms;
        std::atomic<bool> failed{false};
        std::thread sender([&] {
            Display* x = XOpenDisplay(display_->name().c_str());
            Window window = x ? find(x, DefaultRootWindow(x)) : 0;
            std::mt19937 random(7);
            std::uniform_int_distribution<int> pause(20, 60);
            // What the window drew first is on the display.
            std::this_thread::sleep_for(1s);
            for (int i = 0; window && i < kAnswers && !failed; ++i) {
                // Uneven moments, as a person's: the window has gone to sleep meanwhile.
                std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
                const auto sent = Steady::now();
                send(x, window);
                XFlush(x);
                while (!answered()) {
                    if (Steady::now() - sent > kAnswerLimit) {
                        failed = true;
                        break;
                    }
                    std::this_thread::sleep_for(50us);
                }
                ms.push_back(std::chrono::duration<double, std::milli>(Steady::now() - sent).count());
            }
            if (!window) failed = true;
            if (x) XCloseDisplay(x);
            loop_.quit();
        });
        host_->run();
        sender.join();
        if (failed) state_.SkipWithError("the window did not answer");
        return ms;
    }

    static void report(benchmark::State& state, std::vector<double> ms) {
        if (ms.empty()) return;
        std::sort(ms.begin(), ms.end());
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["slowest_ms"] = ms.back();
    }

    int taps() const { return taps_.load(); }
    int answeredAfterFrame() const { return answeredAfterFrame_.load(); }
    int frames() const { return host_->framesPresented(); }
    std::size_t typed() const { return typed_.load(); }
    ui::TextField& field() { return *field_; }

private:
    // The window titled kTitle under `parent`.
    static Window find(Display* x, Window parent) {
        Window root = 0, up = 0, *children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(x, parent, &root, &up, &children, &n)) return 0;
        Window found = 0;
        for (unsigned int i = 0; i < n && !found; ++i) {
            char* name = nullptr;
            if (XFetchName(x, children[i], &name) && name) {
                if (std::string(name) == kTitle) found = children[i];
                XFree(name);
            }
            if (!found) found = find(x, children[i]);
        }
        if (children) XFree(children);
        return found;
    }

    benchmark::State& state_;
    SystemClock clock_;
    RunLoop loop_{clock_};
    MainLoopScope scope_{loop_};
    std::unique_ptr<testing::PrivateDisplay> display_;
    std::unique_ptr<testing::DisplayEnvironment> environment_;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::Button> button_;
    std::shared_ptr<ui::TextField> field_;
    std::unique_ptr<render::SdlHost> host_;
    std::atomic<int> taps_{0};
    std::atomic<int> answeredAfterFrame_{-1};
    std::atomic<std::size_t> typed_{0};
    bool ready_ = false;
};

// An X event of the window's, as the display sends it where the pointer is.
XEvent eventFor(Display* x, Window window, int type) {
    XEvent event{};
    event.xany.type = type;
    event.xany.display = x;
    event.xany.window = window;
    XKeyEvent& at = event.xkey;   // a key's and a button's events share their first fields
    at.root = DefaultRootWindow(x);
    at.subwindow = 0;
    at.time = CurrentTime;
    at.x = 320;
    at.y = 280;
    at.same_screen = True;
    return event;
}

void BM_StillWindow(benchmark::State& state) {
    WindowBench bench(state);
    if (!bench.ready()) return;
    constexpr auto kStill = 5s;
    for (auto _ : state) {
        ThreadUse before, after;
        Steady::time_point started, ended;
        bench.runFor(
            1s, kStill,
            [&] {
                before = ThreadUse::now();
                started = Steady::now();
            },
            [&] {
                after = ThreadUse::now();
                ended = Steady::now();
            });
        const double seconds = std::chrono::duration<double>(ended - started).count();
        state.counters["wakeups_per_s"] = static_cast<double>(after.switches - before.switches) / seconds;
        state.counters["cpu_percent"] = 100 * (after.cpuSeconds - before.cpuSeconds) / seconds;
        state.SetIterationTime(seconds);
    }
}

void BM_TapToFrame(benchmark::State& state) {
    WindowBench bench(state);
    if (!bench.ready()) return;
    for (auto _ : state) {
        int taps = 0;
        const auto ms = bench.answers(
            [&](Display* x, Window window) {
                taps = bench.taps();
                for (int type : {ButtonPress, ButtonRelease}) {
                    XEvent event = eventFor(x, window, type);
                    event.xbutton.button = Button1;
                    event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
                    XSendEvent(x, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
                }
            },
            [&] { return bench.taps() > taps && bench.frames() > bench.answeredAfterFrame(); });
        WindowBench::report(state, ms);
        state.SetIterationTime(1);
    }
}

void BM_KeyToFrame(benchmark::State& state) {
    WindowBench bench(state);
    if (!bench.ready()) return;
    bench.field().becomeFirstResponder();
    for (auto _ : state) {
        std::size_t typed = 0;
        const auto ms = bench.answers(
            [&](Display* x, Window window) {
                typed = bench.typed();
                const unsigned int keycode = XKeysymToKeycode(x, XStringToKeysym("a"));
                for (int type : {KeyPress, KeyRelease}) {
                    XEvent event = eventFor(x, window, type);
                    event.xkey.keycode = keycode;
                    XSendEvent(x, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
                }
            },
            // The letter is in, and a frame drawn after it came.
            [&] { return bench.typed() > typed && bench.frames() > bench.answeredAfterFrame(); });
        WindowBench::report(state, ms);
        state.SetIterationTime(1);
    }
}

BENCHMARK(BM_StillWindow)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_TapToFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_KeyToFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
