#pragma once

#include "platform/foundation/Clock.h"
#include "platform/foundation/Result.h"
#include "platform/render/IbusInputMethod.h"
#include "platform/render/ScreenRenderer.h"
#include "platform/ui/TextInput.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace platform {
class RunLoop;
}

namespace platform::modules {
struct SdlLibrary;
}


namespace platform::render {

class ComposeSequences;
class XKeyboard;

// Shows the screen in a desktop window, phone-sized (the screen's pixels times `zoom`), and
// drives the application from the desktop: the left mouse button is a finger (touches
// begin, move and end through the application's hit testing), the wheel drags what is under
// the pointer, typed and input-method text (Chinese included) goes to the text input that has
// the keyboard, Backspace deletes, Return presses the return key and Ctrl+V pastes. While the
// window is open the desktop's clipboard is the application's pasteboard. Runs on the main
// thread, turning the main run loop and redrawing at most once per turn when something visible
// changed; between turns it sleeps until something is due: an event of the display (on X, its
// connection), a message of the input method's daemon (GLib's main context, which it turns), a
// timer of the run loop, a task posted from another thread (the loop wakes it), a redraw that a
// change asks for, the status bar's clock turning to its next minute, or a signal that ends the
// program (EndOnSignals). A still window wakes only when one of its timers falls due.
//
// On an X display (unless the desktop asks for fcitx) the window reads its keys from its X
// events, as the X server's keymap has them (XKeyboard): every key is what the desktop's layout
// makes of it, AltGr's level and the compose sequences of dead keys included, in every input.
// The desktop's input method is then the window's own ibus client (IbusInputMethod), on while a
// text input that composes has the keyboard: it hands the daemon every key in the order pressed
// without waiting for it, and the window holds what the person does after a key the daemon has
// not answered (keys, touches, the wheel) until it answers or is given up on, so that text
// lands in the order typed at any pace while the window goes on drawing. Otherwise (fcitx, or a
// display other than X) SDL's text input stands for it: started while an input that composes
// has the keyboard, so that the input method sees the keys, shows its composition in the input
// through SDL's editing events and commits through its text events; stopped and started again,
// it drops a composition the application has committed itself. Either way its candidates are
// placed at the input's caret. It is off while no input has the keyboard and while a secure
// one or a pad has: such keys never reach it, and are typed as pressed (from SDL's key events,
// a punctuation key's shifted character as a US layout has it), as far as the input's keyboard
// has them (a pad's digits).
class SdlHost {
public:
    struct Options {
        std::string title = "tessaro";
        double zoom = 1;  // window pixels per screen pixel
    };

    SdlHost();
    explicit SdlHost(Options options);
    ~SdlHost();
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    // Opens the window (fails without a display, or when SDL cannot be loaded).
    [[nodiscard]] Result<void> open();
    // Tests: the daemon the window's input method speaks to, in place of the desktop's, made by
    // open() on an X display.
    void setInputMethodDaemon(IbusInputMethod::DaemonMaker daemon) { inputMethodDaemon_ = std::move(daemon); }
    // Tests: what the person did that waits behind a key the input method has not answered.
    std::size_t heldInputs() const;
    // Runs until the window is closed or the main run loop is told to quit.
    void run();
    // One turn: a sleep until something is due, `maxWait` at most, then what the input method
    // and the display sent, what is due on the run loop, and a redraw if something visible
    // changed. False once the window was closed or the run loop told to quit.
    bool turn(Duration maxWait = Duration::max());

    ScreenRenderer& renderer() { return renderer_; }
    // Frames drawn so far (any thread).
    int framesPresented() const { return frames_.load(); }

private:
    class SdlInputMethod;

    // What the person did that waits behind a key the input method has not answered.
    struct Held;
    // An event polled: held behind a key the input method has not answered when it is the
    // person's doing, else handled.
    void take(const SDL_Event& event);
    void handleHeld();
    void handle(const SDL_Event& event);
    // A key pressed or let go, to the application: of SDL's key events, or of the X events.
    void key(const SDL_Event& event);
    void key(const ui::Key& key);
    void present();
    // Sleeps until something is due, `maxWait` at most: on the display's connection, or in SDL's
    // own wait where the window has none.
    void sleep(Duration maxWait);
    void sleepInSdl(Duration wait);
    // Ends a sleep; any thread (the main loop's waker).
    void wake();
    void placeInputMethod();
    // Screen points of a window position.
    bool toScreen(int x, int y, double& px, double& py) const;
    // The mouse wheel turned by notches (fractions from a touchpad) over the pointer.
    void wheel(double notchesX, double notchesY);

    Options options_;
    IbusInputMethod::DaemonMaker inputMethodDaemon_;
    ScreenRenderer renderer_;
    // SDL's functions, loaded by open().
    const modules::SdlLibrary* sdl_ = nullptr;
    std::shared_ptr<SdlInputMethod> inputMethod_;   // SDL's text input, or
    std::shared_ptr<IbusInputMethod> ibus_;         // the window's own ibus input context
    std::shared_ptr<XKeyboard> xKeyboard_;          // the keys of the X events, where the window reads them
    std::shared_ptr<ComposeSequences> composer_;    // the desktop's compose sequences
    std::unique_ptr<Held> held_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    bool sdlStarted_ = false;
    bool closed_ = false;
    bool exposed_ = true;
    bool mouseDown_ = false;
    bool clipboard_ = false;   // the pasteboard is the desktop's clipboard
    int mouseX_ = 0;
    int mouseY_ = 0;
    int wakeFd_ = -1;                    // an eventfd written by wake()
    int displayFd_ = -1;                 // the X display's connection, on X
    std::uint32_t wakeEvent_ = 0;        // SDL's event that ends its wait, on another display
    std::atomic<bool> waiting_{false};   // in SDL's wait
    RunLoop* wakingLoop_ = nullptr;      // the loop whose waker wake() is
    std::atomic<int> frames_{0};
};

}  // namespace platform::render
