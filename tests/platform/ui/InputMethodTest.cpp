#include "platform/testing/UiTest.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Utf16.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::ui;
using platform::testing::UiTest;

namespace {

// The desktop's input method as the window's host plays it: what the application tells it.
class RecordingInputMethod final : public InputMethod {
public:
    void setActive(bool active) override { heard.push_back(active ? "on" : "off"); }
    void reset() override { heard.push_back("reset"); }
    std::vector<std::string> heard;
};

// Records the edits a field's delegate is asked about ("location,length:replacement").
class AskedDelegate final : public TextFieldDelegate {
public:
    bool textFieldShouldChangeCharactersInRange(TextField&, Range r, const std::string& s) override {
        asked.push_back(std::to_string(r.location) + "," + std::to_string(r.length) + ":" + s);
        return true;
    }
    std::vector<std::string> asked;
};

class InputMethodTest : public UiTest {
protected:
    void SetUp() override { build(); }

    void build() {
        root_ = std::make_shared<View>(Rect{0, 0, 320, 568});
        field_ = std::make_shared<TextField>(Rect{15, 100, 290, 30});
        field_->setPlaceholder("搜索");
        field_->setDelegate(delegate_);
        other_ = std::make_shared<TextField>(Rect{15, 150, 290, 30});
        secure_ = std::make_shared<TextField>(Rect{15, 200, 290, 30});
        secure_->setSecureTextEntry(true);
        view_ = std::make_shared<TextView>(Rect{15, 250, 290, 80});
        button_ = std::make_shared<Button>(Rect{15, 40, 100, 40});
        button_->setTitle("提交");
        // What a button acting on the field's text finds there.
        button_->addAction([this](Control&) { submitted_ = field_->text(); }, ControlEvent::TouchUpInside);
        for (const auto& v : std::vector<std::shared_ptr<View>>{field_, other_, secure_, view_, button_})
            root_->addSubview(v);
        showView(root_);
        Application::shared().setInputMethod(im_);
        im_->heard.clear();
    }

    // The field holds "ab" with the caret at its end, and the input method composes "你" in it.
    void composeInField() {
        ASSERT_TRUE(driver_.typeText(field_.get(), "ab"));
        delegate_->asked.clear();
        im_->heard.clear();
        Application::shared().setMarkedText("你", 1);
        ASSERT_EQ(field_->markedText().text, "你");
    }

