#include "ChatTest.h"

#include "chat/DXChatBarMoreView.h"
#include "chat/DXFaceView.h"
#include "chat/DXMessageToolBar.h"
#include "chat/DXRecordView.h"

#include "platform/ui/Application.h"

#include <memory>
#include <string>
#include <vector>

using platform::ui::Rect;

namespace {

// The chat screen as the bar's owner: the bar at the foot of its view; it hears every call
// and, as the chat does, puts the record overlay in its view when recording starts.
class ToolBarOwner : public platform::ui::ViewController, public DXMessageToolBarDelegate {
public:
    void viewDidLoad() override {
        const Rect area = view()->bounds();
        bar = std::make_shared<DXMessageToolBar>(
            Rect(0, area.height() - DXMessageToolBar::defaultHeight(), area.width(), DXMessageToolBar::defaultHeight()));
        bar->setDelegate(this);
        view()->addSubview(bar);
    }

    void didChangeFrameToHeight(double toHeight) override { heights.push_back(toHeight); }
    void didStyleChangeToRecord(bool changedToRecord) override {
        events.push_back(changedToRecord ? "voice on" : "voice off");
    }
    void inputTextViewWillBeginEditing(RvMessageTextView&) override { events.push_back("will begin"); }
    void inputTextViewDidBeginEditing(RvMessageTextView&) override { events.push_back("did begin"); }
    void didSendText(const std::string& text) override { sent.push_back(text); }
    void didStartRecordingVoiceAction(const std::shared_ptr<platform::ui::View>& recordView) override {
        note("start", recordView);
        recordView->setCenter(view()->center());
        view()->addSubview(recordView);
    }
    void didCancelRecordingVoiceAction(const std::shared_ptr<platform::ui::View>& recordView) override {
        note("cancel", recordView);
    }
    void didFinishRecoingVoiceAction(const std::shared_ptr<platform::ui::View>& recordView) override {
        note("finish", recordView);
    }
    void didDragOutsideAction(const std::shared_ptr<platform::ui::View>& recordView) override {
        note("outside", recordView);
    }
    void didDragInsideAction(const std::shared_ptr<platform::ui::View>& recordView) override { note("inside", recordView); }
    bool respondsTo(Method method) const override { return method != Method::DidSendText || answersSendText; }

    // What the overlay was doing when the owner heard of it.
    void note(const std::string& call, const std::shared_ptr<platform::ui::View>& recordView) {
        auto* overlay = dynamic_cast<DXRecordView*>(recordView.get());
        events.push_back(call + (overlay && overlay->isMetering() ? " metering" : "") +
                         (recordView->superview() ? " shown" : ""));
    }

    std::shared_ptr<DXMessageToolBar> bar;
    std::vector<double> heights;
    std::vector<std::string> events;
    std::vector<std::string> sent;
    bool answersSendText = true;
};

class DXMessageToolBarTest : public ChatUiTest {
protected:
    DXMessageToolBarTest() {
        owner_ = std::make_shared<ToolBarOwner>();
        show(owner_);
        bar_ = owner_->bar;
    }

    RvMessageTextView& input() { return *bar_->inputTextView(); }
    std::vector<double> takeHeights() { return std::exchange(owner_->heights, {}); }
    // The bar's frame, its toolbar row's height and the text view's height.
    std::string geometry() const {
        return platform::ui::toString(bar_->frame()) + " row " + std::to_string(int(bar_->toolbarView()->frame().height())) +
               " text " + std::to_string(int(bar_->inputTextView()->frame().height()));
    }
    std::string geometryOf(double y, double height, double row, double text) const {
        return platform::ui::toString(Rect(0, y, 320, height)) + " row " + std::to_string(int(row)) + " text " +
               std::to_string(int(text));
    }

    std::shared_ptr<ToolBarOwner> owner_;
    std::shared_ptr<DXMessageToolBar> bar_;
};

}  // namespace

