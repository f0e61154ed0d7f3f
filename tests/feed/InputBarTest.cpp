/*
 * Drives the comment bar and the reply bar through typing, sending, closing and the emoji board,
 * and checks the 200-unit text limit on its own. SetUp() puts a comment bar at the foot of a shown
 * screen and lets it open, so each bar test starts with the keyboard up and the text empty. What
 * the bars send and each time they close reach one BarProbe, which keeps comments and replies
 * apart but adds up the closes of both. Sends by the return key and movements take time, so the
 * tests advance the driver before looking at them.
 */
#include "FeedTest.h"

#include "feed/interaction/FeedTextLimit.h"
#include "feed/interaction/TSRReplyInputView.h"
#include "feed/interaction/TSRReplyOtherInputView.h"

#include "platform/ui/Screen.h"
#include "platform/ui/Utf16.h"

#include <string>
#include <vector>

using platform::ui::Range;
using platform::ui::Rect;

namespace {

// Stands in for the screen behind both bars, so one object can show which of the two callbacks a
// text went through.
class BarProbe : public InputDelegate, public TSRReplyOtherInputDelegate {
public:
    void firstReplyInputWithReply(const std::string& reply) override { comments.push_back(reply); }
    void destoryFirstInputView() override { ++closes; }
    // Answers yes for the reply callback alone, so a caller that asks first is told no for any
    // other method.
    bool respondsTo(Method m) const override { return m == Method::SecondReplyInputWithReply; }
    void secondReplyInputWithReply(const std::string& reply) override { replies.push_back(reply); }
    void destorySeondInputView() override { ++closes; }

    std::vector<std::string> comments;
    std::vector<std::string> replies;
    int closes = 0;
};

// A comment bar at the foot of a shown screen, as the status detail makes it.
class InputBarTest : public FeedUiTest {
protected:
    void SetUp() override {
        host_ = std::make_shared<platform::ui::ViewController>();
        show(host_);
        // The screen is shown first because the foot frame is measured from its view, which is
        // also handed to the bar.
        bar_ = std::make_shared<TSRReplyInputView>(footFrame(), *host_->view());
        bar_->setDelegate(probe_);
        host_->view()->addSubview(bar_);
        // Gives the bar time to take the keyboard and rise before a test looks at it.
        driver_.advance(1);
    }
    Rect footFrame() const {
        return Rect(0, host_->view()->bounds().height() - TSRReplyInputView::kInputHeightWithShadow,
                    platform::ui::Screen::main().bounds().width(), TSRReplyInputView::kInputHeightWithShadow);
    }
    // With no alert up this gives an empty string, so a comparison fails plainly instead of
    // reading through a null pointer.
    std::string alertTitle() const { return driver_.alert() ? driver_.alert()->title : ""; }

    std::shared_ptr<platform::ui::ViewController> host_;
    std::shared_ptr<TSRReplyInputView> bar_;
    std::shared_ptr<BarProbe> probe_ = std::make_shared<BarProbe>();
};

TEST(FeedTextLimitTest, AnEditIsTakenWhenTheTextItLeavesIsAtMost200Long) {
    struct Case {
        std::size_t length;
        Range range;
        const char* replacement;
        bool accepted;
    };
    // The text left is the old length, less the part of the range inside the text, plus the
    // replacement in UTF-16 units, and it may be at most 200. Six units over five selected in a
    // full text leave 200 - 5 + 6 = 201 and are refused. In the last case only 50 of the 80 units
    // exist, leaving 150 - 50 + 1 = 101.
    const Case cases[] = {
        {199, {199, 0}, "a", true},
        {200, {200, 0}, "a", false},
        {200, {0, 0}, "", true},         // deleting
        {200, {10, 5}, "12345", true},   // pasted over a selection as long
        {200, {10, 5}, "123456", false},
        {190, {0, 190}, "short", true},
        {199, {199, 0}, "😀", false},    // two units
        {198, {198, 0}, "😀", true},
        {150, {100, 80}, "x", true},     // a range running past the end counts only the text
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " " + c.replacement);
        EXPECT_EQ(FeedTextLimit::accepts(c.length, c.range, std::string_view(c.replacement)), c.accepted);
    }
}

