#pragma once

#include "platform/foundation/Clock.h"
#include "platform/foundation/Result.h"
#include "platform/render/ScreenRenderer.h"

#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace platform::modules {
struct SdlLibrary;
}

namespace platform::render {

// Shows the screen in a desktop window, phone-sized (the screen's pixels times `zoom`), and
// drives the application from the desktop: the left mouse button is a finger (touches
// begin, move and end through the application's hit testing), the wheel drags what is under
// the pointer, typed and input-method text (Chinese included) goes to the text input that has
// the keyboard, Backspace deletes, Return presses the return key and Ctrl+V pastes. While the
// window is open the desktop's clipboard is the application's pasteboard. Runs on the main
// thread, turning the main run loop between event polls and redrawing at most once per turn
// when something visible changed.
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
    // Runs until the window is closed or the main run loop is told to quit.
    void run();
    // One turn: events, the run loop (waiting up to `maxWait` when idle), a redraw if needed.
    // False once the window was closed.
    bool turn(Duration maxWait);

    ScreenRenderer& renderer() { return renderer_; }
    // Frames drawn so far.
    int framesPresented() const { return frames_; }

private:
    void handle(const SDL_Event& event);
    void present();
    void placeInputMethod();
    // Screen points of a window position.
    bool toScreen(int x, int y, double& px, double& py) const;
    // The mouse wheel turned by notches (fractions from a touchpad) over the pointer.
    void wheel(double notchesX, double notchesY);

    Options options_;
    ScreenRenderer renderer_;
    // SDL's functions, loaded by open().
    const modules::SdlLibrary* sdl_ = nullptr;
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
    int frames_ = 0;
};

}  // namespace platform::render
