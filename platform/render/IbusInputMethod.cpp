#include "platform/render/IbusInputMethod.h"

#include "platform/ui/Application.h"
#include "platform/ui/Utf16.h"

#include "platform/modules/IbusLibrary.h"

#include <utility>

namespace platform::render {

struct IbusInputMethod::Handles {
    IBusBus* bus = nullptr;
    IBusInputContext* context = nullptr;
};

namespace {

// The framework's name for a key (an X key symbol), 0 for one it has no use for.
guint keyvalOf(const modules::IbusLibrary& lib, const ui::Key& key) {
    using Name = ui::Key::Name;
    switch (key.name) {
    case Name::Character: {
        // The character the key types with the modifiers held ('A' for Shift and a, '!' for
        // Shift and 1), as the desktop names the key to an input method.
        const std::string typed = ui::keyText(key.character, key.shift, key.capsLock);
        std::size_t pos = 0;
        return typed.empty() ? 0 : lib.ibus_unicode_to_keyval(ui::nextCodePoint(typed, pos));
    }
    case Name::Backspace: return IBUS_KEY_BackSpace;
    case Name::Return: return IBUS_KEY_Return;
    case Name::Escape: return IBUS_KEY_Escape;
    case Name::Tab: return IBUS_KEY_Tab;
    case Name::Delete: return IBUS_KEY_Delete;
    case Name::Left: return IBUS_KEY_Left;
    case Name::Right: return IBUS_KEY_Right;
    case Name::Up: return IBUS_KEY_Up;
    case Name::Down: return IBUS_KEY_Down;
    case Name::Home: return IBUS_KEY_Home;
    case Name::End: return IBUS_KEY_End;
    case Name::PageUp: return IBUS_KEY_Page_Up;
    case Name::PageDown: return IBUS_KEY_Page_Down;
    case Name::Shift: return IBUS_KEY_Shift_L;
    case Name::Control: return IBUS_KEY_Control_L;
    case Name::Alt: return IBUS_KEY_Alt_L;
    case Name::Super: return IBUS_KEY_Super_L;
    case Name::CapsLock: return IBUS_KEY_Caps_Lock;
    case Name::Other: return 0;
    }
    return 0;
}

// The modifiers held as the desktop reports them with a key: a modifier's own press does not
// hold it yet, and its release still does.
guint stateOf(const ui::Key& key) {
    using Name = ui::Key::Name;
    bool shift = key.shift, control = key.control, alt = key.alt, super = key.super;
    if (key.name == Name::Shift) shift = !key.pressed;
    if (key.name == Name::Control) control = !key.pressed;
    if (key.name == Name::Alt) alt = !key.pressed;
    if (key.name == Name::Super) super = !key.pressed;
    guint state = 0;
    if (shift) state |= IBUS_SHIFT_MASK;
    if (key.capsLock) state |= IBUS_LOCK_MASK;
    if (control) state |= IBUS_CONTROL_MASK;
    if (alt) state |= IBUS_MOD1_MASK;
    if (super) state |= IBUS_SUPER_MASK | IBUS_MOD4_MASK;
    if (!key.pressed) state |= IBUS_RELEASE_MASK;
    return state;
}

IbusInputMethod* self(gpointer data) { return static_cast<IbusInputMethod*>(data); }
std::string textOf(gpointer data, IBusText* text) {
    const gchar* s = text ? self(data)->library().ibus_text_get_text(text) : nullptr;
    return s ? std::string(s) : std::string();
}

// The context's signals.
void onCommit(IBusInputContext*, IBusText* text, gpointer data) { self(data)->committed(textOf(data, text)); }
void onComposition(IBusInputContext*, IBusText* text, guint caret, gboolean visible, gpointer data) {
    self(data)->composed(textOf(data, text), caret, visible != FALSE);
}
void onShow(IBusInputContext*, gpointer data) { self(data)->showComposition(true); }
void onHide(IBusInputContext*, gpointer data) { self(data)->showComposition(false); }
void onForward(IBusInputContext*, guint keyval, guint, guint state, gpointer data) { self(data)->forwarded(keyval, state); }

}  // namespace

Result<std::shared_ptr<IbusInputMethod>> IbusInputMethod::connect() {
    auto library = modules::ibusLibrary();
    if (!library) return library.error();
    const modules::IbusLibrary& lib = **library;
    lib.ibus_init();
    auto handles = std::make_unique<Handles>();
    handles->bus = lib.ibus_bus_new();
    if (!handles->bus || !lib.ibus_bus_is_connected(handles->bus)) {
        if (handles->bus) lib.g_object_unref(handles->bus);
        return Error(ErrorCode::Unsupported, "no input method daemon (ibus) for this display");
    }
    handles->context = lib.ibus_bus_create_input_context(handles->bus, "tessaro");
    if (!handles->context) {
        lib.g_object_unref(handles->bus);
        return Error(ErrorCode::Unsupported, "the input method daemon (ibus) made no input context");
    }
    // The composition shows in the input; the candidates in the framework's window.
    lib.ibus_input_context_set_capabilities(handles->context, IBUS_CAP_PREEDIT_TEXT | IBUS_CAP_FOCUS);
    std::shared_ptr<IbusInputMethod> im(new IbusInputMethod(lib, std::move(handles)));
    IBusInputContext* context = im->handles_->context;
    void* data = im.get();
    lib.g_signal_connect_data(context, "commit-text", G_CALLBACK(onCommit), data, nullptr, GConnectFlags(0));
    lib.g_signal_connect_data(context, "update-preedit-text", G_CALLBACK(onComposition), data, nullptr, GConnectFlags(0));
    lib.g_signal_connect_data(context, "show-preedit-text", G_CALLBACK(onShow), data, nullptr, GConnectFlags(0));
    lib.g_signal_connect_data(context, "hide-preedit-text", G_CALLBACK(onHide), data, nullptr, GConnectFlags(0));
    lib.g_signal_connect_data(context, "forward-key-event", G_CALLBACK(onForward), data, nullptr, GConnectFlags(0));
    return im;
}

IbusInputMethod::IbusInputMethod(const modules::IbusLibrary& lib, std::unique_ptr<Handles> handles)
    : lib_(lib), handles_(std::move(handles)) {}

IbusInputMethod::~IbusInputMethod() {
    IBusInputContext* context = handles_->context;
    lib_.g_signal_handlers_disconnect_matched(context, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    if (focused_) lib_.ibus_input_context_focus_out(context);
    // The context's parent instance, without the checked cast: the library's type functions are
    // reached only through the module.
    lib_.ibus_proxy_destroy(&context->parent);
    lib_.g_object_unref(context);
    lib_.g_object_unref(handles_->bus);
}

void IbusInputMethod::setActive(bool active) {
    if (active == active_) return;
    // Turned off, it drops what it was composing (the application has ended it in the input).
    if (!active) reset();
    active_ = active;
}

void IbusInputMethod::reset() {
    composition_.clear();
    compositionCaret_ = 0;
    lib_.ibus_input_context_reset(handles_->context);
}

bool IbusInputMethod::processKey(const ui::Key& key) {
    if (!active_) return false;
    const guint keyval = keyvalOf(lib_, key);
    if (!keyval) return false;
    const bool taken = lib_.ibus_input_context_process_key_event(handles_->context, keyval, 0, stateOf(key)) != FALSE;
    // The engine's commits and compositions come before its answer on the same connection:
    // they are handed over now, ahead of the key it passes on.
    pump();
    return taken;
}

void IbusInputMethod::setFocused(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    if (focused) {
        lib_.ibus_input_context_focus_in(handles_->context);
        // The engine places its candidates again for this focus.
        placed_ = false;
    } else {
        lib_.ibus_input_context_focus_out(handles_->context);
    }
}

void IbusInputMethod::place(int x, int y, int width, int height) {
    if (placed_ && x == placedX_ && y == placedY_ && width == placedWidth_ && height == placedHeight_) return;
    placed_ = true;
    placedX_ = x;
    placedY_ = y;
    placedWidth_ = width;
    placedHeight_ = height;
    lib_.ibus_input_context_set_cursor_location(handles_->context, x, y, width, height);
}

void IbusInputMethod::pump() {
    while (lib_.g_main_context_iteration(nullptr, FALSE)) {
    }
}

void IbusInputMethod::committed(const std::string& text) {
    composition_.clear();
    compositionCaret_ = 0;
    if (active_ && !text.empty()) ui::Application::shared().insertText(text);
}

void IbusInputMethod::composed(const std::string& text, unsigned caretCharacters, bool visible) {
    composition_ = text;
    compositionCaret_ = caretCharacters;
    showComposition(visible);
}

void IbusInputMethod::showComposition(bool shown) {
    if (!active_) return;
    const std::string text = shown ? composition_ : std::string();
    ui::Application::shared().setMarkedText(text, ui::utf16UnitsOfCharacters(text, compositionCaret_));
}

void IbusInputMethod::forwarded(unsigned keyval, unsigned state) {
    // A key the engine hands back to be handled as typed.
    if (!active_ || (state & IBUS_RELEASE_MASK)) return;
    auto& app = ui::Application::shared();
    if (keyval == IBUS_KEY_BackSpace) return app.deleteBackward();
    if (keyval == IBUS_KEY_Return || keyval == IBUS_KEY_KP_Enter) return app.pressReturn();
    const gunichar character = lib_.ibus_keyval_to_unicode(keyval);
    if (character < 0x20 || character == 0x7F) return;
    std::string text;
    ui::appendUtf8(text, character);
    app.insertText(text);
}

}  // namespace platform::render
