#include "platform/ui/TextInput.h"

#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Utf16.h"
#include "platform/ui/View.h"

#include "platform/foundation/Text.h"

#include <string_view>

namespace platform::ui {

bool isPad(KeyboardType type) {
    return type == KeyboardType::NumberPad || type == KeyboardType::DecimalPad || type == KeyboardType::PhonePad;
}

std::string Key::text() const {
    if (name != Name::Character || control || alt || super) return {};
    if (layoutText) return *layoutText;
    return keyText(character, shift, capsLock);
}

std::string typableText(KeyboardType type, const std::string& text) {
    std::string_view keys;
    switch (type) {
    case KeyboardType::NumberPad: keys = "0123456789"; break;
    case KeyboardType::DecimalPad: keys = "0123456789."; break;
    case KeyboardType::PhonePad: keys = "0123456789+*#"; break;
    default: return text;
    }
    // The pads' keys are all ASCII: any byte outside them (a letter, a Chinese character's bytes)
    // cannot be typed there.
    std::string out;
    for (char c : text)
        if (keys.find(c) != std::string_view::npos) out += c;
    return out;
}

std::string keyText(char32_t key, bool shift, bool capsLock) {
    if (key < 0x20 || key == 0x7F || key > 0x10FFFF || (key >= 0xD800 && key <= 0xDFFF)) return {};
    std::string out;
    if (key < 0x80) {
        const char c = static_cast<char>(key);
        if (c >= 'a' && c <= 'z') {
            out += shift != capsLock ? static_cast<char>(c - 'a' + 'A') : c;
            return out;
        }
        // The shifted characters of a US layout's digit and punctuation keys.
        constexpr std::string_view plain = "`1234567890-=[]\\;',./";
        constexpr std::string_view shifted = "~!@#$%^&*()_+{}|:\"<>?";
        const auto at = plain.find(c);
        out += shift && at != std::string_view::npos ? shifted[at] : c;
        return out;
    }
    appendUtf8(out, key);
    if (shift == capsLock) return out;
    // A letter of another script that has one capital (not "ß", whose capital is two letters).
    const std::string upper = ::platform::text::uppercase(out);
    return ::platform::text::length(upper) == 1 ? upper : out;
}

namespace {

// The press and hold of a text input: it fails at once on an input that cannot take the
// keyboard, so that the views around it (a row's own press) still see the finger.
class EditMenuPress final : public LongPressGestureRecognizer {
public:
    void touchBegan(const Touch& touch) override {
        LongPressGestureRecognizer::touchBegan(touch);
        const View* input = view();
        if (!input || !(input->isFirstResponder() || input->canBecomeFirstResponder())) setState(GestureState::Failed);
    }
};

// Held: the input takes the keyboard (which may move it, as the chat's input rides up on the
// keyboard). Lifted: the menu shows at the caret, where the input is by then.
void editMenuPressed(GestureRecognizer& press) {
    View* input = press.view();
    if (!input) return;
    if (press.state() == GestureState::Began) {
        if (!input->isFirstResponder()) input->becomeFirstResponder();
        return;
    }
    auto* textInput = dynamic_cast<TextInput*>(input);
    const auto text = Pasteboard::general().string();
    if (press.state() != GestureState::Ended || !textInput || !input->isFirstResponder() || !text || text->empty())
        return;
    auto& menu = MenuController::shared();
    menu.setMenuItems({{"粘贴", [] { Application::shared().paste(); }}});
    menu.setTargetRect(textInput->caretRect(), input);
    menu.setMenuVisible(true);
}

}  // namespace

void addEditMenuPress(View& input) {
    auto press = std::make_shared<EditMenuPress>();
    press->addAction(editMenuPressed);
    input.addGestureRecognizer(press);
}

}  // namespace platform::ui
