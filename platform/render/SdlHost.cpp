#include "platform/render/SdlHost.h"

#include "platform/foundation/EndOnSignals.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/render/IbusInputMethod.h"
#include "platform/render/XKeyboard.h"
#include "platform/ui/Application.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Utf16.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include "platform/modules/SdlLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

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

// The character a key of the number pad types with Num Lock on (its operators whatever the lock).
char32_t keypadCharacter(SDL_Keycode key, bool numLock) {
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return numLock ? U'1' + static_cast<char32_t>(key - SDLK_KP_1) : 0;
    switch (key) {
    case SDLK_KP_0: return numLock ? U'0' : 0;
    case SDLK_KP_PERIOD: return numLock ? U'.' : 0;
    case SDLK_KP_DIVIDE: return U'/';
    case SDLK_KP_MULTIPLY: return U'*';
    case SDLK_KP_MINUS: return U'-';
    case SDLK_KP_PLUS: return U'+';
    case SDLK_KP_EQUALS: return U'=';
    default: return 0;
    }
}

// A composition's caret as SDL counts it (characters; never negative).
std::size_t caretOf(Sint32 start) { return static_cast<std::size_t>(std::max<Sint32>(0, start)); }

// A key event as the application hears it.
ui::Key keyOf(const SDL_Event& event) {
    using Name = ui::Key::Name;
    const SDL_Keysym& sym = event.key.keysym;
    ui::Key key;
    key.pressed = event.type == SDL_KEYDOWN;
    key.shift = (sym.mod & KMOD_SHIFT) != 0;
    key.capsLock = (sym.mod & KMOD_CAPS) != 0;
    key.control = (sym.mod & KMOD_CTRL) != 0;
    // A key's third level (AltGr) counts as Alt: its character is not known.
    key.alt = (sym.mod & (KMOD_ALT | KMOD_MODE)) != 0;
    key.super = (sym.mod & KMOD_GUI) != 0;
    switch (sym.sym) {
    case SDLK_BACKSPACE: key.name = Name::Backspace; return key;
    case SDLK_RETURN: case SDLK_KP_ENTER: key.name = Name::Return; return key;
    case SDLK_ESCAPE: key.name = Name::Escape; return key;
    case SDLK_TAB: key.name = Name::Tab; return key;
    case SDLK_DELETE: key.name = Name::Delete; return key;
    case SDLK_LEFT: key.name = Name::Left; return key;
    case SDLK_RIGHT: key.name = Name::Right; return key;
    case SDLK_UP: key.name = Name::Up; return key;
    case SDLK_DOWN: key.name = Name::Down; return key;
    case SDLK_HOME: key.name = Name::Home; return key;
    case SDLK_END: key.name = Name::End; return key;
    case SDLK_PAGEUP: key.name = Name::PageUp; return key;
    case SDLK_PAGEDOWN: key.name = Name::PageDown; return key;
    case SDLK_LSHIFT: case SDLK_RSHIFT: key.name = Name::Shift; return key;
    case SDLK_LCTRL: case SDLK_RCTRL: key.name = Name::Control; return key;
    case SDLK_LALT: case SDLK_RALT: case SDLK_MODE: key.name = Name::Alt; return key;
    case SDLK_LGUI: case SDLK_RGUI: key.name = Name::Super; return key;
    case SDLK_CAPSLOCK: key.name = Name::CapsLock; return key;
    default: break;
    }
    char32_t character = keypadCharacter(sym.sym, (sym.mod & KMOD_NUM) != 0);
    if (!character && !(sym.sym & SDLK_SCANCODE_MASK) && sym.sym >= 0x20) character = static_cast<char32_t>(sym.sym);
    if (character) {
        key.name = Name::Character;
        key.character = character;
    }
    return key;
}

