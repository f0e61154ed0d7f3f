/*
 * Plays voice calls between the session user and a peer on an in-process service, and checks the
 * call screen by its texts, button frames, notifications, stored record and what the peer's log
 * shows. The fixture rings a call in, or a test places one, and the session is handed to a screen
 * presented on a bare root controller. A test then taps buttons, ends the call from the peer's
 * side or calls the screen's status callback itself. The service is settled before the interface,
 * since the screen reacts to what the service delivers.
 */
#include "ChatImTest.h"
#include "ChatSnapshot.h"

#include "chat/CallSessionViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/render/ScreenRenderer.h"
#include "platform/services/ImCallManager.h"
#include "platform/services/ImMessageBody.h"
#include "platform/testing/ImTestRecorder.h"

using platform::im::ImCallReason;
using platform::im::ImCallStatus;
using platform::ui::Rect;

namespace {

// Holds the screen and collects what it announces. closes_ and inserted_ run on through a whole
// test, so one that plays several calls either clears them or expects the sum.
class CallSessionViewControllerTest : public ChatImUiTest {
protected:
    void SetUp() override {
        ChatImUiTest::SetUp();
        root_ = std::make_shared<platform::ui::ViewController>();
        show(root_);
        closeToken_ = platform::NotificationCenter::defaultCenter().addObserver(
            "callControllerClose", [this](const platform::Notification&) { ++closes_; });
        insertToken_ = platform::NotificationCenter::defaultCenter().addObserver(
            "insertCallMessage", [this](const platform::Notification& n) {
                inserted_.push_back(std::static_pointer_cast<platform::im::ImMessage>(n.object));
            });
    }

    // The peer calls; the call screen comes up for the incoming session.
    void ringIn() {
        // The listener goes in before the peer calls, because this side's session is learnt from
        // it; asyncMakeVoiceCall returns the caller's session.
        auto listener = std::make_shared<platform::testing::ImTestRecorder>();
        platform::im::ImClient::shared().callManager().addDelegate(listener);
        auto call = peer().calls().asyncMakeVoiceCall(kOwn, 50);
        ASSERT_TRUE(call);
        peerSession_ = *call;
        bed_.settle();
        driver_.settle();
        ASSERT_TRUE(listener->lastSession);
        ASSERT_EQ(listener->lastSession->status(), ImCallStatus::Incoming);
        screen_ = CallSessionViewController::initCallInWithSession(listener->lastSession);
        root_->presentViewController(screen_, false);
        driver_.settle();
    }
    // Settles the service and the screen; the dismissal's animation finishes.
    void settleAll() {
        // The service goes first: an end of call it delivers stops the clock before the second
        // below passes, so that second is not counted.
        bed_.settle();
        driver_.advance(1);
    }
    // The title is on a label inside the button, so the frame wanted is its superview's. A title
    // that is not found gives an empty Rect, which fails the comparison without dereferencing
    // null.
    Rect buttonFrame(const std::string& title) {
        auto* label = driver_.find(title);
        return label && label->superview() ? label->superview()->frame() : Rect();
    }
    // Taps the answer button and lets the accept pass through the service. The driver is settled,
    // not advanced, so the call length is still 0 when the test goes on.
    void answer() {
        ASSERT_TRUE(driver_.tap("接听"));
        bed_.settle();
        driver_.settle();
        ASSERT_EQ(screen_->statusLabelText(), "可以通话了...");
    }
    // An empty string stands for no message, or one with other than a single body; it matches none
    // of the expected records.
    std::string lastRecordText() {
        auto last = withPeer()->latestMessage();
        return last && last->messageBodies().size() == 1 ? last->messageBodies()[0]->text() : "";
    }
    // Tests compare the whole list, so an end reported twice fails just as a wrong reason does.
    // Entries stay in the log until it is cleared.
    std::vector<std::string> peerCallEnds() { return peer().events->eventsStartingWith("callSessionStatusChanged 0"); }

    std::shared_ptr<platform::ui::ViewController> root_;
    std::shared_ptr<CallSessionViewController> screen_;
    std::shared_ptr<platform::im::ImCallSession> peerSession_;
    int closes_ = 0;
    std::vector<std::shared_ptr<platform::im::ImMessage>> inserted_;
    platform::ObserverToken closeToken_;
    platform::ObserverToken insertToken_;
};

}  // namespace