TEST_F(InputBarTest, TheBarOpensOverTheDimmedScreenLiftedByTheKeyboard) {
    EXPECT_TRUE(bar_->textView()->isFirstResponder());
    EXPECT_FALSE(bar_->tapView()->isHidden());
    EXPECT_DOUBLE_EQ(bar_->tapView()->alpha(), 0.6);
    EXPECT_DOUBLE_EQ(bar_->keyboardHeight(), platform::ui::KeyboardState::kHeight);
    // A negative shift moves the bar up by exactly the keyboard's height, so it rests on top of
    // it.
    EXPECT_DOUBLE_EQ(bar_->transform().ty, -bar_->keyboardHeight());
    EXPECT_FALSE(bar_->placeholderLabel()->isHidden());
    EXPECT_EQ(bar_->placeholderLabel()->text(), "评论...");
}

TEST_F(InputBarTest, TheBarGrowsUpwardsWithItsTextUpToItsMaximum) {
    // Taken before any text is set: the bottom edge must stay here while the height changes, so
    // all growth goes upwards.
    const double bottom = bar_->frame().maxY();
    struct Case {
        int characters;
        double minimum, maximum;
    };
    const Case cases[] = {
        {1, 44, 44},    // one line
        {20, 45, 77},   // wrapped: its height plus 24
        {150, 78, 78},  // capped
        {0, 44, 44},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.characters);
        bar_->setText(repeated("字", c.characters));
        driver_.advance(0.5);
        EXPECT_GE(bar_->frame().height(), c.minimum);
        EXPECT_LE(bar_->frame().height(), c.maximum);
        EXPECT_DOUBLE_EQ(bar_->frame().maxY(), bottom);
        // The text view keeps 18 points less than the bar at every size: 26 in a bar of 44, 60 in
        // one of 78.
        EXPECT_DOUBLE_EQ(bar_->textView()->frame().height(), bar_->frame().height() - 18);
        EXPECT_EQ(bar_->placeholderLabel()->isHidden(), c.characters > 0);
    }
}

TEST_F(InputBarTest, TheSendKeyTypesNoLineBreakAndSendsOnceAMomentLater) {
    ASSERT_TRUE(driver_.typeText(bar_->textView(), "你好"));
    driver_.pressReturn();
    // The second press comes while the first is still waiting, and the two together must produce
    // one comment.
    driver_.pressReturn();
    EXPECT_EQ(bar_->text(), "你好");
    EXPECT_TRUE(probe_->comments.empty());
    driver_.advance(TSRReplyInputView::kSendKeyDelay);
    EXPECT_EQ(probe_->comments, std::vector<std::string>{"你好"});
    EXPECT_EQ(probe_->closes, 1);
    // Presses that come after the bar closed send nothing.
    bar_->sendButtonPressed();
    // Both handlers are called directly, past the hidden controls, to show that a closed bar
    // ignores them and does not report a second close.
    bar_->returnButtonPressed();
    EXPECT_EQ(probe_->comments.size(), 1u);
    EXPECT_EQ(probe_->closes, 1);
}

TEST_F(InputBarTest, OnePressOfTheButtonSendsOnceEvenWithTheSendKeyPending) {
    ASSERT_TRUE(driver_.typeText(bar_->textView(), "你好"));
    driver_.pressReturn();
    ASSERT_TRUE(driver_.tap(bar_->sendButton()));
    // The button has sent at once; this gives the waiting return key its chance to fire, which
    // must not send the text again.
    driver_.advance(1);
    EXPECT_EQ(probe_->comments, std::vector<std::string>{"你好"});
    EXPECT_TRUE(bar_->isHidden());
    // The dimming view has to leave the view tree as well, since hiding the bar alone does not
    // prove that it is gone.
    EXPECT_FALSE(bar_->tapView()->superview());
}

// Both ways of sending are tried, and time passes so that a delayed send by the return key would
// show too.
TEST_F(InputBarTest, AnEmptyTextIsNotSentAndTheBarStays) {
    ASSERT_TRUE(driver_.tap(bar_->sendButton()));
    driver_.pressReturn();
    driver_.advance(1);
    EXPECT_TRUE(probe_->comments.empty());
    EXPECT_EQ(probe_->closes, 0);
    EXPECT_FALSE(bar_->isHidden());
}

