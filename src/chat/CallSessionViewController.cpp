/*
 * Runs the screen of one voice call, from the first status line to the stored record. The
 * factories set the session and the call's direction and register for the call manager's reports;
 * viewDidLoad then builds the views and arranges them for that direction. Reports drive the
 * labels, the timer and the record, while the buttons only send requests to the call manager.
 * Hanging up, answering the failure alert and an "over" report all lead to close(), which acts
 * once; an "over" report that comes later can still write the record.
 */
#include "chat/CallSessionViewController.h"

#include "chat/ViewControllerHUD.h"
#include "core/TSRLocalizedString.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/services/ImCallManager.h"
#include "platform/services/ImChatManager.h"
#include "platform/services/ImClient.h"
#include "platform/services/ImMessage.h"
#include "platform/services/ImMessageBody.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"

#include <fmt/format.h>

using platform::im::ImCallReason;
using platform::im::ImCallStatus;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

namespace {

const Color kCallButtonRed = Color::rgb255(191, 48, 49);

std::shared_ptr<platform::ui::Label> callScreenLabel(const Rect& frame, double fontSize) {
    auto label = std::make_shared<platform::ui::Label>(frame);
    label->setFont(Font::systemFont(fontSize));
    label->setTextColor(Color::white());
    label->setTextAlignment(platform::ui::TextAlignment::Center);
    label->setBackgroundColor(Color::clear());
    return label;
}

// A round toggle that shows its selected picture while on.
std::shared_ptr<platform::ui::Button> callScreenToggle(const Rect& frame, const std::string& image,
                                                      const std::string& identifier) {
    auto toggle = std::make_shared<platform::ui::Button>(frame);
    toggle->setImage(platform::ui::Image::named(image));
    // The picture for the on state is found by its name: "call_silence" pairs with
    // "call_silence_h".
    toggle->setImage(platform::ui::Image::named(image + "_h"), platform::ui::ControlState::Selected);
    toggle->setAccessibilityIdentifier(identifier);
    return toggle;
}

std::shared_ptr<platform::ui::Button> callScreenButton(const Rect& frame, const std::string& title) {
    auto button = std::make_shared<platform::ui::Button>(frame);
    button->setTitle(title);
    button->setBackgroundColor(kCallButtonRed);
    button->setOpaque(true);
    return button;
}

}  // namespace

std::shared_ptr<CallSessionViewController> CallSessionViewController::makeWith(
    std::shared_ptr<platform::im::ImCallSession> session, CallType type) {
    auto c = std::make_shared<CallSessionViewController>();
    c->callType_ = type;
    c->callSession_ = std::move(session);
    // The session may be null, as create() passes it; the peer's name then stays empty.
    if (c->callSession_) c->chatter_ = c->callSession_->sessionChatter();
    // Registered here and not in a constructor, because the manager's weak hold needs an object
    // that a shared_ptr already owns.
    platform::im::ImClient::shared().callManager().addDelegate(c);
    return c;
}

std::shared_ptr<CallSessionViewController> CallSessionViewController::create() { return makeWith(nullptr, CallType::None); }

std::shared_ptr<CallSessionViewController> CallSessionViewController::initCallInWithSession(
    std::shared_ptr<platform::im::ImCallSession> session) {
    return makeWith(std::move(session), CallType::In);
}

std::shared_ptr<CallSessionViewController> CallSessionViewController::initCallOutWithSession(
    std::shared_ptr<platform::im::ImCallSession> session) {
    return makeWith(std::move(session), CallType::Out);
}

// The call manager holds the screen weakly, so it stops hearing of calls by itself.
CallSessionViewController::~CallSessionViewController() { stopTimer(); }

void CallSessionViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    layoutCallSubviews();
    setupSubviews();
}

