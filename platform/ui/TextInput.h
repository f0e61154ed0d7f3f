#pragma once

#include <memory>
#include <string>

namespace platform::ui {

class View;

enum class KeyboardType {
    Default, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, PhonePad, NamePhonePad, EmailAddress, DecimalPad,
};
enum class ReturnKeyType { Default, Go, Google, Join, Next, Route, Search, Send, Yahoo, Done, EmergencyCall };

// What the keyboard talks to: text fields and text views while they are first responder.
// The host's keyboard, the UI driver and Application::insertText() edit through it, so every
// edit goes through the input's delegate exactly as typing would. Main thread.
class TextInput {
public:
    virtual ~TextInput() = default;
    // Typed or pasted text replacing the selection (asks the delegate first).
    virtual void insertText(const std::string& text) = 0;
    // Deletes the selection, or the character before the caret.
    virtual void deleteBackward() = 0;
    virtual void returnKeyPressed() = 0;
    virtual bool hasText() const = 0;
    virtual KeyboardType keyboardType() const { return KeyboardType::Default; }
    virtual ReturnKeyType returnKeyType() const { return ReturnKeyType::Default; }
    virtual std::shared_ptr<View> inputAccessoryView() const { return nullptr; }
};

}  // namespace platform::ui
