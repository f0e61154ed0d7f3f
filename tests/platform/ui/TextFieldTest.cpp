#include "platform/foundation/NotificationCenter.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/NotificationNames.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Utf16.h"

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
