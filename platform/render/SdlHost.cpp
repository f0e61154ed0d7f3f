#include "platform/render/SdlHost.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

#include "platform/modules/SdlLibrary.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

namespace platform::render {

namespace {

// Closing SDL's video unloads the libraries it loaded for the window (the GL driver, D-Bus), and
// their globals go with them: what such a library keeps for the whole process then looks leaked
// to the leak checker at exit, under the name of whatever library lies at that address since.
// Under the sanitizers every library loaded when the window closes stays loaded until the
// process ends, so that what they keep stays theirs (and the suppressions can name them).
void keepLoadedLibrariesForTheLeakCheck() {
#if defined(__SANITIZE_ADDRESS__)
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* list) {
            if (info->dlpi_name && *info->dlpi_name) static_cast<std::vector<std::string>*>(list)->push_back(info->dlpi_name);
            return 0;
        },
        &names);
    // Opened again without loading, never to be closed: the handles are kept on purpose.
    for (const auto& name : names) (void)dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

// The desktop's clipboard as the phone's pasteboard: "复制" in the window reaches the other
// programs, and what they copied is what "粘贴" and Ctrl+V paste.
class ClipboardStore final : public ui::PasteboardStore {
public:
    explicit ClipboardStore(const modules::SdlLibrary& sdl) : sdl_(sdl) {}
    std::optional<std::string> string() const override {
        // One request to the clipboard's owner: some owners answer only once.
        char* text = sdl_.SDL_GetClipboardText();
        if (!text) return std::nullopt;
        std::string out = text;
        sdl_.SDL_free(text);
        if (out.empty()) return std::nullopt;
        return out;
    }
    void setString(const std::string& text) override {
        if (sdl_.SDL_SetClipboardText(text.c_str()) != 0) logLine("ui", std::string("clipboard: ") + sdl_.SDL_GetError());
    }

private:
    const modules::SdlLibrary& sdl_;
};

}  // namespace

SdlHost::SdlHost() : SdlHost(Options{}) {}

SdlHost::SdlHost(Options options) : options_(std::move(options)) {
    if (options_.zoom <= 0) options_.zoom = 1;
}