// While it lives, SDL's own input method clients find nothing to speak to, so that the window's
// keys reach it as the X server sends them: SDL's ibus client finds no daemon (SDL reads
// IBUS_ADDRESS as the name of the daemon's address file), so the window's own input context is
// the only one this process focuses (two would take the engine from each other); and Xlib's input
// method finds no server (XMODIFIERS names one that is not there), so it takes no key to compose
// with before the window sees it (a dead key).
class SdlInputMethodsWithheld {
public:
    SdlInputMethodsWithheld() {
        for (auto& v : variables_) {
            if (const char* value = std::getenv(v.name)) v.saved = value;
            ::setenv(v.name, v.withheld, 1);
        }
    }
    ~SdlInputMethodsWithheld() {
        for (const auto& v : variables_) {
            if (v.saved) ::setenv(v.name, v.saved->c_str(), 1);
            else ::unsetenv(v.name);
        }
    }
    SdlInputMethodsWithheld(const SdlInputMethodsWithheld&) = delete;
    SdlInputMethodsWithheld& operator=(const SdlInputMethodsWithheld&) = delete;

private:
    struct Variable {
        const char* name;
        const char* withheld;
        std::optional<std::string> saved;
    };
    Variable variables_[2] = {{"IBUS_ADDRESS", "/nonexistent/tessaro-window-speaks-to-ibus-itself", std::nullopt},
                              {"XMODIFIERS", "@im=tessaro-window-reads-its-own-keys", std::nullopt}};
};

// How long the window sleeps at most while SDL's own text input is on (fcitx, or a display other
// than X): SDL hears its input method's messages only as it takes its events, and the input
// method may commit without a key (a candidate clicked in its own window).
constexpr Duration kTextInputListens = std::chrono::milliseconds(50);

// A sleep of `wait` as ppoll() takes it: none for one without end.
const timespec* timeoutOf(Duration wait, timespec& out) {
    if (wait == Duration::max()) return nullptr;
    const auto ns = std::max<Duration>(wait, Duration::zero()).count();
    out.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
    out.tv_nsec = static_cast<long>(ns % 1'000'000'000);
    return &out;
}

// Whether the desktop asks for fcitx rather than ibus (as SDL itself reads it).
bool desktopUsesFcitx() {
    const char* module = std::getenv("SDL_IM_MODULE");
    if (module && *module) return std::string_view(module) == "fcitx";
    const char* modifiers = std::getenv("XMODIFIERS");
    return modifiers && std::string_view(modifiers).find("@im=fcitx") != std::string_view::npos;
}

}  // namespace

// SDL's text input as the application's input method (see the class comment of SdlHost).
class SdlHost::SdlInputMethod final : public ui::InputMethod {
public:
    explicit SdlInputMethod(const modules::SdlLibrary& sdl) : sdl_(sdl) {}

    void setActive(bool active) override {
        active_ = active;
        placed_.reset();
        // Stopping also resets the input method, which drops what it was composing.
        if (!active) sdl_.SDL_StopTextInput();
        else if (!sdl_.SDL_IsTextInputActive()) sdl_.SDL_StartTextInput();
    }
    void reset() override {
        // SDL has no call that resets the input method on its own (SDL_ClearComposition does
        // nothing under X11): stopping text input resets it, and drops the editing events of the
        // composition still on their way.
        if (!active_) return;
        sdl_.SDL_StopTextInput();
        sdl_.SDL_StartTextInput();
    }
    bool active() const { return active_; }
    // The input method shows its candidates under `rect` (window coordinates): told only when it
    // moved.
    void place(const SDL_Rect& rect) {
        if (placed_ && placed_->x == rect.x && placed_->y == rect.y && placed_->w == rect.w && placed_->h == rect.h)
            return;
        placed_ = rect;
        sdl_.SDL_SetTextInputRect(&rect);
    }

private:
    const modules::SdlLibrary& sdl_;
    bool active_ = false;
    std::optional<SDL_Rect> placed_;
};

struct SdlHost::Held {
    // A key of the X events, or one of SDL's events (a touch, the wheel).
    struct Input {
        std::optional<ui::Key> key;
        SDL_Event event{};
    };
    std::deque<Input> inputs;
};

SdlHost::SdlHost() : SdlHost(Options{}) {}

SdlHost::SdlHost(Options options) : options_(std::move(options)), held_(std::make_unique<Held>()) {
    if (options_.zoom <= 0) options_.zoom = 1;
}

