#pragma once

#include "platform/ui/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform::ui {

class View;

enum class KeyboardType {
    Default, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, PhonePad, NamePhonePad, EmailAddress, DecimalPad,
};
enum class ReturnKeyType { Default, Go, Google, Join, Next, Route, Search, Send, Yahoo, Done, EmergencyCall };

// The number, decimal and phone pads: keyboards of digits and a few signs, with no letters.
bool isPad(KeyboardType type);

// What a keyboard of that type can type of `text`: a number pad only the digits, a decimal pad
// the digits and the point, a phone pad the digits and "+*#"; the other keyboards everything.
std::string typableText(KeyboardType type, const std::string& text);

// What a key types where no input method stands between the keyboard and the input (a secure
// field) and the host does not know the layout's own text (Key::layoutText): `key` is the
// character the keyboard's layout puts on the key unshifted (what the desktop names the key: 'a',
// '1', ';'), `shift` and `capsLock` the modifiers held. A letter is upper case with Shift or Caps
// Lock (not both); Shift gives a digit or a punctuation key its shifted character as a US layout
// has it ('1' -> '!'). Empty for a key that types nothing (a control character).
std::string keyText(char32_t key, bool shift, bool capsLock);

// A key of the desktop's keyboard, pressed or let go, as the window's host hears it.
struct Key {
    enum class Name {
        Character,   // a key that types: `character` says which
        Backspace, Return, Escape, Tab, Delete, Left, Right, Up, Down, Home, End, PageUp, PageDown,
        Shift, Control, Alt, Super, CapsLock,
        Other,       // a key this system has no use for (a function key)
    };
    Name name = Name::Other;
    // The character the layout puts on the key unshifted ('a', '1', ';'); a number pad's key with
    // Num Lock on is its digit or sign.
    char32_t character = 0;
    bool pressed = true;
    bool shift = false, capsLock = false, control = false, alt = false, super = false;
    // What the desktop's keyboard layout types with the key and the modifiers held (the level
    // they choose, AltGr's third included: '"' for Shift and 2 on a German keyboard), where the
    // host knows it; empty for a key that types nothing by itself (a dead key).
    std::optional<std::string> layoutText;
    // The key as the desktop's keyboard names it to an input method, where the host knows it
    // (0 where not): its X key symbol at the level the modifiers choose, its X key code and the
    // X modifier state of the event.
    std::uint32_t keysym = 0;
    std::uint32_t keycode = 0;
    std::uint32_t state = 0;
    // What the key types where no input method takes it: nothing with Control, Alt or Super held
    // (a shortcut) or for a key that is not a character; else the layout's text where the host
    // gave it, keyText() of its character where not.
    std::string text() const;
};

// The desktop's compose sequences (a dead key and then a letter: "^" then "e" types "ê") between
// the keys typed as pressed and what they type: installed by the window's host from the
// desktop's compose table (Application::setKeyComposer). Main thread.
class KeyComposer {
public:
    virtual ~KeyComposer() = default;
    // A key pressed that is to be typed. False when the key types nothing now: a step of a
    // sequence (a dead key), or Backspace dropping a sequence begun. True when it is to be typed,
    // `key` then saying what it types (its layoutText the sequence's character when it ended
    // one). `before` is what is typed before it: the characters of the dead keys of a sequence
    // the key leads nowhere ("^" then "q" types "^q").
    virtual bool compose(Key& key, std::string& before) = 0;
    // Drops a sequence begun (the keyboard went to another input).
    virtual void reset() = 0;
};

// An input method's composition in progress in a text input (the phone's marked text): what an
// engine such as a pinyin one shows while it composes, before it commits a word.
struct MarkedText {
    std::string text;          // empty: none
    std::size_t caret = 0;     // where the caret stands in it, UTF-16 units
    bool operator==(const MarkedText&) const = default;
};

// The desktop's input method (an engine composing Chinese from pinyin, say) as the application
// steers it: on while a text input that composes has the keyboard, off otherwise, and told to
// start afresh when the application ends a composition itself. The window's host installs one
// over SDL's text input, the scenario runner one of its own (Application::setInputMethod). Main
// thread.
class InputMethod {
public:
    virtual ~InputMethod() = default;
    // Whether keys go to the input method: true while a text input that is not secure has the
    // keyboard; false while none has, or while a secure one has (its keys are typed as pressed).
    // Turned off, it drops what it was composing.
    virtual void setActive(bool active) = 0;
    // The application committed the composition into its input, or dropped it: the input
    // method forgets what it was composing and starts afresh.
    virtual void reset() = 0;
    // A key pressed or let go while it is on: true when it took the key (to compose, commit or
    // pick a candidate with it), false when it passes it on to be handled as typed. Whatever it
    // commits or composes on account of the keys before this one and this one itself reaches the
    // application (insertText(), setMarkedText()) before a key it passes on is typed, so that the
    // key lands after them, in the order typed: before this returns false, or, for one whose
    // engine answers later, before it types the key itself (Application::typeKey()), having
    // taken it. One that takes no keys itself (its engine hears the keys on its own and brings
    // what they type as text) leaves the default.
    virtual bool processKey(const Key&) { return false; }
};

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

    // A secure input (a password's) shows no character of its text; while it has the keyboard
    // the input method is off and keys are typed as pressed.
    virtual bool isSecureTextEntry() const { return false; }
    // While it has the keyboard the input method is off and keys are typed as pressed: a secure
    // input, and one with a pad for its keyboard (the phone's pad has no letters to compose with:
    // a letter typed there types nothing and opens nothing).
    bool typesKeysAsPressed() const { return isSecureTextEntry() || isPad(keyboardType()); }
    // The input method's composition: shown at the caret (in place of the selection), underlined,
    // the caret inside it where the input method puts it; but it is not part of the text: no
    // delegate hears of it and the text does not hold it until it is committed. An empty text
    // ends it; a secure input never shows one. Application::setMarkedText() brings the first
    // responder the composition of the host's input method.
    virtual void setMarkedText(MarkedText marked) = 0;
    virtual const MarkedText& markedText() const = 0;
    bool hasMarkedText() const { return !markedText().text.empty(); }
    // Commits the composition into the text as typed text (asking the delegate, in place of the
    // selection) and ends it. insertText() ends it too, the text typed taking its place.
    virtual void unmarkText() = 0;
};

// Gives a text field or text view the phone's press and hold: a finger held on it (0.5 s) gives
// it the keyboard and, lifted, shows the edit menu at the caret, offering "粘贴" while the
// pasteboard holds text. Inputs that cannot take the keyboard leave the press to the views
// around them.
void addEditMenuPress(View& input);

}  // namespace platform::ui