TEST_F(DXMessageToolBarTest, TheBarIsBuiltOnceWithItsRowAndPanelsAtTheirFrames) {
    EXPECT_EQ(bar_->frame(), Rect(0, 522, 320, 46));
    EXPECT_EQ(bar_->styleChangeButton()->frame(), Rect(8, 5, 36, 36));
    EXPECT_EQ(bar_->faceButton()->frame(), Rect(232, 5, 36, 36));
    EXPECT_EQ(bar_->moreButton()->frame(), Rect(276, 5, 36, 36));
    EXPECT_EQ(input().frame(), Rect(50, 5, 172, 36));
    EXPECT_EQ(bar_->recordButton()->frame(), Rect(50, 5, 172, 36));
    EXPECT_TRUE(bar_->recordButton()->isHidden());
    EXPECT_EQ(bar_->previousTextViewContentHeight(), 36);
    EXPECT_EQ(input().returnKeyType(), platform::ui::ReturnKeyType::Send);
    EXPECT_TRUE(driver_.isShowing("输入新消息"));

    // Panels and overlay wait outside the bar until they are shown.
    auto* more = dynamic_cast<DXChatBarMoreView*>(bar_->moreView().get());
    ASSERT_TRUE(more);
    EXPECT_EQ(more->frame(), Rect(0, 46, 320, 80));
    auto* face = dynamic_cast<DXFaceView*>(bar_->faceView().get());
    ASSERT_TRUE(face);
    EXPECT_EQ(face->frame(), Rect(0, 46, 320, 200));
    EXPECT_EQ(face->facialView()->frame(), Rect(5, 5, 310, 190));
    ASSERT_TRUE(dynamic_cast<DXRecordView*>(bar_->recordView().get()));
    EXPECT_EQ(bar_->recordView()->frame(), Rect(90, 130, 140, 140));
    for (const auto* panel : {bar_->moreView().get(), bar_->faceView().get(), bar_->recordView().get()})
        EXPECT_EQ(panel->superview(), nullptr);

    // Entering a superview again builds nothing twice.
    const auto rowViews = bar_->toolbarView()->subviews().size();
    owner_->view()->addSubview(bar_);
    EXPECT_EQ(bar_->toolbarView()->subviews().size(), rowViews);

    bar_->setFrame(Rect(0, 500, 320, 20));
    EXPECT_EQ(bar_->frame().height(), 46);
    EXPECT_EQ(DXMessageToolBar(Rect(0, 0, 320, 10)).frame().height(), 46);
    bar_->setMaxTextInputViewHeight(300);
    EXPECT_EQ(bar_->maxTextInputViewHeight(), 200);
}

// Fixed metrics: 20 letters fit a line of the text view; a line is 19.2 high, so one line
// needs 36 points, two 55 and three 74.
TEST_F(DXMessageToolBarTest, TheBarGrowsUpwardsWithTheTextAndShrinksBack) {
    // The keyboard comes; a full line changes nothing more.
    ASSERT_TRUE(driver_.typeText(&input(), std::string(20, 'a')));
    EXPECT_EQ(takeHeights(), std::vector<double>{262});
    EXPECT_FALSE(driver_.isShowing("输入新消息"));

    ASSERT_TRUE(driver_.typeText(&input(), "b"));
    EXPECT_EQ(geometry(), geometryOf(306 - 19, 46 + 216 + 19, 65, 55));
    EXPECT_EQ(takeHeights(), std::vector<double>{281});
    // The buttons keep to the row's bottom.
    EXPECT_EQ(bar_->faceButton()->frame(), Rect(232, 24, 36, 36));

    driver_.deleteBackward();
    EXPECT_EQ(geometry(), geometryOf(306, 262, 46, 36));
    EXPECT_EQ(takeHeights(), std::vector<double>{262});

    // Past the maximum the text view stops growing and scrolls.
    bar_->setMaxTextInputViewHeight(60);
    ASSERT_TRUE(driver_.typeText(&input(), std::string(45, 'c')));
    EXPECT_EQ(geometry(), geometryOf(306 - 24, 262 + 24, 70, 60));
    EXPECT_EQ(takeHeights(), (std::vector<double>{281, 286}));
    EXPECT_GT(input().contentSize().height, input().bounds().height());
}