SdlHost::~SdlHost() {
    if (wakingLoop_) wakingLoop_->setWaker({});
    if (wakeFd_ >= 0) ::close(wakeFd_);
    if (!sdl_) return;
    if (clipboard_) ui::Pasteboard::general().setStore(nullptr);
    if (auto* app = ui::Application::sharedIfAny()) {
        if (inputMethod_ || ibus_) app->setInputMethod(nullptr);
        if (composer_) app->setKeyComposer(nullptr);
    }
    ibus_.reset();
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
    // An input method's candidates show in its own window (the composition shows in the input,
    // from SDL's editing events), and a long composition comes whole rather than cut in pieces.
    sdl_->SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    // The desktop's screen saver and its power saving go on while the window shows, as with any
    // desktop program's window (SDL's default, for games, holds them off).
    sdl_->SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    sdl_->SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    // Without a display server SDL falls back to drivers that show nothing to anybody (the
    // console's frame buffer, an off-screen surface): refuse unless one was asked for by name.
    const auto isSet = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY") && !isSet("SDL_VIDEODRIVER")) {
        return Error(ErrorCode::Unsupported, "no display found (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    }
    // On an X display the window reads its keys from its X events and speaks to ibus itself (the
    // desktop's default input method); SDL's keys and text input stand in for fcitx.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const bool x11 = isSet("DISPLAY") && (!driver || !*driver || std::string_view(driver) == "x11");
    if (x11 && !desktopUsesFcitx()) {
        if (auto keyboard = XKeyboard::load()) xKeyboard_ = *keyboard;
        else logLine("ui", "keyboard: " + keyboard.error().message + "; SDL's keys and text input stand in");
    }
    {
        std::optional<SdlInputMethodsWithheld> withheld;
        if (xKeyboard_) withheld.emplace();
        if (sdl_->SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            return Error(ErrorCode::Unsupported, std::string("no display: ") + sdl_->SDL_GetError());
        }
    }
    // A display named but not reached (gone, or this user not let in) makes SDL fall back the same
    // way: the window would show nowhere while the client ran on.
    if (!isSet("SDL_VIDEODRIVER")) {
        const char* chosen = sdl_->SDL_GetCurrentVideoDriver();
        const std::string_view name = chosen ? chosen : "";
        if (name != "x11" && name != "wayland") {
            sdl_->SDL_QuitSubSystem(SDL_INIT_VIDEO);
            const char* display = std::getenv(isSet("DISPLAY") ? "DISPLAY" : "WAYLAND_DISPLAY");
            return Error(ErrorCode::Unsupported, std::string("the display \"") + (display ? display : "") +
                                                     "\" cannot be reached");
        }
    }
    sdlStarted_ = true;
    if (const char* chosen = sdl_->SDL_GetCurrentVideoDriver(); xKeyboard_ && std::string_view(chosen ? chosen : "") != "x11")
        xKeyboard_.reset();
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
    // SDL starts text input with the window; it runs only while an input that composes has the
    // keyboard, as the application says from now on, or never where the window reads its keys
    // from the X events: every key's character is then typed from its X event.
    ui::Application& app = ui::Application::shared();
    if (xKeyboard_) {
        sdl_->SDL_StopTextInput();
        sdl_->SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
        if (auto composer = ComposeSequences::load(xKeyboard_->xkbcommon())) {
            composer_ = *composer;
            app.setKeyComposer(composer_);
        } else {
            logLine("ui", "keyboard: " + composer.error().message + "; dead keys type nothing");
        }
        auto keyOfSymbol = [keyboard = xKeyboard_](std::uint32_t keysym, std::uint32_t keycode, std::uint32_t state,
                                                   bool pressed) { return keyboard->keyOf(keysym, keycode, state, pressed); };
        if (auto ibus = IbusInputMethod::make(keyOfSymbol, inputMethodDaemon_)) {
            ibus_ = *ibus;
            if (composer_) ibus_->setComposeSequences(composer_);
            app.setInputMethod(ibus_);
            ibus_->setFocused(sdl_->SDL_GetKeyboardFocus() == window_);
        } else {
            logLine("ui", "input method: " + ibus.error().message + "; keys are typed as the keyboard's layout has them");
        }
    } else {
        inputMethod_ = std::make_shared<SdlInputMethod>(*sdl_);
        app.setInputMethod(inputMethod_);
    }
    clipboard_ = true;
    ui::Pasteboard::general().setStore(std::make_shared<ClipboardStore>(*sdl_));
    // The window sleeps on its display's connection where it has one (X), else in SDL's own wait;
    // the main loop's posts, timers and quit wake it from any thread.
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) return Error(ErrorCode::Unsupported, "the window cannot wait for its events (no eventfd)");
    displayFd_ = xDisplayDescriptor(*sdl_, window_);
    if (displayFd_ < 0) wakeEvent_ = sdl_->SDL_RegisterEvents(1);
    wakingLoop_ = &RunLoop::main();
    wakingLoop_->setWaker([this] { wake(); });
    return {};
}

