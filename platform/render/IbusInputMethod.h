#pragma once

#include "platform/foundation/Result.h"
#include "platform/ui/TextInput.h"

#include <memory>
#include <string>

namespace platform::modules {
struct IbusLibrary;
}

namespace platform::render {

// The desktop's input method framework (ibus) spoken to by the window itself, one input
// context of its own: the window hands it each key in the order pressed and waits for its
// answer; what the engine commits or composes on the way reaches the application before the
// key it passes on is typed, so that text lands in the order typed at any pace (a word
// committed by a space and the digit typed right after it, say). The engine's candidates show
// in the framework's own window, placed under the caret; its composition shows in the input.
// While the application has it off (no input has the keyboard, a secure one or a pad has) no
// key reaches it and nothing it sends is taken. Main thread; GLib's default main context
// carries the framework's messages, turned by pump().
class IbusInputMethod final : public ui::InputMethod {
public:
    // Connects to the framework's daemon of this display and makes the window's input context:
    // an error when the library or the daemon is missing.
    [[nodiscard]] static Result<std::shared_ptr<IbusInputMethod>> connect();
    ~IbusInputMethod() override;
    IbusInputMethod(const IbusInputMethod&) = delete;
    IbusInputMethod& operator=(const IbusInputMethod&) = delete;

    void setActive(bool active) override;
    void reset() override;
    bool processKey(const ui::Key& key) override;

    bool active() const { return active_; }
    // The window took or lost the desktop's keyboard focus: the engine follows it.
    void setFocused(bool focused);
    // The engine's candidates show under this rectangle of the desktop (pixels); told only when
    // it moved.
    void place(int x, int y, int width, int height);
    // Hands the application what the engine sent since the last key (a composition shown or
    // ended after a focus change, a commit of its own): every turn of the window.
    void pump();

    // What the engine sent, as the framework's signals bring it (public for those callbacks).
    const modules::IbusLibrary& library() const { return lib_; }
    void committed(const std::string& text);
    void composed(const std::string& text, unsigned caretCharacters, bool visible);
    void showComposition(bool shown);
    void forwarded(unsigned keyval, unsigned state);

private:
    struct Handles;
    explicit IbusInputMethod(const modules::IbusLibrary& lib, std::unique_ptr<Handles> handles);

    const modules::IbusLibrary& lib_;
    std::unique_ptr<Handles> handles_;
    bool active_ = false;
    bool focused_ = false;
    std::string composition_;          // the engine's last composition, shown or not
    unsigned compositionCaret_ = 0;    // its caret, in characters
    bool placed_ = false;
    int placedX_ = 0, placedY_ = 0, placedWidth_ = 0, placedHeight_ = 0;
};

}  // namespace platform::render