// Builds the views once, from the bounds the view has when it loads. It must run before
// setupSubviews, which uses w_, h_ and the views made here.
void CallSessionViewController::layoutCallSubviews() {
    w_ = view()->bounds().width();
    h_ = view()->bounds().height();
    view()->setBackgroundColor(Color::white());
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(true);

    // Added first, so that the views added after it lie on top.
    bgImageView_ = std::make_shared<platform::ui::ImageView>(Rect(0, 0, w_, h_));
    bgImageView_->setImage(platform::ui::Image::named("callBg.png"));
    bgImageView_->setContentMode(platform::ui::ContentMode::ScaleToFill);
    view()->addSubview(bgImageView_);
    statusLabel_ = callScreenLabel(Rect(0, 20, w_, 50), 15);
    view()->addSubview(statusLabel_);
    timeLabel_ = callScreenLabel(Rect(0, 70, w_, 15), 12);
    view()->addSubview(timeLabel_);
    headerImageView_ = std::make_shared<platform::ui::ImageView>(Rect((w_ - 50) / 2, 90, 50, 50));
    headerImageView_->setImage(platform::ui::Image::named("chatListCellHead"));
    view()->addSubview(headerImageView_);
    nameLabel_ = callScreenLabel(Rect(0, 145, w_, 20), 14);
    nameLabel_->setText(chatter_);
    view()->addSubview(nameLabel_);

    // The toggles flip their own state and picture: a call here carries no voice of its own to
    // mute or to route, so a microphone is never open behind a "静音" that is on.
    const double toggleY = h_ - 230;
    // Centres the 40-wide toggle in the left half: at a width of 320, x is (160 - 40) / 2 = 60.
    // The speaker toggle gets the same place in the right half, 160 + 60 = 220.
    silenceButton_ = callScreenToggle(Rect((w_ / 2 - 40) / 2, toggleY, 40, 40), "call_silence", "silenceButton");
    silenceButton_->addTarget(this, &CallSessionViewController::silenceAction, platform::ui::ControlEvent::TouchUpInside);
    view()->addSubview(silenceButton_);
    silenceLabel_ = callScreenLabel(Rect(silenceButton_->frame().x(), h_ - 185, 40, 20), 13);
    silenceLabel_->setText("静音");
    view()->addSubview(silenceLabel_);
    speakerOutButton_ =
        callScreenToggle(Rect(w_ / 2 + (w_ / 2 - 40) / 2, toggleY, 40, 40), "call_out", "speakerOutButton");
    speakerOutButton_->addTarget(this, &CallSessionViewController::speakerOutAction,
                                 platform::ui::ControlEvent::TouchUpInside);
    view()->addSubview(speakerOutButton_);
    outLabel_ = callScreenLabel(Rect(speakerOutButton_->frame().x(), h_ - 185, 40, 20), 13);
    outLabel_->setText("免提");
    view()->addSubview(outLabel_);

    hangupButton_ = callScreenButton(Rect((w_ - 200) / 2, h_ - 120, 200, 40), "挂断");
    hangupButton_->addTarget(this, &CallSessionViewController::hangupAction, platform::ui::ControlEvent::TouchUpInside);
    view()->addSubview(hangupButton_);
    // Centred in the right half: at a width of 320, x is 160 + (160 - 100) / 2 = 190. It is
    // created but not added to the view; setupSubviews adds it for an incoming call.
    answerButton_ = callScreenButton(Rect(w_ / 2 + (w_ / 2 - 100) / 2, h_ - 120, 100, 40), "接听");
    answerButton_->addTarget(this, &CallSessionViewController::answerAction, platform::ui::ControlEvent::TouchUpInside);
}

void CallSessionViewController::setupSubviews() {
    switch (callType_) {
    case CallType::In:
        statusLabel_->setText("等待接听...");
        timeLabel_->setText("");
        callLength_ = 0;
        // Narrowed and moved to the left half to make room for the answer button: at a width of
        // 320, x is (160 - 100) / 2 = 30, so it ends at 130 and the other starts at 190.
        hangupButton_->setFrame(Rect((w_ / 2 - 100) / 2, h_ - 120, 100, 40));
        view()->addSubview(answerButton_);
        showToggles(false);
        break;
    case CallType::Out:
        statusLabel_->setText("正在建立连接...");
        answerButton_->removeFromSuperview();
        hangupButton_->setFrame(Rect((w_ - 200) / 2, h_ - 120, 200, 40));
        showToggles(true);
        break;
    // With no direction the layout stays as built: a wide hang-up button, the toggles and no
    // status text.
    case CallType::None: break;
    }
}

