#include "platform/foundation/NotificationCenter.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/NotificationNames.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/FixedMetricsTextMeasurer.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/Utf16.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::ui;
using platform::testing::UiTest;

namespace {

// Keeps at most `limit` UTF-16 units and only digits, as the account forms do, and records
// what it was asked.
class LimitingDelegate : public TextFieldDelegate {
public:
    std::size_t limit = 11;
    bool digitsOnly = false;
    std::vector<std::string> asked;   // "location,length:replacement"
    std::vector<std::string> calls;

    bool textFieldShouldChangeCharactersInRange(TextField& f, Range r, const std::string& s) override {
        asked.push_back(std::to_string(r.location) + "," + std::to_string(r.length) + ":" + s);
        if (digitsOnly && s.find_first_not_of("0123456789") != std::string::npos) return false;
        return utf16Length(replaceUtf16(f.text(), r, s)) <= limit;
    }
    bool textFieldShouldBeginEditing(TextField&) override { calls.push_back("shouldBegin"); return true; }
    void textFieldDidBeginEditing(TextField&) override { calls.push_back("didBegin"); }
    bool textFieldShouldEndEditing(TextField&) override { calls.push_back("shouldEnd"); return true; }
    void textFieldDidEndEditing(TextField&) override { calls.push_back("didEnd"); }
};

class TextFieldTest : public UiTest {
protected:
    void SetUp() override {
        field_ = std::make_shared<TextField>(Rect{15, 100, 290, 30});
        other_ = std::make_shared<TextField>(Rect{15, 150, 290, 30});
        delegate_ = std::make_shared<LimitingDelegate>();
        field_->setDelegate(delegate_);
        auto root = std::make_shared<View>(Rect{0, 0, 320, 568});
        root->addSubview(field_);
        root->addSubview(other_);
        showView(root);
    }
    std::shared_ptr<TextField> field_, other_;
    std::shared_ptr<LimitingDelegate> delegate_;
};

TEST_F(TextFieldTest, TypedTextGoesThroughTheDelegateWithUtf16Ranges) {
    ASSERT_TRUE(driver_.typeText(field_.get(), "a😀中文"));
    // The emoji is two UTF-16 units; the Chinese word arrives in one piece.
    EXPECT_EQ(delegate_->asked, (std::vector<std::string>{"0,0:a", "1,0:😀", "3,0:中文"}));
    EXPECT_EQ(field_->text(), "a😀中文");
    EXPECT_EQ(field_->selectedRange(), (Range{5, 0}));
    driver_.deleteBackward(3);
    EXPECT_EQ(delegate_->asked.back(), "1,2:");
    EXPECT_EQ(field_->text(), "a");
}

TEST_F(TextFieldTest, RefusedEditsLeaveTheTextAndSendNoEvents) {
    delegate_->digitsOnly = true;
    delegate_->limit = 3;
    int changed = 0;
    field_->addAction([&](Control&) { ++changed; }, ControlEvent::EditingChanged);
    driver_.typeText(field_.get(), "1a23456");
    EXPECT_EQ(field_->text(), "123");
    EXPECT_EQ(changed, 3);
    // Text set from code bypasses the delegate and sends nothing.
    field_->setText("abcdef");
    EXPECT_EQ(changed, 3);
    EXPECT_EQ(field_->text(), "abcdef");
}

TEST_F(TextFieldTest, EditingNotificationsCarryTheFieldAndObserversCanFilterByIt) {
    std::vector<std::string> seen;
    auto& nc = NotificationCenter::defaultCenter();
    auto t1 = nc.addObserver(kTextFieldTextDidChangeNotification, [&](const Notification&) { seen.push_back("field changed"); },
                             static_cast<const View*>(field_.get()));
    auto t2 = nc.addObserver(kTextFieldTextDidEndEditingNotification, [&](const Notification&) { seen.push_back("any ended"); });
    driver_.typeText(other_.get(), "x");
    driver_.typeText(field_.get(), "y");
    driver_.dismissKeyboard();
    EXPECT_EQ(seen, (std::vector<std::string>{"any ended", "field changed", "any ended"}));
    EXPECT_EQ(delegate_->calls, (std::vector<std::string>{"shouldBegin", "didBegin", "shouldEnd", "didEnd"}));
}

TEST_F(TextFieldTest, KeyboardNotificationsFollowTheFirstResponder) {
    std::vector<std::string> seen;
    std::vector<Rect> ends;
    auto& nc = NotificationCenter::defaultCenter();
    auto record = [&](const char* name) {
        return nc.addObserver(name, [&, name](const Notification& n) {
            seen.push_back(name);
            const auto& e = n.userInfo[kKeyboardFrameEndKey];
            ends.push_back({e["x"].get<double>(), e["y"].get<double>(), e["width"].get<double>(), e["height"].get<double>()});
            EXPECT_DOUBLE_EQ(n.userInfo[kKeyboardAnimationDurationKey].get<double>(), 0.25);
        }, window_.get());
    };
    auto t1 = record(kKeyboardWillShowNotification);
    auto t2 = record(kKeyboardWillHideNotification);
    auto t3 = record(kKeyboardDidShowNotification);
    ASSERT_TRUE(driver_.tap(field_.get()));
    EXPECT_TRUE(field_->isFirstResponder());
    EXPECT_EQ(seen, (std::vector<std::string>{kKeyboardWillShowNotification}));
    EXPECT_EQ(ends.back(), (Rect{0, 568 - 216, 320, 216}));
    advance(0.25);
    EXPECT_EQ(seen.back(), kKeyboardDidShowNotification);
    // Moving to another field keeps the keyboard up: no hide in between.
    driver_.tap(other_.get());
    EXPECT_EQ(seen.back(), kKeyboardWillShowNotification);
    // Ending editing from the enclosing view hides it.
    window_->endEditing(true);
    EXPECT_EQ(seen.back(), kKeyboardWillHideNotification);
    EXPECT_EQ(ends.back(), (Rect{0, 568, 320, 216}));
    EXPECT_FALSE(Application::shared().keyboard().visible);
}

TEST_F(TextFieldTest, ClearButtonAndReturnKey) {
    field_->setClearButtonMode(TextFieldViewMode::Always);
    int changed = 0, exits = 0;
    field_->addAction([&](Control&) { ++changed; }, ControlEvent::EditingChanged);
    field_->addAction([&](Control&) { ++exits; }, ControlEvent::EditingDidEndOnExit);
    driver_.typeText(field_.get(), "12");
    ASSERT_TRUE(driver_.tap(field_->clearButton()));
    EXPECT_EQ(field_->text(), "");
    EXPECT_EQ(changed, 3);
    driver_.pressReturn();
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(field_->isFirstResponder());
}

TEST_F(TextFieldTest, SecureFieldShowsBulletsAndPlaceholderShowsWhenEmpty) {
    field_->setPlaceholder("请填写密码");
    EXPECT_TRUE(driver_.isShowing("请填写密码"));
    field_->setSecureTextEntry(true);
    driver_.typeText(field_.get(), "ab😀");
    EXPECT_EQ(field_->visibleTexts(), (std::vector<std::string>{"••••"}));
    EXPECT_EQ(driver_.find("请填写密码"), nullptr);
}

// What is typed is drawn in the field's text colour; the placeholder in the system's lighter
// placeholder grey, so that a grey text is never taken for a placeholder.
TEST_F(TextFieldTest, TextIsDrawnInTheTextColourAndThePlaceholderInItsOwnGrey) {
    const Color textGrey = Color::rgb(169 / 255.0, 0.6741, 171 / 255.0);
    field_->setTextColor(textGrey);
    field_->setPlaceholder("请输入支付宝账号");
    auto drawnColour = [&] {
        RecordingContext drawn;
        field_->drawRect(drawn, field_->bounds());
        for (const auto& c : drawn.commands())
            if (c.kind == RecordingContext::Kind::Text) return c.text.color;
        return Color::clear();
    };
    EXPECT_EQ(drawnColour(), TextField::defaultPlaceholderColor());
    field_->setText("pay100200@example.com");
    EXPECT_EQ(drawnColour(), textGrey);
    EXPECT_NE(textGrey, TextField::defaultPlaceholderColor());
}

// A keyboard types only its keys (a number pad no letters, nor what an input method commits);
// a paste is not typing and takes everything, a line break as a blank.
TEST_F(TextFieldTest, AKeyboardTypesOnlyItsKeysAndAPasteTakesEverything) {
    const struct {
        KeyboardType type;
        const char* typed;
        const char* kept;
    } cases[] = {
        {KeyboardType::NumberPad, "1a二3", "13"},
        {KeyboardType::DecimalPad, "1a2.5", "12.5"},
        {KeyboardType::PhonePad, "+86 138*#x", "+86138*#"},
        {KeyboardType::Default, "ab中 1", "ab中 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(typableText(c.type, c.typed), c.kept);
    }
    field_->setKeyboardType(KeyboardType::NumberPad);
    ASSERT_TRUE(driver_.typeText(field_.get(), "1a二3"));
    EXPECT_EQ(field_->text(), "13");
    ASSERT_TRUE(driver_.paste(field_.get(), "4b\n5"));
    EXPECT_EQ(field_->text(), "134b 5");
}

// A line longer than the field slides left as it is typed, so that the caret shows at the right
// edge; it follows the caret back, and at rest the field shows the line's start.
TEST_F(TextFieldTest, ALongLineSlidesToItsCaretAndShowsItsStartAtRest) {
    // Where the line starts, as the part of it that is drawn places it.
    const auto drawnTextX = [&] {
        RecordingContext drawn;
        field_->drawRect(drawn, field_->bounds());
        for (const auto& c : drawn.commands()) {
            if (c.kind != RecordingContext::Kind::Text) continue;
            const std::size_t at = field_->text().find(c.text.text.string());
            return c.rect.x() - measureText(field_->text().substr(0, at), field_->font()).width;
        }
        return -1.0;
    };
    delegate_->limit = 100;
    // 40 different letters of 8.5 points in a field 290 points wide.
    ASSERT_TRUE(driver_.typeText(field_.get(), "abcdefghijklmnopqrstuvwxyz0123456789ABCD"));
    EXPECT_DOUBLE_EQ(drawnTextX(), 290 - 340 - 2);
    EXPECT_DOUBLE_EQ(field_->caretRect().maxX(), field_->visibleTextRect().maxX());
    field_->setSelectedRange({0, 0});
    EXPECT_DOUBLE_EQ(drawnTextX(), 0);
    EXPECT_DOUBLE_EQ(field_->caretRect().x(), 0);
    field_->setSelectedRange({40, 0});
    driver_.deleteBackward(20);
    EXPECT_DOUBLE_EQ(drawnTextX(), 0);
    EXPECT_DOUBLE_EQ(field_->caretRect().x(), 170);
    ASSERT_TRUE(driver_.typeText(field_.get(), "EFGHIJKLMNOPQRSTUVWX"));
    driver_.dismissKeyboard();
    EXPECT_DOUBLE_EQ(drawnTextX(), 0);
}

// The text command a field draws (the first; an empty one when it draws no text).
RecordingContext::Command drawnText(TextField& field) {
    RecordingContext drawn;
    field.drawRect(drawn, field.bounds());
    for (const auto& c : drawn.commands())
        if (c.kind == RecordingContext::Kind::Text) return c;
    return {};
}

// At rest a line too long for the field shows its start cut with "…" at the field's end (the
// clear button's place narrows it); a line that fits, and a long one being edited, are drawn
// whole in one piece and clipped.
TEST_F(TextFieldTest, ALongLineAtRestEndsInAnEllipsisWithinTheField) {
    field_->setClearButtonMode(TextFieldViewMode::Always);
    delegate_->limit = 100;
    const std::string longLine(40, 'a');   // 340 points
    const struct {
        const char* name;
        std::string text;
        bool secure;
        bool editing;
        LineBreakMode drawn;
        const char* shown;
    } cases[] = {
        {"fits", "种下一棵树", false, false, LineBreakMode::Clip, "种下一棵树"},
        {"too long", longLine, false, false, LineBreakMode::TruncateTail, "…"},
        {"too long, secure", longLine, true, false, LineBreakMode::TruncateTail, "•…"},
        {"too long, edited", longLine, false, true, LineBreakMode::Clip, "aa"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        field_->setSecureTextEntry(c.secure);
        ASSERT_TRUE(driver_.typeText(field_.get(), c.text));
        if (!c.editing) driver_.dismissKeyboard();
        const Rect textRect = field_->visibleTextRect();
        EXPECT_EQ(textRect.width(), 290 - 24);
        const auto drawn = drawnText(*field_);
        EXPECT_EQ(drawn.text.lineBreak, c.drawn);
        const double width = measureText(drawn.text.text.string(), drawn.text.font).width;
        if (c.drawn == LineBreakMode::TruncateTail) {
            // Cut within the text rectangle, of a text wider than it.
            EXPECT_EQ(drawn.rect.x(), textRect.x());
            EXPECT_EQ(drawn.rect.width(), textRect.width());
            EXPECT_GT(width, textRect.width());
            EXPECT_EQ(field_->displayText().rfind(drawn.text.text.string(), 0), 0u);
            EXPECT_TRUE(field_->shownText().ends_with(c.shown)) << field_->shownText();
        } else {
            EXPECT_NE(field_->displayText().find(drawn.text.text.string()), std::string::npos);
            EXPECT_EQ(field_->shownText(), field_->displayText());
            EXPECT_TRUE(field_->shownText().find(c.shown) != std::string::npos);
            EXPECT_GE(drawn.rect.width(), width);
        }
        field_->setText("");
    }
}

// Records the longest text measured, so that a test sees how much of a long line was looked at.
class WatchingMeasurer : public TextMeasurer {
public:
    mutable std::size_t longest = 0;
    Size measure(const AttributedString& text, const Font& font, Size bounds, const TextLayoutOptions& o) const override {
        longest = std::max(longest, text.string().size());
        return fixed_.measure(text, font, bounds, o);
    }
    double lineHeight(const Font& font) const override { return fixed_.lineHeight(font); }
    std::vector<std::string> shownLines(const AttributedString& text, const Font& font, Size bounds,
                                        const TextLayoutOptions& o) const override {
        longest = std::max(longest, text.string().size());
        return fixed_.shownLines(text, font, bounds, o);
    }

private:
    FixedMetricsTextMeasurer fixed_;
};

// A key in a line of 10,000 characters measures and draws only the characters around the caret
// that can show, and draws them where the whole line would stand: the caret after the key,
// at the field's right edge once the line has slid.
TEST_F(TextFieldTest, AKeyInAVeryLongLineMeasuresAndDrawsOnlyWhatShows) {
    auto measurer = std::make_shared<WatchingMeasurer>();
    TextMeasurer::install(measurer);
    delegate_->limit = 30000;
    // Numbers, each followed by a Chinese character: no stretch of a dozen characters repeats.
    std::string line;
    for (int i = 0; utf16Length(line) < 10000; ++i) line += std::to_string(i) + "果";
    ASSERT_TRUE(driver_.tap(field_.get()));
    field_->setText(line);
    const Rect shown = field_->visibleTextRect();
    for (const std::size_t caret : {utf16Length(line), std::size_t{5000}, std::size_t{3}}) {
        SCOPED_TRACE("caret at " + std::to_string(caret));
        field_->setSelectedRange({caret, 0});
        ASSERT_TRUE(driver_.typeText(field_.get(), "b"));
        measurer->longest = 0;
        const auto drawn = drawnText(*field_);
        const Rect caretRect = field_->caretRect();
        EXPECT_LT(measurer->longest, 1000u);

        const std::string& text = field_->text();
        const std::string& piece = drawn.text.text.string();
        const std::size_t at = text.find(piece);
        const std::string beforeCaret = substringUtf16(text, {0, caret + 1});
        ASSERT_NE(at, std::string::npos);
        ASSERT_TRUE(at <= beforeCaret.size() && beforeCaret.size() <= at + piece.size());
        const Font& font = field_->font();
        EXPECT_DOUBLE_EQ(drawn.rect.x() + measureText(beforeCaret.substr(at), font).width, caretRect.x());
        if (caret > 100) {
            EXPECT_DOUBLE_EQ(caretRect.maxX(), shown.maxX());
        } else {
            EXPECT_DOUBLE_EQ(caretRect.x(), shown.x() + measureText(beforeCaret, font).width);
        }
        EXPECT_LE(drawn.rect.x(), shown.x());
        if (at + piece.size() < text.size()) {
            EXPECT_GE(drawn.rect.x() + measureText(piece, font).width, shown.maxX());
        }
    }
}

// The pasteboard lives in the process until a host installs its clipboard as the store: then
// what is copied goes there and what is pasted comes from there.
class ClipboardStore : public PasteboardStore {
public:
    std::optional<std::string> text;
    std::optional<std::string> string() const override { return text; }
    void setString(const std::string& t) override { text = t; }
};

TEST_F(TextFieldTest, APressAndHoldGivesTheKeyboardAndTheMenuPastesFromTheStore) {
    // Nothing copied: the press focuses the field and offers no menu.
    ASSERT_TRUE(driver_.longPress(field_.get()));
    EXPECT_TRUE(field_->isFirstResponder());
    EXPECT_FALSE(MenuController::shared().isMenuVisible());
    EXPECT_FALSE(Application::shared().paste());

    auto store = std::make_shared<ClipboardStore>();
    Pasteboard::general().setStore(store);
    store->text = "桌面上复制的";
    ASSERT_TRUE(driver_.longPress(other_.get()));
    EXPECT_TRUE(other_->isFirstResponder());
    ASSERT_TRUE(MenuController::shared().isMenuVisible());
    ASSERT_TRUE(driver_.tap("粘贴"));
    EXPECT_EQ(other_->text(), "桌面上复制的");
    EXPECT_FALSE(MenuController::shared().isMenuVisible());
    Pasteboard::general().setString("复制");
    EXPECT_EQ(store->text, "复制");

    // A field that cannot take the keyboard leaves the press to the view around it.
    Pasteboard::general().setStore(nullptr);
    int outerPresses = 0;
    auto outer = std::make_shared<LongPressGestureRecognizer>();
    outer->addAction([&](GestureRecognizer& r) { outerPresses += r.state() == GestureState::Began; });
    field_->superview()->addGestureRecognizer(outer);
    field_->setEnabled(false);
    ASSERT_TRUE(driver_.longPress(field_.get()));
    EXPECT_EQ(outerPresses, 1);
    EXPECT_FALSE(field_->isFirstResponder());
}

// A window torn down while one of its fields edits destroys the field as first responder:
// the keyboard goes away without asking the half-destroyed field anything.
TEST_F(TextFieldTest, KeyboardHidesWhenTheEditingFieldIsDestroyedWithItsWindow) {
    auto popup = std::make_shared<Window>(Rect{0, 0, 320, 568});
    popup->makeKeyAndVisible();
    auto field = std::make_shared<TextField>(Rect{15, 100, 290, 30});
    popup->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    ASSERT_TRUE(Application::shared().keyboard().visible);
    advance(KeyboardState::kAnimationDuration);
    int hides = 0;
    auto token = NotificationCenter::defaultCenter().addObserver(kKeyboardWillHideNotification,
                                                                 [&](const Notification&) { ++hides; });
    field.reset();
    popup.reset();
    EXPECT_EQ(hides, 1);
    EXPECT_FALSE(Application::shared().keyboard().visible);
    EXPECT_EQ(Application::shared().keyboard().input, nullptr);
    EXPECT_EQ(Application::shared().firstResponder(), nullptr);
    // The next field to edit brings the keyboard back as usual.
    ASSERT_TRUE(driver_.tap(field_.get()));
    EXPECT_TRUE(Application::shared().keyboard().visible);
}

}  // namespace