    std::shared_ptr<RecordingInputMethod> im_ = std::make_shared<RecordingInputMethod>();
    std::shared_ptr<AskedDelegate> delegate_ = std::make_shared<AskedDelegate>();
    std::shared_ptr<View> root_;
    std::shared_ptr<TextField> field_, other_, secure_;
    std::shared_ptr<TextView> view_;
    std::shared_ptr<Button> button_;
    std::string submitted_;
};

TEST_F(InputMethodTest, TheInputMethodIsOnOnlyWhileAnInputThatComposesHasTheKeyboard) {
    auto& app = Application::shared();
    // Installed, it hears at once that no input has the keyboard.
    auto fresh = std::make_shared<RecordingInputMethod>();
    app.setInputMethod(fresh);
    EXPECT_EQ(fresh->heard, (std::vector<std::string>{"off"}));
    app.setInputMethod(im_);
    im_->heard.clear();

    driver_.tap(field_.get());
    driver_.tap(other_.get());          // from one input that composes to another: still on
    driver_.tap(secure_.get());         // a password's keys never reach it
    EXPECT_FALSE(app.isInputMethodActive());
    driver_.tap(view_.get());
    driver_.dismissKeyboard();
    EXPECT_EQ(im_->heard, (std::vector<std::string>{"on", "off", "on", "off"}));

    // A field made secure while it has the keyboard turns it off.
    driver_.tap(field_.get());
    field_->setSecureTextEntry(true);
    EXPECT_FALSE(app.isInputMethodActive());
    EXPECT_EQ(im_->heard.back(), "off");
}

// A pad has no letters to compose with: while a field with a number, decimal or phone pad has
// the keyboard the input method is off, as for a password, and each key types only what the
// pad has (a letter nothing); every other keyboard keeps it on, and its keys go to it.
TEST_F(InputMethodTest, APadKeepsTheInputMethodOffAndTypesOnlyItsKeys) {
    struct Case {
        KeyboardType type;
        bool inputMethod;     // on while the field has the keyboard
        const char* typed;    // of the keys "a15.+#x" pressed, with the input method taking none
    };
    const Case cases[] = {
        {KeyboardType::NumberPad, false, "15"},
        {KeyboardType::DecimalPad, false, "15."},
        {KeyboardType::PhonePad, false, "15+#"},
        {KeyboardType::Default, true, "a15.+#x"},
        {KeyboardType::ASCIICapable, true, "a15.+#x"},
        {KeyboardType::NumbersAndPunctuation, true, "a15.+#x"},
        {KeyboardType::EmailAddress, true, "a15.+#x"},
    };
    auto& app = Application::shared();
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        build();
        other_->setKeyboardType(c.type);
        im_->heard.clear();
        driver_.tap(other_.get());
        EXPECT_EQ(app.isInputMethodActive(), c.inputMethod);
        EXPECT_EQ(im_->heard, c.inputMethod ? std::vector<std::string>{"on"} : std::vector<std::string>{});
        for (const char32_t k : std::u32string(U"a15.+#x")) {
            Key key;
            key.name = Key::Name::Character;
            key.character = k;
            key.shift = k == U'+' || k == U'#';
            if (key.shift) key.character = k == U'+' ? U'=' : U'3';
            app.pressKey(key);
        }
        EXPECT_EQ(other_->text(), c.typed);
        // A composition that comes all the same (an answer to keys pressed before) shows nowhere
        // and the input method is told to drop it.
        im_->heard.clear();
        app.setMarkedText("ni", 2);
        EXPECT_EQ(other_->hasMarkedText(), c.inputMethod);
        EXPECT_EQ(im_->heard, c.inputMethod ? std::vector<std::string>{} : std::vector<std::string>{"reset"});
        driver_.dismissKeyboard();
    }

    // A field given a pad while it has the keyboard turns the input method off; given letters
    // again, on.
    build();
    im_->heard.clear();
    driver_.tap(field_.get());
    field_->setKeyboardType(KeyboardType::DecimalPad);
    EXPECT_FALSE(app.isInputMethodActive());
    field_->setKeyboardType(KeyboardType::Default);
    EXPECT_TRUE(app.isInputMethodActive());
    EXPECT_EQ(im_->heard, (std::vector<std::string>{"on", "off", "on"}));
}

// Keys reach the input method first while it is on, in the order pressed: what it commits for
// one key lands before a key it passes on right after, and Backspace, Return and a key it does not
// take act as typed.
TEST_F(InputMethodTest, KeysReachTheInputMethodFirstAndWhatItPassesOnIsTypedAfterItsCommit) {
    // An engine that composes letters and commits 你好 for the space.
    class Engine final : public InputMethod {
    public:
        void setActive(bool) override {}
        void reset() override { composing.clear(); }
        bool processKey(const Key& key) override {
            if (!key.pressed) return false;
            auto& app = Application::shared();
            if (key.character >= U'a' && key.character <= U'z') {
                composing += static_cast<char>(key.character);
                app.setMarkedText(composing, composing.size());
                return true;
            }
            if (key.character != U' ' || composing.empty()) return false;
            composing.clear();
            app.insertText("你好");
            app.setMarkedText("", 0);
            return true;
        }
        std::string composing;
    };
    auto engine = std::make_shared<Engine>();
    auto& app = Application::shared();
    app.setInputMethod(engine);
    driver_.tap(field_.get());
    const auto press = [&](Key::Name name, char32_t character = 0) {
        Key key;
        key.name = name;
        key.character = character;
        app.pressKey(key);
        key.pressed = false;
        app.pressKey(key);
    };
    for (const char32_t k : std::u32string(U"nihao 0nihao 1 "))
        press(Key::Name::Character, k);
    EXPECT_EQ(field_->text(), "你好0你好1 ");
    press(Key::Name::Backspace);
    press(Key::Name::Character, U'x');
    press(Key::Name::Backspace);
    EXPECT_EQ(field_->text(), "你好0你好1");
    EXPECT_EQ(engine->composing, "");
    // Shortcuts type nothing.
    Key shortcut;
    shortcut.name = Key::Name::Character;
    shortcut.character = U'2';
    shortcut.control = true;
    app.pressKey(shortcut);
    EXPECT_EQ(field_->text(), "你好0你好1");
    app.setInputMethod(im_);
}

