// Compiled on its own, outside the unity batches: Xlib's headers (through SDL's window messages
// and the module's table) define short macros that other files' names would meet.
#include "platform/render/XKeyboard.h"

#include "platform/foundation/Log.h"
#include "platform/modules/SdlLibrary.h"
#include "platform/modules/X11Library.h"
#include "platform/modules/XkbcommonLibrary.h"
#include "platform/ui/Utf16.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <array>
#include <cstdlib>
#include <utility>

namespace platform::render {

namespace {

using Name = ui::Key::Name;

// The keys this system has a name for, by key symbol (the number pad's own with Num Lock off
// count as the keys they stand for).
std::optional<Name> nameOf(std::uint32_t keysym) {
    switch (keysym) {
    case XKB_KEY_BackSpace: return Name::Backspace;
    case XKB_KEY_Return: case XKB_KEY_KP_Enter: case XKB_KEY_ISO_Enter: return Name::Return;
    case XKB_KEY_Escape: return Name::Escape;
    case XKB_KEY_Tab: case XKB_KEY_ISO_Left_Tab: case XKB_KEY_KP_Tab: return Name::Tab;
    case XKB_KEY_Delete: case XKB_KEY_KP_Delete: return Name::Delete;
    case XKB_KEY_Left: case XKB_KEY_KP_Left: return Name::Left;
    case XKB_KEY_Right: case XKB_KEY_KP_Right: return Name::Right;
    case XKB_KEY_Up: case XKB_KEY_KP_Up: return Name::Up;
    case XKB_KEY_Down: case XKB_KEY_KP_Down: return Name::Down;
    case XKB_KEY_Home: case XKB_KEY_KP_Home: return Name::Home;
    case XKB_KEY_End: case XKB_KEY_KP_End: return Name::End;
    case XKB_KEY_Prior: case XKB_KEY_KP_Prior: return Name::PageUp;
    case XKB_KEY_Next: case XKB_KEY_KP_Next: return Name::PageDown;
    case XKB_KEY_Shift_L: case XKB_KEY_Shift_R: return Name::Shift;
    case XKB_KEY_Control_L: case XKB_KEY_Control_R: return Name::Control;
    case XKB_KEY_Alt_L: case XKB_KEY_Alt_R: case XKB_KEY_Meta_L: case XKB_KEY_Meta_R: return Name::Alt;
    case XKB_KEY_Super_L: case XKB_KEY_Super_R: return Name::Super;
    case XKB_KEY_Caps_Lock: return Name::CapsLock;
    default: return std::nullopt;
    }
}

// A dead key types nothing itself: it begins a compose sequence.
bool isDeadKey(std::uint32_t keysym) {
    return (keysym >= XKB_KEY_dead_grave && keysym <= 0xfe6f) || (keysym >= 0xfe80 && keysym <= 0xfe93);
}

// What a key symbol types, as UTF-8: empty for one that types no printable character (a
// function key, a control character).
std::string textOf(const modules::XkbcommonLibrary& xkb, std::uint32_t keysym) {
    std::array<char, 16> buffer{};
    const int length = xkb.xkb_keysym_to_utf8(keysym, buffer.data(), buffer.size());
    if (length <= 1) return {};
    std::string text(buffer.data());
    std::size_t at = 0;
    const char32_t first = ui::nextCodePoint(text, at);
    if (first < 0x20 || first == 0x7F || (first >= 0x80 && first < 0xA0)) return {};
    return text;
}

// The compose table of `locale`, quietly: nothing when it has none.
xkb_compose_table* tableOf(const modules::XkbcommonLibrary& xkb, xkb_context* context, const std::string& locale) {
    return xkb.xkb_compose_table_new_from_locale(context, locale.c_str(), XKB_COMPOSE_COMPILE_NO_FLAGS);
}

// The person's locale for character handling, as the C library reads it from the environment.
std::string environmentLocale() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return "C";
}

}  // namespace

Result<std::shared_ptr<XKeyboard>> XKeyboard::load() {
    auto x11 = modules::x11Library();
    if (!x11) return x11.error();
    auto xkb = modules::xkbcommonLibrary();
    if (!xkb) return xkb.error();
    return std::make_shared<XKeyboard>(**x11, **xkb);
}

