#include "platform/testing/UiTest.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/KeyboardWindow.h"
#include "platform/ui/TextField.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace platform::ui;
using platform::testing::UiTest;

namespace {

class KeyboardWindowTest : public UiTest {
protected:
    void SetUp() override {
        screen_ = std::make_shared<ViewController>();
        field_ = std::make_shared<TextField>(Rect{10, 100, 300, 30});
        field_->setReturnKeyType(ReturnKeyType::Send);
        accessory_ = std::make_shared<View>(Rect{0, 0, 320, 44});
        field_->setInputAccessoryView(accessory_);
        screen_->view()->addSubview(field_);
        hidden_ = std::make_shared<Button>(Rect{0, 480, 320, 60});
        hidden_->addAction([this](Control&) { ++hiddenTaps_; }, ControlEvent::TouchUpInside);
        screen_->view()->addSubview(hidden_);
        show(screen_);
    }
    KeyboardWindow& keyboard() const { return *static_cast<KeyboardWindow*>(Application::shared().keyboardWindow()); }
    // A finger on the key that shows `cap`.
    bool press(const std::string& cap) {
        const auto& keys = keyboard().keys();
        auto key = std::find_if(keys.begin(), keys.end(), [&](const auto& k) { return k.cap == cap; });
        if (key == keys.end()) return false;
        const Point c = key->frame.center();
        return driver_.tapAt({keyboard().frame().x() + c.x, keyboard().frame().y() + c.y});
    }
    std::shared_ptr<ViewController> screen_;
    std::shared_ptr<TextField> field_;
    std::shared_ptr<View> accessory_;
    std::shared_ptr<Button> hidden_;
    int hiddenTaps_ = 0;
};

// The accessory view's own views are laid out with the keyboard's window, so a button on it
// shows its title (or its picture).
TEST_F(KeyboardWindowTest, TheAccessorysViewsAreLaidOutInTheKeyboardsWindow) {
    auto hide = std::make_shared<Button>(Rect{270, 7, 40, 30});
    hide->setTitle("收起");
    accessory_->addSubview(hide);
    ASSERT_TRUE(driver_.tap(field_.get()));
    driver_.settle();
    ASSERT_EQ(accessory_->superview(), &keyboard());
    const Rect title = hide->titleLabel()->frame();
    EXPECT_GT(title.width(), 0);
    EXPECT_TRUE(hide->bounds().contains(title));
}

// The keyboard is a window of its own over the screen's foot, its input's accessory view along
// its top, its keys typing into the field; what lies under it takes no touch; alerts come above
// it (and dim it); it goes when the field lets the keyboard go.
TEST_F(KeyboardWindowTest, TheKeyboardIsAWindowThatTypesAndCoversWhatIsUnderIt) {
    ASSERT_TRUE(driver_.tap(field_.get()));
    auto& app = Application::shared();
    ASSERT_NE(app.keyboardWindow(), nullptr);
    EXPECT_FALSE(keyboard().isHidden());
    EXPECT_EQ(keyboard().frame(), app.keyboard().frame);
    EXPECT_EQ(keyboard().frame(), (Rect{0, 568 - 216 - 44, 320, 216 + 44}));
    EXPECT_EQ(accessory_->superview(), &keyboard());
    const auto windows = app.windows();
    EXPECT_EQ(std::count(windows.begin(), windows.end(), app.keyboardWindow()), 0);

    // The pinyin layout's letters in lower case, "空格" and the return key named for the field.
    for (const char* cap : {"q", "a", "m", "空格", "发送", "123", "⇧", "⌫"}) {
        SCOPED_TRACE(cap);
        const auto& keys = keyboard().keys();
        EXPECT_TRUE(std::any_of(keys.begin(), keys.end(), [&](const auto& k) { return k.cap == cap; }));
    }
    ASSERT_TRUE(press("h"));
    ASSERT_TRUE(press("⇧"));
    ASSERT_TRUE(press("A"));
    ASSERT_TRUE(press("空格"));
    ASSERT_TRUE(press("x"));
    ASSERT_TRUE(press("⌫"));
    EXPECT_EQ(field_->text(), "hA ");
    ASSERT_TRUE(press("123"));
    ASSERT_TRUE(press("7"));
    EXPECT_EQ(field_->text(), "hA 7");

    EXPECT_FALSE(driver_.tap(hidden_.get()));
    EXPECT_EQ(hiddenTaps_, 0);

    AlertView::create("提示", "", nullptr, std::string("确定"))->show();
    driver_.settle();
    const auto onScreen = app.screenWindows();
    const auto at = [&](const Window* w) { return std::find(onScreen.begin(), onScreen.end(), w) - onScreen.begin(); };
    EXPECT_LT(at(window_.get()), at(app.keyboardWindow()));
    EXPECT_LT(at(app.keyboardWindow()), at(onScreen.back()));
    EXPECT_EQ(onScreen.back()->windowLevel(), Window::kLevelAlert);
    ASSERT_TRUE(driver_.tapAlertButton("确定"));

    driver_.dismissKeyboard();
    EXPECT_TRUE(keyboard().isHidden());
    EXPECT_EQ(accessory_->superview(), nullptr);
    EXPECT_TRUE(driver_.tap(hidden_.get()));
    EXPECT_EQ(hiddenTaps_, 1);
}

TEST_F(KeyboardWindowTest, ANumericFieldGetsTheNumberPad) {
    field_->setKeyboardType(KeyboardType::NumberPad);
    ASSERT_TRUE(driver_.tap(field_.get()));
    std::vector<std::string> digits;
    for (const auto& key : keyboard().keys())
        if (key.action == KeyboardWindow::Action::Character) digits.push_back(key.text);
    EXPECT_EQ(digits, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"}));
    const auto& keys = keyboard().keys();
    const auto seven = std::find_if(keys.begin(), keys.end(), [](const auto& k) { return k.text == "7"; });
    ASSERT_NE(seven, keys.end());
    ASSERT_TRUE(driver_.tapAt({seven->frame.midX(), keyboard().frame().y() + seven->frame.midY()}));
    EXPECT_EQ(field_->text(), "7");
}

}  // namespace
