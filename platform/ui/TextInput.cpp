#include "platform/ui/TextInput.h"

#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/View.h"

#include <string_view>

namespace platform::ui {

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