std::optional<ui::Key> XKeyboard::keyOf(const SDL_SysWMmsg& message) const {
    if (message.subsystem != SDL_SYSWM_X11) return std::nullopt;
    const XEvent& event = message.msg.x11.event;
    if (event.type != KeyPress && event.type != KeyRelease) return std::nullopt;
    const XKeyEvent& xkey = event.xkey;
    // The symbol at the level the state chooses, in the state's group; Caps Lock, where the key's
    // type does not use it for a level, gives the capital.
    unsigned int consumed = 0;
    KeySym keysym = NoSymbol;
    if (!x11_.XkbLookupKeySym(xkey.display, static_cast<KeyCode>(xkey.keycode), xkey.state, &consumed, &keysym))
        keysym = NoSymbol;
    if ((xkey.state & LockMask) && !(consumed & LockMask)) {
        KeySym lower = keysym, upper = keysym;
        x11_.XConvertCase(keysym, &lower, &upper);
        keysym = upper;
    }
    ui::Key key = keyOf(static_cast<std::uint32_t>(keysym), xkey.keycode, xkey.state, event.type == KeyPress);
    if (key.name == Name::Character) {
        // The character on the key's first level, in the same group.
        const KeySym plain = x11_.XkbKeycodeToKeysym(xkey.display, static_cast<KeyCode>(xkey.keycode),
                                                     static_cast<int>(XkbGroupForCoreState(xkey.state)), 0);
        const std::string text = textOf(xkb_, static_cast<std::uint32_t>(plain));
        std::size_t at = 0;
        key.character = text.empty() ? 0 : ui::nextCodePoint(text, at);
    }
    return key;
}

ui::Key XKeyboard::keyOf(std::uint32_t keysym, std::uint32_t keycode, std::uint32_t state, bool pressed) const {
    ui::Key key;
    key.pressed = pressed;
    key.keysym = keysym;
    key.keycode = keycode;
    key.state = state;
    key.shift = (state & ShiftMask) != 0;
    key.capsLock = (state & LockMask) != 0;
    key.control = (state & ControlMask) != 0;
    // Alt is the first modifier; the third level's key (AltGr) is a modifier of its own.
    key.alt = (state & Mod1Mask) != 0;
    key.super = (state & Mod4Mask) != 0;
    if (auto name = nameOf(keysym)) {
        key.name = *name;
        return key;
    }
    if (isDeadKey(keysym)) {
        key.name = Name::Character;
        key.layoutText = std::string();
        return key;
    }
    std::string text = textOf(xkb_, keysym);
    if (text.empty()) return key;
    key.name = Name::Character;
    std::size_t at = 0;
    key.character = ui::nextCodePoint(text, at);
    key.layoutText = std::move(text);
    return key;
}

int xDisplayDescriptor(const modules::SdlLibrary& sdl, SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !sdl.SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return -1;
    auto x11 = modules::x11Library();
    if (!x11) return -1;
    return (*x11)->XConnectionNumber(info.info.x11.display);
}

// Compose sequences -------------------------------------------------------------------------

Result<std::shared_ptr<ComposeSequences>> ComposeSequences::load(const modules::XkbcommonLibrary& xkb) {
    xkb_context* context = xkb.xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context) return Error(ErrorCode::Unsupported, "xkbcommon made no context");
    // A locale without a table of its own is said once, here, not by xkbcommon on the console.
    xkb.xkb_context_set_log_level(context, XKB_LOG_LEVEL_CRITICAL);
    std::string locale = environmentLocale();
    xkb_compose_table* table = tableOf(xkb, context, locale);
    if (!table && locale != "C") {
        logLine("ui", "keyboard: no compose table for the locale \"" + locale + "\"; the C locale's is used");
        locale = "C";
        table = tableOf(xkb, context, locale);
    }
    if (!table) {
        xkb.xkb_context_unref(context);
        return Error(ErrorCode::Unsupported, "no compose table for the locale \"" + locale + "\"");
    }
    xkb_compose_state* state = xkb.xkb_compose_state_new(table, XKB_COMPOSE_STATE_NO_FLAGS);
    xkb_compose_state* scratch = state ? xkb.xkb_compose_state_new(table, XKB_COMPOSE_STATE_NO_FLAGS) : nullptr;
    if (!scratch) {
        if (state) xkb.xkb_compose_state_unref(state);
        xkb.xkb_compose_table_unref(table);
        xkb.xkb_context_unref(context);
        return Error(ErrorCode::Unsupported, "xkbcommon made no compose state");
    }
    return std::shared_ptr<ComposeSequences>(
        new ComposeSequences(xkb, context, table, state, scratch, std::move(locale)));
}

