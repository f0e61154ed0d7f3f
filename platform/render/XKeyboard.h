#pragma once

#include "platform/foundation/Result.h"
#include "platform/ui/TextInput.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct SDL_SysWMmsg;
struct xkb_context;
struct xkb_compose_table;
struct xkb_compose_state;

namespace platform::modules {
struct X11Library;
struct XkbcommonLibrary;
}  // namespace platform::modules

namespace platform::render {

// The desktop's X keyboard as the window reads it: a key of the window's X events is what the X
// server's keymap makes of it, whatever the layout (and whenever it changes while the window
// runs): its key symbol at the level its modifiers and the keyboard's group choose (Shift and 2
// on a German keyboard are '"', AltGr and q are '@', the French keyboard's first key is '&' and
// with Shift '1'), what that symbol types, and the key code and modifier state an input method is
// told, as the desktop's toolkit tells it. Its compose sequences (a dead key, then a letter) are
// the desktop's compose table for the person's locale (ComposeSequences). Xlib's keyboard and
// xkbcommon are loaded as modules. Main thread.
class XKeyboard {
public:
    // Loads Xlib's keyboard and xkbcommon: an error naming what could not be loaded.
    [[nodiscard]] static Result<std::shared_ptr<XKeyboard>> load();
    XKeyboard(const modules::X11Library& x11, const modules::XkbcommonLibrary& xkb) : x11_(x11), xkb_(xkb) {}

    // The key of one of the window's X events, as SDL hands it over (a key pressed or let go on
    // the display the event came from); nothing for any other event.
    std::optional<ui::Key> keyOf(const SDL_SysWMmsg& message) const;
    // The key of an X key symbol with its key code and modifier state (a key the input method
    // hands back to be typed): its name, whether it types and what.
    ui::Key keyOf(std::uint32_t keysym, std::uint32_t keycode, std::uint32_t state, bool pressed) const;

    const modules::XkbcommonLibrary& xkbcommon() const { return xkb_; }

private:
    const modules::X11Library& x11_;
    const modules::XkbcommonLibrary& xkb_;
};

// The desktop's compose sequences, from the compose table of the person's locale (LC_ALL,
// LC_CTYPE or LANG; the C locale's table where that locale has none): "^" (a dead key) then "e"
// types "ê", and a sequence that leads nowhere types nothing. Keys without a key symbol (the
// scenario runner's) pass as they are. Main thread.
class ComposeSequences final : public ui::KeyComposer {
public:
    // An error when no table can be read.
    [[nodiscard]] static Result<std::shared_ptr<ComposeSequences>> load(const modules::XkbcommonLibrary& xkb);
    ~ComposeSequences() override;
    ComposeSequences(const ComposeSequences&) = delete;
    ComposeSequences& operator=(const ComposeSequences&) = delete;

    bool compose(ui::Key& key) override;
    void reset() override;
    // The locale whose table it read.
    const std::string& locale() const { return locale_; }

private:
    ComposeSequences(const modules::XkbcommonLibrary& xkb, xkb_context* context, xkb_compose_table* table,
                     xkb_compose_state* state, std::string locale);

    const modules::XkbcommonLibrary& xkb_;
    xkb_context* context_;
    xkb_compose_table* table_;
    xkb_compose_state* state_;
    std::string locale_;
};

}  // namespace platform::render
