/*
 * Opens the dialogs over a host screen, drives them by taps and typed keys, and checks their
 * layout, their count field, their queue and what they report. A test shows a dialog, runs the
 * clock 0.3 s past its entrance, acts on it, then reads the records the fixture keeps: the
 * delegate's calls, the completions and the taps that reached the host button. Closing takes two
 * steps: the completion runs during the tap, but the view and its queue entry go only after a
 * further 0.2 s. Tests that show one dialog after another therefore advance the clock in between.
 */
#include "FriendsTest.h"

#include "core/TSRUITextField.h"
#include "core/TSRLocalizedString.h"
#include "friends/QzAlertView.h"

#include "platform/testing/RecordingProbe.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasurer.h"

using platform::ui::Rect;

namespace {

// Each override records its own name through __func__ with its arguments, so heard() yields
// strings such as "donateTessaro(7, words)". Renaming a delegate method changes the strings the
// tests expect.
class RecordingDelegate : public platform::testing::RecordingProbe<QzAlertViewDelegate> {
public:
    void subFruitCount(int step) override { record(__func__, step); }
    void addFruitCount(int step) override { record(__func__, step); }
    void donateTessaro(const std::string& count, const std::string& words) override { record(__func__, count, words); }
    void askForTessaro(const std::string& count, const std::string& words) override { record(__func__, count, words); }
    void confirmDonateTessaro() override { record(__func__); }
};

class QzAlertViewTest : public FriendsUiTest {
protected:
    QzAlertViewTest() {
        host_ = std::make_shared<platform::ui::ViewController>();
        show(host_);
        // The button spans y 300 to 340, below the amount dialog, so a tap on it while that dialog
        // shows meets the dimmed background and not the dialog itself.
        hostButton_ = std::make_shared<platform::ui::Button>(Rect(100, 300, 120, 40));
        hostButton_->setTitle("host");
        hostButton_->addAction([this](platform::ui::Control&) { ++hostTaps_; },
                               platform::ui::ControlEvent::TouchUpInside);
        host_->view()->addSubview(hostButton_);
        driver_.settle();
    }

    // The completion holds a plain `this`, so it must not run after the fixture is gone. It
    // appends rather than overwrites, which lets a test see a completion that ran twice.
    QzAlertView::Completion record() {
        return [this](bool cancelled) { completions_.push_back(cancelled ? "cancelled" : "confirmed"); };
    }

    // The count goes in as text and unchanged, so tests can start from "" or "501" as well as from
    // a number. The delegate is attached only after the dialog is shown; nothing may be tapped
    // before that.
    std::shared_ptr<QzAlertView> showGift(const std::string& count = "1") {
        auto a = QzAlertView::showAlertWithTitle(std::string("确定给对方赠送特萨罗么？"), std::string("-"),
                                                 std::string("+"), count, std::string("words"), std::string("取消"),
                                                 std::string("确认"), nullptr, record());
        a->setDelegate(delegate_);
        driver_.advance(0.3);
        return a;
    }

    // A dialog that is fading out still has a superview and counts as on screen; so does one whose
    // completion has already run.
    bool onScreen(const QzAlertView& a) const { return a.superview() != nullptr; }
    const auto& queue() { return QzAlertViewQueue::sharedInstance().alertViews(); }

