#pragma once

#include "platform/ui/Geometry.h"

#include <memory>
#include <string>

namespace platform::ui {

class View;

enum class KeyboardType {
    Default, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, PhonePad, NamePhonePad, EmailAddress, DecimalPad,
};
enum class ReturnKeyType { Default, Go, Google, Join, Next, Route, Search, Send, Yahoo, Done, EmergencyCall };

// What a keyboard of that type can type of `text`: a number pad only the digits, a decimal pad
// the digits and the point, a phone pad the digits and "+*#"; the other keyboards everything.
std::string typableText(KeyboardType type, const std::string& text);

// What the keyboard talks to: text fields and text views while they are first responder.
// The host's keyboard, the UI driver and Application::insertText() edit through it, so every
// edit goes through the input's delegate exactly as typing would. Main thread.
class TextInput {
public:
    virtual ~TextInput() = default;
    // Typed or pasted text replacing the selection (asks the delegate first).
    virtual void insertText(const std::string& text) = 0;
    // Pasted text replacing the selection: as typed, whatever the keyboard.
    virtual void paste(const std::string& text) { insertText(text); }
    // Deletes the selection, or the character before the caret.
    virtual void deleteBackward() = 0;
    virtual void returnKeyPressed() = 0;
    virtual bool hasText() const = 0;
    virtual KeyboardType keyboardType() const { return KeyboardType::Default; }
    virtual ReturnKeyType returnKeyType() const { return ReturnKeyType::Default; }
    virtual std::shared_ptr<View> inputAccessoryView() const { return nullptr; }
    // Where the caret stands at the end of the selection, in the input's own coordinates, and
    // the part of the input that shows its text there: the input keeps the one inside the other
    // while it is edited.
    virtual Rect caretRect() const = 0;
    virtual Rect visibleTextRect() const = 0;
};

// Gives a text field or text view the phone's press and hold: a finger held on it (0.5 s) gives
// it the keyboard and, lifted, shows the edit menu at the caret, offering "粘贴" while the
// pasteboard holds text. Inputs that cannot take the keyboard leave the press to the views
// around them.
void addEditMenuPress(View& input);

}  // namespace platform::ui