TEST_F(DXMessageToolBarTest, TheKeyboardAndThePanelsTakeTurnsUnderTheRow) {
    ASSERT_TRUE(driver_.tap(&input()));
    EXPECT_EQ(takeHeights(), std::vector<double>{262});
    EXPECT_EQ(bar_->frame(), Rect(0, 306, 320, 262));
    EXPECT_EQ(owner_->events, (std::vector<std::string>{"will begin", "did begin"}));

    // The keyboard goes first, then the face panel comes directly under the row.
    ASSERT_TRUE(driver_.tap(bar_->faceButton()));
    EXPECT_EQ(takeHeights(), (std::vector<double>{46, 246}));
    EXPECT_EQ(bar_->frame(), Rect(0, 322, 320, 246));
    EXPECT_TRUE(bar_->faceButton()->isSelected());
    EXPECT_EQ(bar_->activityButtomView(), bar_->faceView().get());
    EXPECT_EQ(bar_->faceView()->superview(), bar_.get());
    EXPECT_EQ(bar_->faceView()->frame(), Rect(0, 46, 320, 200));
    EXPECT_FALSE(platform::ui::Application::shared().keyboard().visible);

    // The more panel takes the face panel's place.
    ASSERT_TRUE(driver_.tap(bar_->moreButton()));
    EXPECT_EQ(takeHeights(), std::vector<double>{126});
    EXPECT_FALSE(bar_->faceButton()->isSelected());
    EXPECT_EQ(bar_->faceView()->superview(), nullptr);
    EXPECT_EQ(bar_->moreView()->frame(), Rect(0, 46, 320, 80));
    EXPECT_EQ(bar_->moreView()->superview(), bar_.get());

    // Tapping the more button again brings the keyboard back and the panel goes.
    ASSERT_TRUE(driver_.tap(bar_->moreButton()));
    EXPECT_EQ(takeHeights(), std::vector<double>{262});
    EXPECT_EQ(bar_->moreView()->superview(), nullptr);
    EXPECT_EQ(bar_->activityButtomView(), nullptr);
    EXPECT_TRUE(input().isFirstResponder());

    ASSERT_TRUE(driver_.tap(bar_->faceButton()));
    ASSERT_TRUE(driver_.tap(bar_->faceButton()));
    EXPECT_EQ(takeHeights(), (std::vector<double>{46, 246, 262}));
    EXPECT_EQ(bar_->faceView()->superview(), nullptr);

    // The owner ends editing when its list is tapped: all the way down.
    bar_->endEditing(true);
    EXPECT_EQ(takeHeights(), std::vector<double>{46});
    EXPECT_EQ(bar_->frame(), Rect(0, 522, 320, 46));
    // Nothing shown and nothing asked for: nothing happens.
    bar_->willShowBottomView(nullptr);
    EXPECT_TRUE(takeHeights().empty());
}

TEST_F(DXMessageToolBarTest, VoiceModeDropsTheTypedTextAndSwapsTheInputs) {
    ASSERT_TRUE(driver_.typeText(&input(), std::string(25, 'v')));
    owner_->events.clear();
    takeHeights();

    ASSERT_TRUE(driver_.tap(bar_->styleChangeButton()));
    EXPECT_EQ(owner_->events, std::vector<std::string>{"voice on"});
    EXPECT_EQ(input().text(), "");
    EXPECT_EQ(bar_->frame(), Rect(0, 522, 320, 46));
    EXPECT_FALSE(platform::ui::Application::shared().keyboard().visible);
    EXPECT_FALSE(bar_->recordButton()->isHidden());
    EXPECT_TRUE(input().isHidden());
    EXPECT_TRUE(driver_.isShowing("按住 说话"));

    ASSERT_TRUE(driver_.tap(bar_->styleChangeButton()));
    EXPECT_EQ(owner_->events, (std::vector<std::string>{"voice on", "will begin", "did begin", "voice off"}));
    EXPECT_TRUE(input().isFirstResponder());
    EXPECT_FALSE(input().isHidden());
    EXPECT_TRUE(bar_->recordButton()->isHidden());
    EXPECT_TRUE(driver_.isShowing("输入新消息"));
}