void SdlHost::run() {
    while (turn()) {
    }
}

bool SdlHost::turn(Duration maxWait) {
    if (closed_ || !sdl_) return false;
    RunLoop& loop = RunLoop::main();
    if (loop.quitRequested()) return false;
    // The input method's messages that came meanwhile are taken as the sleep ends: they answer
    // keys pressed before the window's events below.
    sleep(maxWait);
    if (ibus_) ibus_->pump();
    handleHeld();
    SDL_Event event;
    while (!closed_ && sdl_->SDL_PollEvent(&event)) take(event);
    if (closed_) return false;
    loop.runUntilIdle();
    if (loop.quitRequested()) return false;
    // A key given up on lets what waited behind it go.
    handleHeld();
    if (closed_) return false;
    if (exposed_ || renderer_.needsRender()) present();
    return !closed_;
}

void SdlHost::sleep(Duration maxWait) {
    RunLoop& loop = RunLoop::main();
    // What the display sent that Xlib has read moves to SDL's queue, and what the window asked
    // of the display goes out: from here on whatever comes wakes the sleep.
    sdl_->SDL_PumpEvents();
    Duration wait = maxWait;
    // (SDL marks the end of what one of its turns took with an event of its own.)
    const bool pending = sdl_->SDL_HasEvents(SDL_FIRSTEVENT, SDL_POLLSENTINEL - 1) ||
                         sdl_->SDL_HasEvents(SDL_POLLSENTINEL + 1, SDL_LASTEVENT);
    if (pending || exposed_ || renderer_.needsRender()) wait = Duration::zero();
    // On a virtual clock (tests) nothing falls due by itself.
    if (!loop.clock().isVirtual()) {
        TimePoint due;
        if (loop.nextDue(due)) wait = std::min(wait, due - loop.now());
        if (const auto stale = renderer_.staleIn()) wait = std::min(wait, *stale);
    }
    if (inputMethod_ && inputMethod_->active()) wait = std::min(wait, kTextInputListens);
    wait = std::max(wait, Duration::zero());
    if (displayFd_ < 0) return sleepInSdl(wait);
    std::vector<pollfd> fds{{wakeFd_, POLLIN, 0}, {displayFd_, POLLIN, 0}};
    if (const int asked = EndOnSignals::descriptor(); asked >= 0) fds.push_back({asked, POLLIN, 0});
    if (ibus_) ibus_->beforeSleep(fds, wait);
    timespec timeout{};
    ::ppoll(fds.data(), fds.size(), timeoutOf(wait, timeout), nullptr);
    std::uint64_t wakes = 0;
    [[maybe_unused]] const ssize_t read = ::read(wakeFd_, &wakes, sizeof wakes);
    if (ibus_) ibus_->afterSleep(fds);
}

void SdlHost::sleepInSdl(Duration wait) {
    waiting_ = true;
    // A post or a timer since the last turn (whose wake() wrote before it saw the window wait):
    // no sleep.
    std::uint64_t wakes = 0;
    if (::read(wakeFd_, &wakes, sizeof wakes) == sizeof wakes) wait = Duration::zero();
    // A signal to end the program may come to another thread, which SDL's wait does not hear:
    // the window looks once a second while one would end it.
    if (EndOnSignals::descriptor() >= 0) wait = std::min<Duration>(wait, std::chrono::seconds(1));
    int ms = -1;
    if (wait != Duration::max()) {
        const auto whole = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
        ms = static_cast<int>(std::min<decltype(whole)>(whole, std::numeric_limits<int>::max()));
    }
    sdl_->SDL_WaitEventTimeout(nullptr, ms);
    waiting_ = false;
    [[maybe_unused]] const ssize_t read = ::read(wakeFd_, &wakes, sizeof wakes);
}

void SdlHost::wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
    if (displayFd_ < 0 && waiting_.load()) {
        SDL_Event event{};
        event.type = wakeEvent_;
        sdl_->SDL_PushEvent(&event);
    }
}