SdlHost::~SdlHost() {
    if (!sdl_) return;
    if (clipboard_) ui::Pasteboard::general().setStore(nullptr);
    if (sdl_->SDL_IsTextInputActive()) sdl_->SDL_StopTextInput();
    if (texture_) sdl_->SDL_DestroyTexture(texture_);
    if (sdlRenderer_) sdl_->SDL_DestroyRenderer(sdlRenderer_);
    if (window_) sdl_->SDL_DestroyWindow(window_);
    if (sdlStarted_) {
        keepLoadedLibrariesForTheLeakCheck();
        sdl_->SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

Result<void> SdlHost::open() {
    // SDL is loaded with the first window: a headless run never pays for it.
    auto library = modules::sdlLibrary();
    if (!library) return library.error();
    sdl_ = *library;
    // Candidate text from an input method is shown by the input method's own window.
    sdl_->SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    // Without a display server SDL falls back to drivers that show nothing to anybody (the
    // console's frame buffer, an off-screen surface): refuse unless one was asked for by name.
    const auto isSet = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY") && !isSet("SDL_VIDEODRIVER")) {
        return Error(ErrorCode::Unsupported, "no display found (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    }
    if (sdl_->SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return Error(ErrorCode::Unsupported, std::string("no display: ") + sdl_->SDL_GetError());
    }
    sdlStarted_ = true;
    const ui::Screen& screen = ui::Screen::main();
    const int width = static_cast<int>(std::lround(screen.bounds().width() * screen.scale() * options_.zoom));
    const int height = static_cast<int>(std::lround(screen.bounds().height() * screen.scale() * options_.zoom));
    window_ = sdl_->SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) return Error(ErrorCode::Unsupported, std::string("cannot open a window: ") + sdl_->SDL_GetError());
    sdlRenderer_ = sdl_->SDL_CreateRenderer(window_, -1, 0);
    if (!sdlRenderer_) sdlRenderer_ = sdl_->SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!sdlRenderer_) return Error(ErrorCode::Unsupported, std::string("no renderer: ") + sdl_->SDL_GetError());
    sdl_->SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    sdl_->SDL_StartTextInput();
    clipboard_ = true;
    ui::Pasteboard::general().setStore(std::make_shared<ClipboardStore>(*sdl_));
    return {};
}

void SdlHost::run() {
    while (turn(std::chrono::milliseconds(8))) {
    }
}

bool SdlHost::turn(Duration maxWait) {
    if (closed_) return false;
    SDL_Event event;
    while (sdl_ && sdl_->SDL_PollEvent(&event)) handle(event);
    if (closed_) return false;
    RunLoop& loop = RunLoop::main();
    loop.runOnce(maxWait);
    if (loop.quitRequested()) return false;
    if (exposed_ || renderer_.needsRender()) present();
    return !closed_;
}

void SdlHost::present() {
    exposed_ = false;
    if (!sdlRenderer_) return;
    const Canvas& canvas = renderer_.render();
    if (!texture_ || textureWidth_ != canvas.pixelWidth() || textureHeight_ != canvas.pixelHeight()) {
        if (texture_) sdl_->SDL_DestroyTexture(texture_);
        // Cairo's ARGB32 is the same native-endian 32-bit layout as SDL's ARGB8888.
        texture_ = sdl_->SDL_CreateTexture(sdlRenderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     canvas.pixelWidth(), canvas.pixelHeight());
        textureWidth_ = canvas.pixelWidth();
        textureHeight_ = canvas.pixelHeight();
        if (!texture_) {
            logLine("ui", std::string("texture: ") + sdl_->SDL_GetError());
            return;
        }
    }
    placeInputMethod();
    sdl_->SDL_UpdateTexture(texture_, nullptr, canvas.data(), canvas.stride());
    sdl_->SDL_RenderClear(sdlRenderer_);
    sdl_->SDL_RenderCopy(sdlRenderer_, texture_, nullptr, nullptr);
    sdl_->SDL_RenderPresent(sdlRenderer_);
    ++frames_;
}

void SdlHost::placeInputMethod() {
    // An input method shows its candidates next to the field being typed into.
    const ui::KeyboardState& keyboard = ui::Application::shared().keyboard();
    int w = 0, h = 0;
    sdl_->SDL_GetWindowSize(window_, &w, &h);
    const ui::Rect bounds = ui::Screen::main().bounds();
    if (!keyboard.visible || !keyboard.input || w <= 0 || bounds.width() <= 0) return;
    const ui::Rect r = keyboard.input->convertRectToView(keyboard.input->bounds(), nullptr);
    const double k = w / bounds.width();
    SDL_Rect rect{static_cast<int>(r.x() * k), static_cast<int>(r.y() * k), static_cast<int>(r.width() * k),
                  static_cast<int>(r.height() * k)};
    sdl_->SDL_SetTextInputRect(&rect);
}

bool SdlHost::toScreen(int x, int y, double& px, double& py) const {
    int w = 0, h = 0;
    sdl_->SDL_GetWindowSize(window_, &w, &h);
    if (w <= 0 || h <= 0) return false;
    const ui::Rect bounds = ui::Screen::main().bounds();
    px = x * bounds.width() / w;
    py = y * bounds.height() / h;
    return true;
}

void SdlHost::wheel(double notchesX, double notchesY) {
    // The wheel scrolls what is under the pointer and nothing else: no touch is made, so it
    // never taps, focuses a field or opens anything. Up and left bring the content's start
    // into view, as a finger pulling it down or right would.
    double x = 0, y = 0;
    if (mouseDown_ || !toScreen(mouseX_, mouseY_, x, y)) return;
    const double step = ui::Application::kPointsPerWheelNotch;
    ui::Application::shared().scrollWheel({x, y}, {-notchesX * step, notchesY * step});
}

void SdlHost::handle(const SDL_Event& event) {
    ui::Application& app = ui::Application::shared();
    double x = 0, y = 0;
    switch (event.type) {
        case SDL_QUIT:
            closed_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                exposed_ = true;
            } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                closed_ = true;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT && toScreen(event.button.x, event.button.y, x, y)) {
                mouseDown_ = true;
                app.touchBegan({x, y});
            }
            break;
        case SDL_MOUSEMOTION:
            mouseX_ = event.motion.x;
            mouseY_ = event.motion.y;
            if (mouseDown_ && toScreen(event.motion.x, event.motion.y, x, y)) app.touchMoved({x, y});
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                mouseDown_ = false;
                if (toScreen(event.button.x, event.button.y, x, y)) app.touchEnded({x, y});
                else app.touchCancelled();
            }
            break;
        case SDL_MOUSEWHEEL: {
            const double flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
            wheel(event.wheel.preciseX * flip, event.wheel.preciseY * flip);
            break;
        }
        case SDL_TEXTINPUT:
            // Committed text: typed characters or what an input method composed (Chinese).
            app.insertText(event.text.text);
            break;
        case SDL_KEYDOWN: {
            const SDL_Keycode key = event.key.keysym.sym;
            const bool ctrl = (event.key.keysym.mod & KMOD_CTRL) != 0;
            if (key == SDLK_BACKSPACE) {
                app.deleteBackward();
            } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
                app.pressReturn();
            } else if (ctrl && key == SDLK_v) {
                app.paste();
            } else if (key == SDLK_ESCAPE) {
                app.sendResignFirstResponder();
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace platform::render