TEST_F(InputMethodTest, ACompositionShowsAtTheCaretUnderlinedAndIsNotYetText) {
    ASSERT_TRUE(driver_.typeText(field_.get(), "ab"));
    field_->setSelectedRange({1, 0});
    delegate_->asked.clear();
    Application::shared().setMarkedText("你好", 1);

    EXPECT_EQ(field_->text(), "ab");
    EXPECT_TRUE(delegate_->asked.empty());
    EXPECT_EQ(field_->visibleTexts(), (std::vector<std::string>{"a你好b"}));
    // The caret stands where the input method puts it inside the composition: after "a你".
    const Rect caret = field_->caretRect();
    Application::shared().setMarkedText("", 0);
    other_->setText("a你好b");
    driver_.tap(other_.get());
    other_->setSelectedRange({2, 0});
    Application::shared().commitComposition();
    EXPECT_DOUBLE_EQ(caret.x(), other_->caretRect().x());

    // Drawn: the composition, and only it, underlined.
    driver_.tap(field_.get());
    field_->setSelectedRange({1, 0});
    Application::shared().setMarkedText("你好", 2);
    RecordingContext context;
    field_->drawRect(context, field_->bounds());
    bool drawn = false;
    for (const auto& c : context.commands()) {
        if (c.kind != RecordingContext::Kind::Text || c.text.text.string() != "a你好b") continue;
        drawn = true;
        for (const auto& run : c.text.text.runs()) {
            const bool underlined = run.attributes.underline.value_or(false);
            EXPECT_EQ(underlined, run.range.location == 1 && run.range.length == 2) << run.range.location;
        }
    }
    EXPECT_TRUE(drawn);

    // An empty field shows the composition instead of its placeholder; a secure one shows none.
    auto& app = Application::shared();
    app.commitComposition();
    driver_.tap(other_.get());
    other_->setPlaceholder("搜索");
    other_->setText("");
    app.setMarkedText("ni", 2);
    EXPECT_EQ(other_->visibleTexts(), (std::vector<std::string>{"ni"}));
    driver_.tap(secure_.get());
    app.setMarkedText("a", 1);
    EXPECT_FALSE(secure_->hasMarkedText());
    EXPECT_TRUE(secure_->text().empty());
}