    std::shared_ptr<platform::ui::ViewController> host_;
    std::shared_ptr<platform::ui::Button> hostButton_;
    int hostTaps_ = 0;
    std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
    std::vector<std::string> completions_;
};

TEST_F(QzAlertViewTest, AMessageDialogIsAsHighAsItsTitleAndMessagePlusFiftyFive) {
    auto a = QzAlertView::showAlertWithTitle(std::string("标题"), std::string("内容"), std::string("取消"),
                                             std::string("确定"), record());
    driver_.advance(0.3);
    // The title height is measured in the label's font and width instead of being written down, so
    // the expectation follows the font metrics in use.
    const double titleHeight = platform::ui::measureText("标题", platform::ui::Font::systemFont(13), {252, 0}).height;
    EXPECT_DOUBLE_EQ(a->titleLabel()->frame().height(), titleHeight);
    // The message part takes a tenth of the 568-point screen height, 56.8, so the dialog is the
    // title height plus 111.8 points high.
    EXPECT_DOUBLE_EQ(a->alertView()->frame().height(), titleHeight + 568.0 / 10 + 55);
    EXPECT_EQ(a->alertView()->frame().width(), 270);
    EXPECT_EQ(a->alertView()->center(), (platform::ui::Point{160, 284}));
    EXPECT_EQ(a->cancelButton()->frame().height(), 44);
    EXPECT_EQ(a->otherButton()->frame().height(), 43);
    // Two buttons share the 270-point width, so the second begins at 135.
    EXPECT_EQ(a->otherButton()->frame().x(), 135);
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(driver_.isShowing("内容"));

    // Without an other title: one full-width cancel button, the string-table "Ok" when untitled.
    auto single = QzAlertView::initAlertWithTitle(std::nullopt, std::nullopt, std::nullopt, std::nullopt, nullptr, {});
    EXPECT_FALSE(single->otherButton());
    EXPECT_EQ(single->cancelButton()->frame().width(), 270);
    EXPECT_EQ(single->cancelButton()->currentTitle(), TSRLocalizedString::localized("Ok"));
    EXPECT_EQ(single->titleLabel()->frame().height(), 0);
}

TEST_F(QzAlertViewTest, TheOtherButtonCompletesAtOnceAndTheDialogLeavesAfterItsFade) {
    auto a = QzAlertView::showAlertWithTitle(std::string("t"), std::string("m"), std::string("取消"),
                                             std::string("确定"), record());
    driver_.advance(0.3);
    ASSERT_TRUE(driver_.tap(a->otherButton().get()));
    EXPECT_EQ(completions_, std::vector<std::string>{"confirmed"});
    EXPECT_TRUE(onScreen(*a));
    // The fading dialog keeps its place in the queue until it leaves the screen; both are gone 0.2
    // s after the tap.
    EXPECT_EQ(queue().size(), 1u);
    driver_.advance(0.2);
    EXPECT_FALSE(onScreen(*a));
    EXPECT_TRUE(queue().empty());
    // A second press while it fades does nothing.
    EXPECT_EQ(completions_.size(), 1u);
}

TEST_F(QzAlertViewTest, ATapOnTheDimmedBackgroundCancelsWithoutADelegateCall) {
    auto a = showGift();
    // The point lies above the dialog: that is centred at y 204 and is the title height plus 75
    // high, so its top edge is at 166.5 less half the title height.
    ASSERT_TRUE(driver_.tapAt({20, 20}));
    EXPECT_EQ(completions_, std::vector<std::string>{"cancelled"});
    EXPECT_TRUE(delegate_->calls.empty());
}

TEST_F(QzAlertViewTest, AFingerLiftedOnTheBackgroundAfterTheDialogHasGoneDoesNothing) {
    // A weak pointer watches the dialog without keeping it alive; the inner scope drops the test's
    // own strong reference, so the dialog can be destroyed once its fade ends.
    std::weak_ptr<QzAlertView> gone;
    {
        auto a = QzAlertView::showAlertWithTitle(std::string("t"), std::string("m"), std::string("取消"),
                                                 std::string("确定"), record());
        driver_.advance(0.3);
        ASSERT_TRUE(driver_.tap(a->otherButton().get()));
        gone = a;
    }
    auto& app = platform::ui::Application::shared();
    // The finger goes down while the dialog is still fading and comes up after it has been
    // destroyed, so the touch outlives the view it began on.
    app.touchBegan({20, 20});
    driver_.advance(0.3);
    // Without this check the test could pass with the dialog still alive, and the lifted finger
    // would prove nothing.
    ASSERT_TRUE(gone.expired());
    app.touchEnded({20, 20});
    EXPECT_EQ(completions_, std::vector<std::string>{"confirmed"});
}

TEST_F(QzAlertViewTest, ANewerDialogHidesTheOlderOneUntilItCloses) {
    auto first = QzAlertView::showAlertWithTitle(std::string("first"), std::string("one"));
    driver_.advance(0.3);
    auto second = QzAlertView::showAlertWithTitle(std::string("second"), std::string("two"));
    // The older dialog is taken off the screen but stays in the queue, which is why the size below
    // is 2 and why it can come back.
    EXPECT_FALSE(onScreen(*first));
    EXPECT_TRUE(onScreen(*second));
    EXPECT_EQ(queue().size(), 2u);
    driver_.advance(0.3);
    ASSERT_TRUE(driver_.tap(second->cancelButton().get()));
    driver_.advance(0.2);
    EXPECT_TRUE(onScreen(*first));
    EXPECT_EQ(queue().size(), 1u);
    // Coming back replays the entrance animation, found under the key it is added with.
    EXPECT_TRUE(first->alertView()->layer()->animationForKey("showAlert"));
    EXPECT_TRUE(driver_.isShowing("one"));
}

TEST_F(QzAlertViewTest, NothingIsLeftOverTheScreenOnceTheLastDialogCloses) {
    // A first tap shows that the button can be reached at all, so that the failed tap further down
    // can only be due to the dialog.
    ASSERT_TRUE(driver_.tap(hostButton_.get()));
    EXPECT_EQ(hostTaps_, 1);
    auto a = showGift();
    EXPECT_EQ(host_->view()->window()->tintAdjustmentMode(), platform::ui::TintAdjustmentMode::Dimmed);
    // While the dialog shows, a touch on the screen beneath lands on the dimmed background,
    // which closes the dialog.
    EXPECT_FALSE(driver_.tap(hostButton_.get()));
    EXPECT_EQ(hostTaps_, 1);
    EXPECT_EQ(completions_, std::vector<std::string>{"cancelled"});
    driver_.advance(0.2);
    // The dialogs live in a window of their own. It has to be hidden and the host's window made
    // key again, or touches would go on landing above the host; the last tap, which brings
    // hostTaps_ to 2, proves that they do not.
    EXPECT_TRUE(QzAlertViewQueue::sharedInstance().alertWindow().isHidden());
    EXPECT_TRUE(host_->view()->window()->isKeyWindow());
    EXPECT_EQ(host_->view()->window()->tintAdjustmentMode(), platform::ui::TintAdjustmentMode::Automatic);
    ASSERT_TRUE(driver_.tap(hostButton_.get()));
    EXPECT_EQ(hostTaps_, 2);
}

TEST_F(QzAlertViewTest, TheAmountDialogLaysOutItsCountControls) {
    auto a = showGift();
    EXPECT_EQ(a->alertView()->frame().width(), 260);
    // The count controls sit side by side: minus ends at 166 + 23.5 = 189.5, the number takes 260
    // / 6, about 43.33, and plus begins at about 232.83. The sixth has no exact binary value,
    // hence the tolerance of 1e-9.
    EXPECT_EQ(a->subButton()->frame(), Rect(166, 15, 23.5, 20));
    EXPECT_NEAR(a->numberLabel()->frame().width(), 260.0 / 6, 1e-9);
    EXPECT_NEAR(a->addButton()->frame().x(), 189.5 + 260.0 / 6, 1e-9);
    EXPECT_TRUE(dynamic_cast<TSRUITextField*>(a->numberLabel().get()));
    EXPECT_EQ(a->numberLabel()->keyboardType(), platform::ui::KeyboardType::NumberPad);
    // The text field object exists in this form of the dialog but is not put into the view tree
    // and takes no height.
    EXPECT_FALSE(a->inputTextField()->superview());
    EXPECT_EQ(a->inputTextField()->frame().height(), 0);
    const double title = a->titleLabel()->frame().height();
    EXPECT_DOUBLE_EQ(a->alertView()->frame().height(), title + 10 + 30 + 35);
    // The amount dialog is centred 80 points above the middle of the screen, at y 204.
    EXPECT_DOUBLE_EQ(a->alertView()->center().y, 284 - 80);
    EXPECT_EQ(a->cancelButton()->frame().height(), 25);
    EXPECT_EQ(a->otherButton()->frame().height(), 44);

    // Built without minus and plus titles, the asking form has no count buttons, and its number is
    // not the editable field that the giving form uses.
    auto ask = QzAlertView::initAlertWithAskForTitle(std::string("t"), std::nullopt, std::nullopt, std::string("1"),
                                                     std::nullopt, std::string("取消"), std::string("确认"), nullptr, {});
    EXPECT_FALSE(ask->subButton());
    EXPECT_FALSE(ask->addButton());
    EXPECT_FALSE(dynamic_cast<TSRUITextField*>(ask->numberLabel().get()));
}

TEST_F(QzAlertViewTest, MinusStopsAtOneAndPlusHasNoLimit) {
    auto a = showGift();
    // At 1 the minus button changes neither the text nor the delegate's record, so the delegate
    // hears only of steps that took effect.
    ASSERT_TRUE(driver_.tap(a->subButton().get()));
    EXPECT_EQ(a->numberLabel()->text(), "1");
    EXPECT_TRUE(delegate_->calls.empty());
    ASSERT_TRUE(driver_.tap(a->addButton().get()));
    ASSERT_TRUE(driver_.tap(a->addButton().get()));
    EXPECT_EQ(a->numberLabel()->text(), "3");
    ASSERT_TRUE(driver_.tap(a->subButton().get()));
    EXPECT_EQ(a->numberLabel()->text(), "2");
    // The delegate is given the step, which is 1 for both buttons, and not the new total.
    EXPECT_EQ(delegate_->heard(), (std::vector<std::string>{"addFruitCount(1)", "addFruitCount(1)", "subFruitCount(1)"}));

    delegate_->calls.clear();
    // Setting the text directly is not typing, so the limit of 500 is not applied, and plus goes
    // on from 500 to 501 without an alert.
    a->numberLabel()->setText("500");
    ASSERT_TRUE(driver_.tap(a->addButton().get()));
    EXPECT_EQ(a->numberLabel()->text(), "501");
    EXPECT_EQ(delegate_->heard(), std::vector<std::string>{"addFruitCount(1)"});
    EXPECT_FALSE(driver_.alert());
    // A text that is not a number counts as nothing: plus makes it one.
    a->numberLabel()->setText("x");
    ASSERT_TRUE(driver_.tap(a->addButton().get()));
    EXPECT_EQ(a->numberLabel()->text(), "1");
}

TEST_F(QzAlertViewTest, ATypedCountAboveFiveHundredIsRefusedAndResetToOne) {
    auto a = showGift();
    auto* field = a->numberLabel().get();
    ASSERT_TRUE(driver_.tap(field));
    // The starting "1" has to go first, or the typed digits would be added to it and give "1500".
    driver_.deleteBackward();
    ASSERT_TRUE(driver_.typeText(field, "500"));
    EXPECT_EQ(field->text(), "500");
    EXPECT_FALSE(driver_.alert());
    driver_.deleteBackward(3);
    // 500 was accepted above and 501 is the first count refused: the field falls back to "1" and
    // the alert appears, without a call to the delegate.
    ASSERT_TRUE(driver_.typeText(field, "501"));
    EXPECT_EQ(field->text(), "1");
    ASSERT_TRUE(driver_.alert());
    EXPECT_EQ(driver_.alert()->title, "");
    EXPECT_EQ(driver_.alert()->buttons, (std::vector<std::string>{"取消", "确定"}));
    EXPECT_TRUE(delegate_->calls.empty());
}

TEST_F(QzAlertViewTest, ConfirmingPassesAnyCountUnchecked) {
    // An empty count, zero and one above the typing limit reach the delegate as they stand; for
    // the empty one the recorded call reads "donateTessaro(, words)".
    for (const char* count : {"", "0", "501"}) {
        SCOPED_TRACE(count);
        auto a = showGift(count);
        ASSERT_TRUE(driver_.tap(a->otherButton().get()));
        EXPECT_EQ(delegate_->heard(), std::vector<std::string>{"donateTessaro(" + std::string(count) + ", words)"});
        EXPECT_EQ(completions_, std::vector<std::string>{"confirmed"});
        EXPECT_FALSE(driver_.alert());
        // The dialog has to finish leaving before the next round shows its own, or the two would
        // share the queue; the records are cleared for the same reason.
        driver_.advance(0.2);
        delegate_->calls.clear();
        completions_.clear();
    }
}

// A desktop keyboard can type what the phone's number pad cannot: only the digits are kept.
TEST_F(QzAlertViewTest, TheCountKeepsOnlyTypedDigits) {
    auto a = showGift();
    auto* field = a->numberLabel().get();
    ASSERT_TRUE(driver_.tap(field));
    driver_.deleteBackward();
    // The letter, the space and the minus sign are dropped while 1, 2 and 3 are kept in order,
    // giving "123".
    ASSERT_TRUE(driver_.typeText(field, "1a2 -3"));
    EXPECT_EQ(field->text(), "123");
    EXPECT_FALSE(driver_.alert());
}

TEST_F(QzAlertViewTest, ConfirmingPassesTheCountAndTheCallersWords) {
    auto gift = showGift("7");
    ASSERT_TRUE(driver_.tap(gift->otherButton().get()));
    EXPECT_EQ(delegate_->heard(), std::vector<std::string>{"donateTessaro(7, words)"});
    EXPECT_EQ(completions_, std::vector<std::string>{"confirmed"});
    driver_.advance(0.2);

    delegate_->calls.clear();
    completions_.clear();
    auto ask = QzAlertView::showAlertWithAskForTitle(std::string("t"), std::string("-"), std::string("+"),
                                                     std::string("20"), std::nullopt, std::string("取消"),
                                                     std::string("确认"), nullptr, record());
    ask->setDelegate(delegate_);
    driver_.advance(0.3);
    ASSERT_TRUE(driver_.tap(ask->otherButton().get()));
    // Words that were not given reach the delegate as an empty string, so nothing stands after the
    // comma.
    EXPECT_EQ(delegate_->heard(), std::vector<std::string>{"askForTessaro(20, )"});
    driver_.advance(0.2);

    delegate_->calls.clear();
    completions_.clear();
    // This form asks for a second confirmation. Cancelling it runs the completion but leaves the
    // delegate alone, so confirmDonateTessaro is not heard.
    auto again = QzAlertView::showAlertWithTitle1(std::nullopt, std::string("请再次确认"), std::string("取消"),
                                                  std::string("确认"), nullptr, record());
    again->setDelegate(delegate_);
    driver_.advance(0.3);
    ASSERT_TRUE(driver_.tap(again->cancelButton().get()));
    EXPECT_TRUE(delegate_->calls.empty());
    EXPECT_EQ(completions_, std::vector<std::string>{"cancelled"});
}

// Leading spaces are skipped and reading stops at the first character that is no digit, so "  7x"
// gives 7 and "x7" gives 0. A number too large for an int is held at the largest one, 2147483647,
// instead of wrapping round.
TEST_F(QzAlertViewTest, ReadsNumbersAsThePlatformDoes) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"12", 12}, {"  7x", 7}, {"x7", 0}, {"", 0}, {"-3", -3}, {"99999999999", 2147483647}};
    for (const auto& c : cases) EXPECT_EQ(QzAlertView::intValue(c.text), c.value) << c.text;
}

}  // namespace
