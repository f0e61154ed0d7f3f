#pragma once

#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

// The on-screen keyboard as a Chinese-language phone of system version 7 shows it, in a window
// of its own at the foot of the screen while a text input has the keyboard: above the
// application's windows, below alerts and sheets (which dim it as they dim the rest), with the
// input's accessory view along its top. The letters in the pinyin layout (lower case), shift,
// delete, "123" for digits and punctuation, the globe, "空格" and a return key named for the
// input's return key type; a number pad for numeric inputs. A tap on a key types into the first
// responder as the desktop's keyboard does. The application shows, places and hides it; it is
// not among Application::windows(). Main thread.
class KeyboardWindow final : public Window {
public:
    static constexpr double kLevel = 1;

    enum class Action { Character, Shift, Delete, Layer, Globe, Space, Return, None };
    struct Key {
        Rect frame;             // in the keys' area, below the accessory view
        std::string cap;        // what it shows
        Action action = Action::Character;
        std::string text;       // what a character key types
        bool functional = false;   // drawn on the darker grey of function keys
    };

    KeyboardWindow();

    // Shows the keys for this input (its keyboard and return key types) and its accessory view,
    // in `frame` (screen coordinates); the window shows.
    void showFor(TextInput* input, std::shared_ptr<View> accessory, const Rect& frame);
    // Hides the window and gives the accessory view back.
    void dismiss();

    // The keys as laid out now, and the one at a point of the window (nullptr between keys).
    const std::vector<Key>& keys() const { return keys_; }
    const Key* keyAt(Point windowPoint) const;
    // The return key's cap for a return key type, as the system names it in Chinese.
    static std::string returnKeyTitle(ReturnKeyType type);

    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesMoved(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;
    void touchesCancelled(const Touches& touches, const Event& event) override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;

private:
    enum class Layer { Letters, Digits, NumberPad };
    void layOut();
    void press(const Key& key);
    double accessoryHeight() const;

    Layer layer_ = Layer::Letters;
    bool shifted_ = false;
    ReturnKeyType returnKey_ = ReturnKeyType::Default;
    std::shared_ptr<View> accessory_;
    std::vector<Key> keys_;
    std::optional<std::size_t> pressed_;
};

}  // namespace platform::ui