TEST_F(InputBarTest, ATapOnTheDimmedScreenClosesWithoutSending) {
    ASSERT_TRUE(driver_.typeText(bar_->textView(), "不发"));
    // The point lies in the dimmed area above the bar, so the tap reaches the dimming view and not
    // a control of the bar.
    ASSERT_TRUE(driver_.tapAt({160, 100}));
    EXPECT_TRUE(probe_->comments.empty());
    EXPECT_EQ(probe_->closes, 1);
    EXPECT_FALSE(bar_->textView()->isFirstResponder());
}

TEST_F(InputBarTest, TheLimitHoldsForTypingPastingOverASelectionAndTheEmojiBoard) {
    bar_->setText(repeated("a", 200));
    ASSERT_TRUE(driver_.typeText(bar_->textView(), "b"));
    EXPECT_EQ(alertTitle(), "字数不能超过200个字符");
    // The alert is dismissed before the next edit, so a later alertTitle() can only be reporting a
    // new one. Either of its buttons leaves the text as it was.
    ASSERT_TRUE(driver_.tapAlertButton("确定"));
    EXPECT_EQ(bar_->text(), repeated("a", 200));

    // Pasted over ten selected characters: ten fit, eleven do not.
    bar_->textView()->setSelectedRange({0, 10});
    // Eleven over ten selected would leave 200 - 10 + 11 = 201; the ten pasted further down leave
    // exactly 200.
    ASSERT_TRUE(driver_.paste(bar_->textView(), repeated("c", 11)));
    EXPECT_EQ(alertTitle(), "字数不能超过200个字符");
    ASSERT_TRUE(driver_.tapAlertButton("取消"));
    EXPECT_EQ(bar_->text(), repeated("a", 200));
    bar_->textView()->setSelectedRange({0, 10});
    ASSERT_TRUE(driver_.paste(bar_->textView(), repeated("c", 10)));
    EXPECT_FALSE(driver_.alert());
    EXPECT_EQ(bar_->text(), repeated("c", 10) + repeated("a", 190));

    // An emoji from the board counts one.
    bar_->setText(repeated("a", 199));
    // The caret goes to the end, so the emoji is added after the 199 letters and replaces none of
    // them.
    bar_->textView()->setSelectedRange({199, 0});
    bar_->selectedFacialViewIsDelete(0, false);
    EXPECT_FALSE(driver_.alert());
    // The length is read from the attributed text, where an emoji from the board takes one place;
    // a typed one costs two units of the limit.
    EXPECT_EQ(bar_->textView()->attributedText().length(), 200u);
    bar_->selectedFacialViewIsDelete(0, false);
    EXPECT_EQ(alertTitle(), "字数不能超过200个字符");
    EXPECT_EQ(bar_->textView()->attributedText().length(), 200u);
}

// One handler toggles both ways: the first call puts the board in the keyboard's place, the second
// brings the keyboard back.
TEST_F(InputBarTest, TheEmojiButtonSwapsTheKeyboardAndTheBoard) {
    bar_->changeEmotionClick();
    driver_.advance(0.5);
    EXPECT_TRUE(bar_->displayFaceViewFlag());
    EXPECT_FALSE(bar_->faceView()->isHidden());
    EXPECT_FALSE(bar_->textView()->isFirstResponder());
    // The bar stays lifted over the board while the keyboard is away.
    EXPECT_DOUBLE_EQ(bar_->transform().ty, -bar_->keyboardHeight());

    bar_->changeEmotionClick();
    driver_.advance(0.5);
    EXPECT_FALSE(bar_->displayFaceViewFlag());
    EXPECT_TRUE(bar_->faceView()->isHidden());
    EXPECT_TRUE(bar_->textView()->isFirstResponder());
}

TEST_F(InputBarTest, TheReplyBarHandsItsTextToTheReplyDelegate) {
    // The comment bar is closed first, so the reply bar is the only one open; this accounts for
    // the first of the two closes counted at the end.
    bar_->disappear();
    auto other = std::make_shared<TSRReplyOtherInputView>(footFrame(), *host_->view());
    other->setDelegate(probe_);
    host_->view()->addSubview(other);
    driver_.advance(1);
    EXPECT_EQ(other->placeholderLabel()->text(), "回复...");
    ASSERT_TRUE(driver_.typeText(other->textView(), "回复你"));
    ASSERT_TRUE(driver_.tap(other->sendButton()));
    EXPECT_EQ(probe_->replies, std::vector<std::string>{"回复你"});
    EXPECT_TRUE(probe_->comments.empty());
    EXPECT_EQ(probe_->closes, 2);
}

}  // namespace