// Whatever ends the composition, it ends in the input it was typed in, through that input's
// delegate, and the input method is told to start afresh, so that nothing composed waits to be
// typed into the next input.
TEST_F(InputMethodTest, ACompositionEndsInItsOwnInputWhateverEndsIt) {
    struct Case {
        const char* name;
        std::function<void()> act;
        const char* text;   // the field's text after
    };
    const Case cases[] = {
        {"a tap on a button that acts on the text", [this] { driver_.tap(button_.get()); }, "ab你"},
        {"another input takes the keyboard", [this] { driver_.tap(other_.get()); }, "ab你"},
        {"a secure input takes the keyboard", [this] { driver_.tap(secure_.get()); }, "ab你"},
        {"the input resigns", [this] { driver_.dismissKeyboard(); }, "ab你"},
        {"its screen goes", [this] { root_->removeFromSuperview(); }, "ab你"},
        {"the return key", [] { Application::shared().pressReturn(); }, "ab你"},
        {"the delete key", [] { Application::shared().deleteBackward(); }, "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        composeInField();
        c.act();
        EXPECT_EQ(field_->text(), c.text);
        EXPECT_EQ(delegate_->asked.front(), "2,0:你");
        EXPECT_FALSE(field_->hasMarkedText());
        EXPECT_TRUE(other_->text().empty());
        EXPECT_TRUE(secure_->text().empty());
        ASSERT_FALSE(im_->heard.empty());
        EXPECT_EQ(im_->heard.front(), "reset");
        if (std::string(c.name) == "a tap on a button that acts on the text") {
            EXPECT_EQ(submitted_, "ab你");
        }
    }
}

TEST_F(InputMethodTest, TheInputMethodsOwnCommitTakesTheCompositionsPlace) {
    auto& app = Application::shared();
    driver_.tap(field_.get());
    im_->heard.clear();
    app.setMarkedText("明", 1);
    app.setMarkedText("明天", 2);
    app.insertText("明天见");
    app.setMarkedText("", 0);
    EXPECT_EQ(field_->text(), "明天见");
    EXPECT_EQ(delegate_->asked, (std::vector<std::string>{"0,0:明天见"}));
    // Its own commit needs no reset: one would drop the keys typed after it.
    EXPECT_TRUE(im_->heard.empty());
    // Withdrawn, a composition types nothing.
    app.setMarkedText("你", 1);
    app.setMarkedText("", 0);
    EXPECT_EQ(field_->text(), "明天见");
    driver_.tap(button_.get());
    EXPECT_EQ(submitted_, "明天见");

    // A number pad shows the composition's digits only, and its commit as far as it types it.
    other_->setKeyboardType(KeyboardType::NumberPad);
    driver_.tap(other_.get());
    app.setMarkedText("ni", 2);
    EXPECT_FALSE(other_->hasMarkedText());
    app.insertText("你");
    EXPECT_TRUE(other_->text().empty());
}

TEST_F(InputMethodTest, ATextViewShowsAndCommitsACompositionAsAFieldDoes) {
    auto& app = Application::shared();
    ASSERT_TRUE(driver_.typeText(view_.get(), "今天"));
    const Rect before = view_->caretRect();
    im_->heard.clear();
    app.setMarkedText("明天见", 3);
    EXPECT_EQ(view_->text(), "今天");
    EXPECT_EQ(view_->visibleTexts(), (std::vector<std::string>{"今天明天见"}));
    EXPECT_GT(view_->caretRect().x(), before.x());
    driver_.tap(button_.get());
    EXPECT_EQ(view_->text(), "今天明天见");
    EXPECT_FALSE(view_->hasMarkedText());
    EXPECT_EQ(im_->heard, (std::vector<std::string>{"reset"}));
    // Text set from code drops a composition, and the input method starts afresh.
    driver_.tap(view_.get());
    app.setMarkedText("你", 1);
    view_->setText("");
    EXPECT_FALSE(view_->hasMarkedText());
    EXPECT_EQ(im_->heard.back(), "reset");
    EXPECT_TRUE(view_->visibleTexts().empty());
}

// What a key types into a secure field, where no input method stands between them.
TEST(KeyText, ShiftAndCapsLockAsAKeyboardHasThem) {
    struct Case {
        char32_t key;
        bool shift, caps;
        const char* typed;
    };
    const Case cases[] = {
        {U'a', false, false, "a"}, {U'a', true, false, "A"},  {U'a', false, true, "A"}, {U'a', true, true, "a"},
        {U'1', true, false, "!"},  {U'1', false, true, "1"},  {U';', true, false, ":"}, {U'/', true, false, "?"},
        {U'\\', true, false, "|"}, {U' ', true, false, " "},  {U'\t', false, false, ""}, {0x7F, false, false, ""},
        {U'ä', true, false, "Ä"},  {U'ß', true, false, "ß"},  {U'中', true, false, "中"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<unsigned>(c.key)));
        EXPECT_EQ(keyText(c.key, c.shift, c.caps), c.typed);
    }
}

}  // namespace