TEST_F(CallSessionViewControllerTest, AnIncomingCallRingsWithAnswerAndHangUpSideBySide) {
    ringIn();
    EXPECT_EQ(screen_->statusLabelText(), "等待接听...");
    EXPECT_TRUE(driver_.isShowing(kPeer));
    ASSERT_TRUE(driver_.find("挂断"));
    ASSERT_TRUE(driver_.find("接听"));
    EXPECT_EQ(buttonFrame("挂断"), Rect(30, 448, 100, 40));
    EXPECT_EQ(buttonFrame("接听"), Rect(190, 448, 100, 40));
    EXPECT_EQ(closes_, 0);
}

// The mute and speaker toggles are hidden while the call rings and join once it is answered;
// a tap flips only its own toggle's picture, a second tap brings it back.
TEST_F(CallSessionViewControllerTest, TheTogglesJoinOnceAnsweredAndEachFlipsItsOwnPicture) {
    ringIn();
    EXPECT_FALSE(driver_.isShowing("静音"));
    EXPECT_FALSE(driver_.isShowing("免提"));
    answer();
    auto* silence = dynamic_cast<platform::ui::Button*>(driver_.findById("silenceButton"));
    auto* speaker = dynamic_cast<platform::ui::Button*>(driver_.findById("speakerOutButton"));
    ASSERT_TRUE(silence && speaker);
    // The toggles line up with the ends of the answered call's hang-up button, which spans x 60 to
    // 260: one starts at 60, the other ends at 220 + 40 = 260. Each caption starts 5 points under
    // its picture, at 338 + 40 + 5 = 383.
    EXPECT_EQ(silence->frame(), Rect(60, 338, 40, 40));
    EXPECT_EQ(speaker->frame(), Rect(220, 338, 40, 40));
    EXPECT_EQ(driver_.find("静音")->frame(), Rect(60, 383, 40, 20));
    EXPECT_EQ(driver_.find("免提")->frame(), Rect(220, 383, 40, 20));
    // Reads both buttons anew on each call, so one comparison also shows that the untouched toggle
    // kept its picture.
    auto pictures = [&] { return silence->currentImage()->name() + " " + speaker->currentImage()->name(); };
    EXPECT_EQ(pictures(), "call_silence call_out");
    ASSERT_TRUE(driver_.tap(silence));
    EXPECT_EQ(pictures(), "call_silence_h call_out");
    ASSERT_TRUE(driver_.tap(speaker));
    ASSERT_TRUE(driver_.tap(silence));
    EXPECT_EQ(pictures(), "call_silence call_out_h");
    EXPECT_EQ(screen_->statusLabelText(), "可以通话了...");
    EXPECT_EQ(closes_, 0);
}

// Answered, talked for 65 seconds, and the peer hangs up: the duration counts unpadded, the
// record lands in the conversation (read, not sent) and is announced, the screen closes and the
// clock stops counting.
TEST_F(CallSessionViewControllerTest, AConnectedCallCountsItsLengthAndLeavesARecordWhenThePeerEndsIt) {
    ringIn();
    answer();
    EXPECT_FALSE(driver_.isShowing("接听"));
    // With the answer button gone, hang-up is twice as wide and centred: (320 - 200) / 2 = 60.
    EXPECT_EQ(buttonFrame("挂断"), Rect(60, 448, 200, 40));
    driver_.advance(5);
    EXPECT_TRUE(driver_.isShowing("00:5"));
    driver_.advance(60);
    EXPECT_TRUE(driver_.isShowing("1:5"));

    peer().calls().asyncEndCall(peerSession_->sessionId(), ImCallReason::Hangup);
    settleAll();
    EXPECT_EQ(closes_, 1);
    EXPECT_EQ(lastRecordText(), "语音通话结束");
    ASSERT_EQ(inserted_.size(), 1u);
    EXPECT_EQ(inserted_[0]->to(), kPeer);
    EXPECT_TRUE(inserted_[0]->isRead());
    EXPECT_EQ(peer().chat().conversationForChatter(kOwn, false)->latestMessage(), nullptr);
    EXPECT_FALSE(screen_->isTimerRunning());
    // Had the clock gone on, the second in settleAll and these three would make it 69.
    driver_.advance(3);
    EXPECT_EQ(screen_->callLength(), 65);
    EXPECT_EQ(root_->presentedViewController(), nullptr);
}