void CallSessionViewController::showToggles(bool shown) {
    for (const auto& v : std::initializer_list<std::shared_ptr<platform::ui::View>>{silenceButton_, silenceLabel_,
                                                                                    speakerOutButton_, outLabel_})
        v->setHidden(!shown);
}

// Gives an answered incoming call the layout an outgoing one has from the start. It uses the views
// without checking them, so the view must have been loaded.
void CallSessionViewController::showConnectedControls() {
    answerButton_->removeFromSuperview();
    hangupButton_->setFrame(Rect((w_ - 200) / 2, h_ - 120, 200, 40));
    showToggles(true);
}

void CallSessionViewController::silenceAction() { silenceButton_->setSelected(!silenceButton_->isSelected()); }

void CallSessionViewController::speakerOutAction() { speakerOutButton_->setSelected(!speakerOutButton_->isSelected()); }

void CallSessionViewController::callSessionStatusChanged(const std::shared_ptr<platform::im::ImCallSession>& session,
                                                         ImCallReason reason,
                                                         const std::optional<platform::Error>& error) {
    // Sessions are matched by id, not by pointer, and a screen without a session ignores every
    // report.
    if (!callSession_ || !session || session->sessionId() != callSession_->sessionId()) return;
    // Once closed, only the report that the call is over still matters: it leaves the record.
    if (closed_ && (error || session->status() != ImCallStatus::Over)) return;
    // An error is handled before the status is looked at. The record is stored at once, but the
    // screen stays open until the alert is answered; alertViewClickedButtonAtIndex then ends the
    // session and closes.
    if (error) {
        insertMessageWithStr("语音通话失败");
        // The factories register before the view is loaded, so a report can arrive while the
        // labels and buttons are still null; hence the checks here and below.
        if (statusLabel_) statusLabel_->setText("连接失败");
        auto alert = platform::ui::AlertView::create(TSRLocalizedString::localized("error"), error->message, this,
                                                     TSRLocalizedString::localized("ok"));
        alert->setTag(kFailureAlertTag);
        alert->show();
        return;
    }
    switch (session->status()) {
    case ImCallStatus::Over:
        // Stopping the timer leaves callLength_ as it is, so the record below still sees the final
        // length.
        stopTimer();
        // A refusal reported back to the side that refused it is not the peer's.
        insertMessageWithStr(refused_ && reason == ImCallReason::Reject ? kRefusedHereRecordText
                                                                        : overRecordText(callLength_, reason));
        if (statusLabel_) statusLabel_->setText("通话已挂断");
        if (answerButton_) answerButton_->removeFromSuperview();
        if (hangupButton_) hangupButton_->removeFromSuperview();
        // After a local hang-up the screen is closed already and this call returns at once; the
        // record above has been written all the same.
        close();
        break;
    case ImCallStatus::Accepted:
        ViewControllerHUD::hideHud(*this);
        accepted_ = true;
        if (statusLabel_) statusLabel_->setText("可以通话了...");
        callLength_ = 0;
        startTimer();
        // A null answer button means the view has not been loaded, and showConnectedControls must
        // not run then.
        if (callType_ == CallType::In && answerButton_) showConnectedControls();
        break;
    default: break;
    }
}

// The button index is ignored because the failure alert is created with a single button.
void CallSessionViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int) {
    if (alert.tag() != kFailureAlertTag) return;
    endSession(ImCallReason::None);
    close();
}