ComposeSequences::ComposeSequences(const modules::XkbcommonLibrary& xkb, xkb_context* context, xkb_compose_table* table,
                                   xkb_compose_state* state, xkb_compose_state* scratch, std::string locale)
    : xkb_(xkb), context_(context), table_(table), state_(state), scratch_(scratch), locale_(std::move(locale)) {}

ComposeSequences::~ComposeSequences() {
    xkb_.xkb_compose_state_unref(scratch_);
    xkb_.xkb_compose_state_unref(state_);
    xkb_.xkb_compose_table_unref(table_);
    xkb_.xkb_context_unref(context_);
}

bool ComposeSequences::compose(ui::Key& key, std::string& before) {
    if (!key.keysym || !key.pressed) return true;
    // A modifier pressed on the way (Shift for a capital) leaves the sequence as it is.
    if (xkb_.xkb_compose_state_feed(state_, key.keysym) == XKB_COMPOSE_FEED_IGNORED) return true;
    if (xkb_.xkb_compose_state_get_status(state_) != XKB_COMPOSE_CANCELLED) return feed(key);
    // The key leads the sequence nowhere: its dead keys type their own characters, and Backspace
    // takes the sequence back; any other key then acts as itself (it may begin a sequence).
    const std::vector<std::uint32_t> sequence = std::move(sequence_);
    sequence_.clear();
    xkb_.xkb_compose_state_reset(state_);
    if (key.name == ui::Key::Name::Backspace) return false;
    for (const std::uint32_t keysym : sequence)
        if (isDeadKey(keysym)) before += spacing(keysym);
    xkb_.xkb_compose_state_feed(state_, key.keysym);
    return feed(key);
}

bool ComposeSequences::feed(ui::Key& key) {
    switch (xkb_.xkb_compose_state_get_status(state_)) {
    case XKB_COMPOSE_COMPOSING:
        sequence_.push_back(key.keysym);
        return false;
    case XKB_COMPOSE_COMPOSED: {
        std::array<char, 64> buffer{};
        xkb_.xkb_compose_state_get_utf8(state_, buffer.data(), buffer.size());
        xkb_.xkb_compose_state_reset(state_);
        sequence_.clear();
        std::string text(buffer.data());
        if (text.empty()) return false;
        key.name = ui::Key::Name::Character;
        std::size_t at = 0;
        key.character = ui::nextCodePoint(text, at);
        key.layoutText = std::move(text);
        return true;
    }
    case XKB_COMPOSE_CANCELLED:
        // A key that cannot begin a sequence of its own: it acts as itself.
        xkb_.xkb_compose_state_reset(state_);
        sequence_.clear();
        return true;
    case XKB_COMPOSE_NOTHING:
        break;
    }
    sequence_.clear();
    return true;
}

void ComposeSequences::keyTaken(const ui::Key& key) {
    if (sequence_.empty() || !key.keysym || !key.pressed) return;
    // A modifier pressed on the way (Shift for a capital) leaves the sequence as it is.
    xkb_.xkb_compose_state_reset(scratch_);
    if (xkb_.xkb_compose_state_feed(scratch_, key.keysym) == XKB_COMPOSE_FEED_IGNORED) return;
    reset();
}

std::string ComposeSequences::spacing(std::uint32_t keysym) {
    xkb_.xkb_compose_state_reset(scratch_);
    xkb_.xkb_compose_state_feed(scratch_, keysym);
    xkb_.xkb_compose_state_feed(scratch_, XKB_KEY_space);
    if (xkb_.xkb_compose_state_get_status(scratch_) != XKB_COMPOSE_COMPOSED) return {};
    std::array<char, 64> buffer{};
    xkb_.xkb_compose_state_get_utf8(scratch_, buffer.data(), buffer.size());
    return buffer.data();
}

void ComposeSequences::reset() {
    xkb_.xkb_compose_state_reset(state_);
    sequence_.clear();
}

}  // namespace platform::render