// How the call ends before it was connected decides the record: the peer's own reason.
TEST_F(CallSessionViewControllerTest, ACallOverBeforeConnectionLeavesTheRecordOfThePeersReason) {
    struct Case {
        ImCallReason reason;
        const char* record;
    };
    const Case cases[] = {
        {ImCallReason::Hangup, "取消语音通话"},
        {ImCallReason::Busy, "对方正在通话中"},
        {ImCallReason::Offline, "语音通话结束"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.reason));
        // Each pass plays a full call on the same fixture; without the reset the second pass would
        // count 2 where 1 is expected.
        inserted_.clear();
        closes_ = 0;
        ringIn();
        peer().calls().asyncEndCall(peerSession_->sessionId(), c.reason);
        settleAll();
        EXPECT_EQ(lastRecordText(), c.record);
        EXPECT_EQ(inserted_.size(), 1u);
        EXPECT_EQ(closes_, 1);
        screen_.reset();
        driver_.advance(1);
    }
    EXPECT_EQ(CallSessionViewController::overRecordText(0, ImCallReason::Reject), "对方拒接语音通话");
    // Busy left its own text in the loop above. With 1 as the first argument the reason no longer
    // matters here, and the text is that of an ordinary end.
    EXPECT_EQ(CallSessionViewController::overRecordText(1, ImCallReason::Busy), "语音通话结束");
}

// Hanging up on this side refuses a call not yet answered and hangs up one that was, even
// within its first second; the screen closes at once either way.
TEST_F(CallSessionViewControllerTest, HangingUpRefusesOnlyACallNotYetAnswered) {
    ringIn();
    ASSERT_TRUE(driver_.tap("挂断"));
    // Checked before settleAll, so the close must not depend on the service being settled first.
    EXPECT_EQ(closes_, 1);
    settleAll();
    EXPECT_EQ(lastRecordText(), "已拒接语音通话");
    EXPECT_EQ(peerCallEnds(), std::vector<std::string>{"callSessionStatusChanged 0 reason 4 ok"});
    EXPECT_EQ(root_->presentedViewController(), nullptr);

    // The log still holds the reason 4 entry of the first call, which peerCallEnds would return
    // along with the second.
    peer().events->clear();
    screen_.reset();
    ringIn();
    answer();
    ASSERT_TRUE(driver_.tap("挂断"));   // still within the first second
    settleAll();
    EXPECT_EQ(peerCallEnds(), std::vector<std::string>{"callSessionStatusChanged 0 reason 3 ok"});
    EXPECT_EQ(closes_, 2);
    EXPECT_TRUE(driver_.isShowing("正在挂断语音通话..."));
}

// Calling out: the screen waits with hang-up centred; cancelling before the peer answers hangs up
// (reason 3), it does not refuse.
TEST_F(CallSessionViewControllerTest, AnOutgoingCallCancelledBeforeTheAnswerHangsUp) {
    auto call = platform::im::ImClient::shared().callManager().asyncMakeVoiceCall(kPeer, 50);
    ASSERT_TRUE(call);
    screen_ = CallSessionViewController::initCallOutWithSession(*call);
    root_->presentViewController(screen_, false);
    settleAll();
    EXPECT_EQ(screen_->statusLabelText(), "正在建立连接...");
    EXPECT_FALSE(driver_.isShowing("接听"));
    EXPECT_EQ(buttonFrame("挂断"), Rect(60, 448, 200, 40));

    ASSERT_TRUE(driver_.tap("挂断"));
    settleAll();
    EXPECT_EQ(peerCallEnds(), std::vector<std::string>{"callSessionStatusChanged 0 reason 3 ok"});
    EXPECT_EQ(closes_, 1);
}

// A refusal is recorded as whose it was: the side that refused says it refused, the caller's side
// that the other side did.
TEST_F(CallSessionViewControllerTest, ARefusalIsRecordedOnEachSideAsWhoRefused) {
    ringIn();
    ASSERT_TRUE(driver_.tap("挂断"));
    settleAll();
    EXPECT_EQ(peerCallEnds(), std::vector<std::string>{"callSessionStatusChanged 0 reason 4 ok"});
    EXPECT_EQ(lastRecordText(), "已拒接语音通话");
    ASSERT_EQ(inserted_.size(), 1u);
    screen_.reset();

    // Calling out: the peer refuses.
    auto listener = std::make_shared<platform::testing::ImTestRecorder>();
    // The peer is the one being called here, so its session has to come from a delegate on its
    // side. A new recorder cannot hand back a session of the first call.
    peer().calls().addDelegate(listener);
    auto call = platform::im::ImClient::shared().callManager().asyncMakeVoiceCall(kPeer, 50);
    ASSERT_TRUE(call);
    screen_ = CallSessionViewController::initCallOutWithSession(*call);
    root_->presentViewController(screen_, false);
    settleAll();
    ASSERT_TRUE(listener->lastSession);
    peer().calls().asyncEndCall(listener->lastSession->sessionId(), ImCallReason::Reject);
    settleAll();
    EXPECT_EQ(lastRecordText(), "对方拒接语音通话");
    EXPECT_EQ(inserted_.size(), 2u);
    EXPECT_EQ(closes_, 2);
}

