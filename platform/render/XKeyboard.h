#pragma once

#include "platform/foundation/Result.h"
#include "platform/ui/TextInput.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_SysWMmsg;
struct SDL_Window;
struct xkb_context;
struct xkb_compose_table;
struct xkb_compose_state;

namespace platform::modules {
struct SdlLibrary;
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

// The descriptor of the X display connection `window` shows on, which turns readable when the
// display sends the window something: -1 on another display server (or without Xlib).
int xDisplayDescriptor(const modules::SdlLibrary& sdl, SDL_Window* window);

// The desktop's compose sequences, from the compose table of the person's locale (LC_ALL,
// LC_CTYPE or LANG; the C locale's table where that locale has none), as the desktop's toolkit
// has them: "^" (a dead key) then "e" types "ê"; a key that leads a sequence nowhere types the
// dead keys' own characters (what the table gives each with a space) and then acts as itself
// ("^" then "q" types "^q"); Backspace drops a sequence begun, and so does a key the input method
// takes (but a modifier): the sequence types nothing then. Keys without a key symbol (the
// scenario runner's) pass as they are. Main thread.
class ComposeSequences final : public ui::KeyComposer {
public:
    // An error when no table can be read.
    [[nodiscard]] static Result<std::shared_ptr<ComposeSequences>> load(const modules::XkbcommonLibrary& xkb);
    ~ComposeSequences() override;
    ComposeSequences(const ComposeSequences&) = delete;
    ComposeSequences& operator=(const ComposeSequences&) = delete;

    bool compose(ui::Key& key, std::string& before) override;
    // A key pressed that the input method took to compose with: it drops a sequence begun, unless
    // it is a modifier (Shift), as the desktop's toolkit has it: a dead key the input method lets
    // through composes only with the key right after it.
    void keyTaken(const ui::Key& key);

    void reset() override;
    // The locale whose table it read.
    const std::string& locale() const { return locale_; }

private:
    ComposeSequences(const modules::XkbcommonLibrary& xkb, xkb_context* context, xkb_compose_table* table,
                     xkb_compose_state* state, xkb_compose_state* scratch, std::string locale);
    // Feeds a key to the sequence: true when it types, false when it begins or goes on with one.
    bool feed(ui::Key& key);
    // A dead key's own character: what the table gives it with a space.
    std::string spacing(std::uint32_t keysym);

    const modules::XkbcommonLibrary& xkb_;
    xkb_context* context_;
    xkb_compose_table* table_;
    xkb_compose_state* state_;
    xkb_compose_state* scratch_;
    std::string locale_;
    std::vector<std::uint32_t> sequence_;   // the keys of the sequence begun
};

}  // namespace platform::render