void SdlHost::take(const SDL_Event& event) {
    Held::Input input;
    switch (event.type) {
    case SDL_SYSWMEVENT: {
        // The X events bring the keys (SDL's own key events of them are left aside below).
        if (!xKeyboard_ || !event.syswm.msg) return;
        input.key = xKeyboard_->keyOf(*event.syswm.msg);
        if (!input.key) return;
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (xKeyboard_) return;
        [[fallthrough]];
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
        input.event = event;
        break;
    default:
        // The window's own events (drawing, focus, closing) never wait.
        handle(event);
        return;
    }
    // What the person does waits behind a key the input method has not answered, in order.
    if ((ibus_ && ibus_->busy()) || !held_->inputs.empty()) {
        held_->inputs.push_back(std::move(input));
        handleHeld();
        return;
    }
    if (input.key) key(*input.key);
    else handle(input.event);
}

std::size_t SdlHost::heldInputs() const { return held_->inputs.size(); }

void SdlHost::handleHeld() {
    while (!held_->inputs.empty() && !(ibus_ && ibus_->busy()) && !closed_) {
        Held::Input input = std::move(held_->inputs.front());
        held_->inputs.pop_front();
        if (input.key) key(*input.key);
        else handle(input.event);
    }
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
    // The input method shows its candidates under the caret of the input being typed into (its
    // composition's caret while it composes), and follows it as it moves.
    ui::Application& app = ui::Application::shared();
    auto* input = dynamic_cast<ui::View*>(app.firstResponder());
    auto* textInput = dynamic_cast<ui::TextInput*>(input);
    const bool active = ibus_ ? ibus_->active() : inputMethod_ && inputMethod_->active();
    if (!active || !textInput || !input->window()) return;
    int w = 0, h = 0;
    sdl_->SDL_GetWindowSize(window_, &w, &h);
    const ui::Rect bounds = ui::Screen::main().bounds();
    if (w <= 0 || bounds.width() <= 0) return;
    ui::Rect caret = input->convertRectToView(textInput->caretRect(), nullptr);
    caret.origin.x += input->window()->frame().x();
    caret.origin.y += input->window()->frame().y();
    const double k = w / bounds.width();
    const SDL_Rect rect{static_cast<int>(std::lround(caret.x() * k)), static_cast<int>(std::lround(caret.y() * k)),
                        std::max(1, static_cast<int>(std::lround(caret.width() * k))),
                        static_cast<int>(std::lround(caret.height() * k))};
    if (!ibus_) return inputMethod_->place(rect);
    // The desktop's coordinates for the input method's own window.
    int left = 0, top = 0;
    sdl_->SDL_GetWindowPosition(window_, &left, &top);
    ibus_->place(left + rect.x, top + rect.y, rect.w, rect.h);
}

void SdlHost::key(const SDL_Event& event) {
    ui::Application& app = ui::Application::shared();
    const ui::Key key = keyOf(event);
    if (key.pressed && key.control && event.key.keysym.sym == SDLK_v) {
        app.paste();
        return;
    }
    // SDL's text input, while it runs, brings what character keys type as text events, and
    // keeps to itself the keys its input method takes: only the others are the key events'.
    if (!key.pressed || (key.name == ui::Key::Name::Character && sdl_->SDL_IsTextInputActive())) return;
    app.pressKey(key);
}

void SdlHost::key(const ui::Key& key) {
    ui::Application& app = ui::Application::shared();
    // Ctrl+V pastes (v's key symbol is its character).
    if (key.pressed && key.control && (key.keysym == U'v' || key.keysym == U'V')) {
        app.paste();
        return;
    }
    app.pressKey(key);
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
            } else if (ibus_ && (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                                 event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)) {
                ibus_->setFocused(event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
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
        case SDL_TEXTEDITING:
            // The input method's composition as it stands (empty: none), the caret counted in
            // characters.
            app.setMarkedText(event.edit.text, ui::utf16UnitsOfCharacters(event.edit.text, caretOf(event.edit.start)));
            break;
        case SDL_TEXTEDITING_EXT: {
            // A composition too long for the event: SDL hands it over, to be freed here.
            const char* text = event.editExt.text ? event.editExt.text : "";
            app.setMarkedText(text, ui::utf16UnitsOfCharacters(text, caretOf(event.editExt.start)));
            sdl_->SDL_free(event.editExt.text);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            key(event);
            break;
        default:
            break;
    }
}

}  // namespace platform::render