// The failure goes straight to the screen's callback, so the service has not ended the call and
// the peer hears nothing yet. The record and the status text come at once, while closing the
// screen and ending the call wait for the alert's button.
TEST_F(CallSessionViewControllerTest, AFailureLeavesARecordAndEndsTheCallOnlyOnceTheAlertIsDismissed) {
    ringIn();
    screen_->callSessionStatusChanged(screen_->callSession(), ImCallReason::None,
                                      platform::Error(platform::ErrorCode::Unreachable, "voice path lost"));
    driver_.settle();
    EXPECT_EQ(lastRecordText(), "语音通话失败");
    EXPECT_EQ(screen_->statusLabelText(), "连接失败");
    ASSERT_TRUE(driver_.alert());
    EXPECT_EQ(driver_.alert()->message, "voice path lost");
    EXPECT_EQ(driver_.alert()->tag, CallSessionViewController::kFailureAlertTag);
    EXPECT_EQ(closes_, 0);
    EXPECT_TRUE(peerCallEnds().empty());

    ASSERT_TRUE(driver_.tapAlertButton(driver_.alert()->buttons.at(0)));
    settleAll();
    EXPECT_EQ(closes_, 1);
    // An end after a failure carries reason 0, distinct from the 3 of a hang-up and the 4 of a
    // refusal.
    EXPECT_EQ(peerCallEnds(), std::vector<std::string>{"callSessionStatusChanged 0 reason 0 ok"});
}

TEST_F(CallSessionViewControllerTest, ReportsOfOtherSessionsAndRepeatedAcceptsChangeNothing) {
    ringIn();
    // It is over and has the same peer as the ringing call, so a screen that went by the peer or
    // the status alone would close here.
    auto other = std::make_shared<platform::im::ImCallSession>("elsewhere", kPeer, false, ImCallStatus::Over);
    screen_->callSessionStatusChanged(other, ImCallReason::Hangup, std::nullopt);
    EXPECT_EQ(closes_, 0);
    EXPECT_TRUE(inserted_.empty());

    answer();
    driver_.advance(2);
    // A second "accepted" restarts the count with one timer, never two.
    screen_->callSessionStatusChanged(screen_->callSession(), ImCallReason::None, std::nullopt);
    driver_.advance(3);
    // The 2 seconds before the repeat are dropped. A count that went on would read 5, and two
    // timers starting from zero would read 6.
    EXPECT_EQ(screen_->callLength(), 3);
}

// durationText is static, so no fixture is needed. Under a minute the minutes show as "00", and
// hours appear from 3600 on: 3725 is 1 * 3600 + 2 * 60 + 5, hence "1:2:5".
TEST(CallSessionDuration, ShowsUnpaddedHoursMinutesAndSeconds) {
    EXPECT_EQ(CallSessionViewController::durationText(5), "00:5");
    EXPECT_EQ(CallSessionViewController::durationText(59), "00:59");
    EXPECT_EQ(CallSessionViewController::durationText(65), "1:5");
    EXPECT_EQ(CallSessionViewController::durationText(3600), "1:0:0");
    EXPECT_EQ(CallSessionViewController::durationText(3725), "1:2:5");
}

namespace {
class CallSessionSnapshotTest : public ChatSnapshot<CallSessionViewControllerTest> {};
}  // namespace

TEST_F(CallSessionSnapshotTest, TheConnectedCallScreenDraws) {
    ringIn();
    answer();
    // A fixed length keeps the duration in the picture the same on each run, at "1:5".
    driver_.advance(65);
    platform::render::ScreenRenderer renderer;
    renderer.render();
    ASSERT_TRUE(renderer.writePng(snapshotPath("call_session_connected.png")));
}