TEST_F(DXMessageToolBarTest, ReturnSendsThePlainTextAndEmptiesTheInput) {
    ASSERT_TRUE(driver_.typeText(&input(), "hi "));
    // An emoji picked from the panel ends the text as its tag.
    bar_->selectedFacialViewIsDelete(0, false);
    EXPECT_EQ(input().showPlainText(), "hi [em:1:]");
    driver_.pressReturn();
    EXPECT_EQ(owner_->sent, std::vector<std::string>{"hi [em:1:]"});
    EXPECT_EQ(input().text(), "");
    EXPECT_EQ(bar_->previousTextViewContentHeight(), 36);

    // A disabled return key sends nothing.
    driver_.pressReturn();
    EXPECT_EQ(owner_->sent.size(), 1u);

    // Without an owner that takes text the text is dropped, and the bar still fits the empty input.
    owner_->answersSendText = false;
    ASSERT_TRUE(driver_.typeText(&input(), std::string(30, 'x')));
    EXPECT_EQ(bar_->previousTextViewContentHeight(), 55);
    driver_.pressReturn();
    EXPECT_EQ(owner_->sent.size(), 1u);
    EXPECT_EQ(input().text(), "");
    EXPECT_EQ(bar_->frame(), Rect(0, 306, 320, 262));
}

TEST_F(DXMessageToolBarTest, TheFacePanelsSendButtonSendsOnlyText) {
    ASSERT_TRUE(driver_.tap(bar_->faceButton()));
    auto* face = dynamic_cast<DXFaceView*>(bar_->faceView().get());
    ASSERT_TRUE(face);
    ASSERT_TRUE(driver_.tap(face->facialView()->sendButton()));
    EXPECT_TRUE(owner_->sent.empty());

    ASSERT_TRUE(driver_.tap(face->facialView()->viewWithTag(4)));
    ASSERT_TRUE(driver_.tap(face->facialView()->viewWithTag(2)));
    EXPECT_EQ(input().showPlainText(), "[em:5:][em:3:]");
    ASSERT_TRUE(driver_.tap(face->facialView()->sendButton()));
    EXPECT_EQ(owner_->sent, std::vector<std::string>{"[em:5:][em:3:]"});
    EXPECT_EQ(input().text(), "");
    // The panel stays for the next emoji.
    EXPECT_EQ(bar_->activityButtomView(), face);
}

TEST_F(DXMessageToolBarTest, HoldToTalkTellsTheOverlayAndTheOwnerEachPhaseInOrder) {
    ASSERT_TRUE(driver_.tap(bar_->styleChangeButton()));
    owner_->events.clear();
    auto* overlay = dynamic_cast<DXRecordView*>(bar_->recordView().get());
    ASSERT_TRUE(overlay);
    auto& app = platform::ui::Application::shared();
    const platform::ui::Point button = driver_.centerOf(bar_->recordButton());
    const platform::ui::Point away{button.x, button.y - 150};

    app.touchBegan(button);
    EXPECT_EQ(owner_->events, std::vector<std::string>{"start metering"});
    EXPECT_EQ(overlay->superview(), owner_->view().get());
    EXPECT_TRUE(driver_.isShowing("松开 发送"));
    advance(1);
    EXPECT_TRUE(overlay->isMetering());

    app.touchMoved(away);
    EXPECT_EQ(overlay->textLabel()->text(), "松开手指，取消发送");
    EXPECT_EQ(overlay->textLabel()->backgroundColor(), platform::ui::Color::red());
    app.touchMoved(button);
    EXPECT_EQ(overlay->textLabel()->text(), "手指上滑，取消发送");
    EXPECT_EQ(overlay->textLabel()->backgroundColor(), platform::ui::Color::clear());

    // Released on the button: the overlay stops before the owner finishes the recording.
    app.touchEnded(button);
    EXPECT_EQ(owner_->events, (std::vector<std::string>{"start metering", "outside metering shown",
                                                        "inside metering shown", "finish shown"}));
    EXPECT_EQ(overlay->superview(), nullptr);

    // Released off the button: the owner cancels while the overlay still runs.
    owner_->events.clear();
    app.touchBegan(button);
    advance(0.5);
    app.touchMoved(away);
    app.touchEnded(away);
    EXPECT_EQ(owner_->events, (std::vector<std::string>{"start metering", "outside metering shown",
                                                        "cancel metering shown"}));
    EXPECT_FALSE(overlay->isMetering());
    EXPECT_EQ(overlay->superview(), nullptr);

    // Interrupted from outside: the overlay stops and goes; the owner hears nothing more.
    owner_->events.clear();
    app.touchBegan(button);
    bar_->cancelTouchRecord();
    EXPECT_FALSE(overlay->isMetering());
    EXPECT_EQ(overlay->superview(), nullptr);
    EXPECT_EQ(owner_->events, std::vector<std::string>{"start metering"});
    app.touchCancelled();
}