void CallSessionViewController::hangupAction() {
    stopTimer();
    ViewControllerHUD::showHint(*this, "正在挂断语音通话...");
    // Refusing is told apart by whether the call was ever answered, not by its length: a call
    // hung up within its first second is still a call that was taken.
    refused_ = callType_ == CallType::In && !accepted_;
    // refused_ is set before the request goes out, so that the "over" report finds it whenever it
    // comes and can choose this side's own refusal text.
    endSession(refused_ ? ImCallReason::Reject : ImCallReason::Hangup);
    // Closes without waiting for the call manager. No record is stored here: that is left to the
    // "over" report, which callSessionStatusChanged lets through even when closed_ is set.
    close();
}

// Only asks for the call to be answered. The timer and the connected layout wait for the Accepted
// report.
void CallSessionViewController::answerAction() {
    ViewControllerHUD::showHint(*this, "正在初始化语音通话...");
    if (callSession_) platform::im::ImClient::shared().callManager().asyncAnswerCall(callSession_->sessionId());
}

// Counts the ticks of the one-second timer and reads no clock, so callLength_ is 0 until the first
// full second has passed.
void CallSessionViewController::timerAction() {
    ++callLength_;
    if (timeLabel_) timeLabel_->setText(durationText(callLength_));
}

// Each unit takes what the larger ones leave: 3725 seconds are 1 hour, 2 minutes and 5 seconds,
// giving "1:2:5"; 65 gives "1:5" and 5 gives "00:5".
std::string CallSessionViewController::durationText(int seconds) {
    const int hours = seconds / 3600;
    const int minutes = (seconds - hours * 3600) / 60;
    const int rest = seconds - hours * 3600 - minutes * 60;
    if (hours > 0) return fmt::format("{}:{}:{}", hours, minutes, rest);
    if (minutes > 0) return fmt::format("{}:{}", minutes, rest);
    return fmt::format("00:{}", rest);
}

// The reason matters only while no full second was counted: length 0 with Busy gives "对方正在通话中",
// but length 12 with Hangup gives the general closing text, as does length 0 with a reason not
// listed.
std::string CallSessionViewController::overRecordText(int callLength, ImCallReason reason) {
    if (callLength == 0) {
        switch (reason) {
        case ImCallReason::Hangup: return "取消语音通话";
        case ImCallReason::Reject: return "对方拒接语音通话";
        case ImCallReason::Busy: return "对方正在通话中";
        default: break;
        }
    }
    return "语音通话结束";
}

void CallSessionViewController::startTimer() {
    // A repeated "accepted" report must not leave a second timer counting.
    stopTimer();
    // The callback captures a bare `this`, so the timer must not outlive the screen; the
    // destructor's stopTimer() ensures that.
    timer_ = platform::Timer::scheduled(1.0, true, [this](platform::Timer&) { timerAction(); });
}

void CallSessionViewController::stopTimer() {
    // Does nothing when no timer exists, so hangupAction, close() and the destructor can each call
    // it without checking.
    if (timer_) timer_->invalidate();
    timer_.reset();
}

// The record goes into the conversation with the session's peer, so without a session there is
// nowhere to store it. It is marked as read because it is a local note, not something the user has
// yet to open.
void CallSessionViewController::insertMessageWithStr(const std::string& text) {
    if (!callSession_) return;
    auto message = platform::im::ImMessage::create(callSession_->sessionChatter(), {platform::im::ImMessageBody::text(text)});
    message->setIsRead(true);
    platform::im::ImClient::shared().chatManager().insertMessageToDB(message, true);
    // Posted after the insertion, so observers get a message that has already been handed to the
    // database.
    platform::NotificationCenter::defaultCenter().post("insertCallMessage", message);
}

void CallSessionViewController::endSession(ImCallReason reason) {
    if (callSession_) platform::im::ImClient::shared().callManager().asyncEndCall(callSession_->sessionId(), reason);
}

void CallSessionViewController::close() {
    if (closed_) return;
    // Set before the notification is posted, so that an observer whose reaction leads back here
    // returns at once, and the post and the dismissal happen a single time.
    closed_ = true;
    ViewControllerHUD::hideHud(*this);
    stopTimer();
    platform::NotificationCenter::defaultCenter().post("callControllerClose");
    dismissViewController(true);
}
