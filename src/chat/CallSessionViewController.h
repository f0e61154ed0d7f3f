#pragma once

#include "platform/foundation/Timer.h"
#include "platform/services/ImCallManagerDelegate.h"
#include "platform/services/ImCallSession.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

// The full-screen voice-call screen: the peer, the call's state and running duration, answer,
// hang-up, and the mute and speaker toggles of a call under way. It follows its own session's status reports from the call manager, stores a
// call-record text in the peer's conversation (not sent) when the call ends or fails, posting
// "insertCallMessage" with it, and on closing posts "callControllerClose" and dismisses itself.
// The main tab bar presents it. It listens for call events for as long as it lives (held
// weakly by the call manager). Main thread.
class CallSessionViewController : public platform::ui::ViewController,
                                  public platform::im::ImCallManagerDelegate,
                                  public platform::ui::AlertViewDelegate {
public:
    enum class CallType : int { None = 0, Out = 1, In = 2 };
    static constexpr int kFailureAlertTag = 1000;

    // A screen with no session; it listens for call events but none is its own.
    static std::shared_ptr<CallSessionViewController> create();
    static std::shared_ptr<CallSessionViewController> initCallInWithSession(
        std::shared_ptr<platform::im::ImCallSession> session);
    static std::shared_ptr<CallSessionViewController> initCallOutWithSession(
        std::shared_ptr<platform::im::ImCallSession> session);
    ~CallSessionViewController() override;

    const std::shared_ptr<platform::im::ImCallSession>& callSession() const { return callSession_; }
    void setCallSession(std::shared_ptr<platform::im::ImCallSession> s) { callSession_ = std::move(s); }
    bool isIncoming() const { return callType_ == CallType::In; }
    CallType callType() const { return callType_; }
    // Whole seconds since the call was connected.
    int callLength() const { return callLength_; }
    std::string statusLabelText() const { return statusLabel_ ? statusLabel_->text() : std::string(); }
    bool isTimerRunning() const { return timer_ && timer_->isValid(); }

    void viewDidLoad() override;
    void callSessionStatusChanged(const std::shared_ptr<platform::im::ImCallSession>& session,
                                  platform::im::ImCallReason reason,
                                  const std::optional<platform::Error>& error) override;
    void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int buttonIndex) override;

    void hangupAction();
    void answerAction();
    // Each flips its own toggle, which shows its selected picture while on.
    void silenceAction();
    void speakerOutAction();
    void timerAction();

    // The duration line's text for a call `seconds` long: "00:s", "m:s" or "h:m:s", unpadded.
    static std::string durationText(int seconds);
    // The record stored when the session is over: the call's length and the peer's reason.
    static std::string overRecordText(int callLength, platform::im::ImCallReason reason);
    // The record of an incoming call this screen refused: the refusal is this side's own.
    static constexpr const char* kRefusedHereRecordText = "已拒接语音通话";

private:
    static std::shared_ptr<CallSessionViewController> makeWith(std::shared_ptr<platform::im::ImCallSession> session,
                                                               CallType type);
    void layoutCallSubviews();
    void setupSubviews();
    void showToggles(bool shown);
    void showConnectedControls();
    void startTimer();
    void stopTimer();
    void insertMessageWithStr(const std::string& text);
    void endSession(platform::im::ImCallReason reason);
    void close();

    std::shared_ptr<platform::im::ImCallSession> callSession_;
    std::string chatter_;
    CallType callType_ = CallType::None;
    int callLength_ = 0;
    bool accepted_ = false;
    bool refused_ = false;   // this side refused the call before answering it
    bool closed_ = false;
    std::shared_ptr<platform::Timer> timer_;
    double w_ = 0;
    double h_ = 0;

    std::shared_ptr<platform::ui::ImageView> bgImageView_;
    std::shared_ptr<platform::ui::Label> statusLabel_;
    std::shared_ptr<platform::ui::Label> timeLabel_;
    std::shared_ptr<platform::ui::ImageView> headerImageView_;
    std::shared_ptr<platform::ui::Label> nameLabel_;
    std::shared_ptr<platform::ui::Button> silenceButton_;
    std::shared_ptr<platform::ui::Label> silenceLabel_;
    std::shared_ptr<platform::ui::Button> speakerOutButton_;
    std::shared_ptr<platform::ui::Label> outLabel_;
    std::shared_ptr<platform::ui::Button> hangupButton_;
    std::shared_ptr<platform::ui::Button> answerButton_;
};
