/*
 * Runs the screen of one call, from the factory that makes it to its single closing. A factory
 * stores the session and registers the controller with the call manager, so status events can come
 * in before the view exists. viewDidLoad builds the labels and buttons, and updateStatus then
 * brings them in line with the session. Hanging up and a session that is over both end in close,
 * which unregisters, posts the notification and dismisses.
 */
#include "app/placeholders/CallSessionViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/services/ImCallManager.h"
#include "platform/services/ImClient.h"
#include "platform/ui/Screen.h"

using platform::ui::Rect;

std::shared_ptr<CallSessionViewController> CallSessionViewController::initCallInWithSession(
    std::shared_ptr<platform::im::ImCallSession> session) {
    auto c = std::make_shared<CallSessionViewController>();
    c->session_ = std::move(session);
    // Must be set before the view loads: viewDidLoad reads it once to decide whether an answer
    // button is built at all.
    c->incoming_ = true;
    platform::im::ImClient::shared().callManager().addDelegate(c);
    return c;
}

std::shared_ptr<CallSessionViewController> CallSessionViewController::initCallOutWithSession(
    std::shared_ptr<platform::im::ImCallSession> session) {
    auto c = std::make_shared<CallSessionViewController>();
    c->session_ = std::move(session);
    platform::im::ImClient::shared().callManager().addDelegate(c);
    return c;
}

void CallSessionViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    const double w = platform::ui::Screen::main().bounds().width();
    const double h = platform::ui::Screen::main().bounds().height();
    view()->setBackgroundColor(platform::ui::Color::grey(0.15));
    auto peer = std::make_shared<platform::ui::Label>(Rect(0, 120, w, 30));
    peer->setText(session_ ? session_->sessionChatter() : "");
    peer->setTextAlignment(platform::ui::TextAlignment::Center);
    peer->setTextColor(platform::ui::Color::white());
    peer->setFont(platform::ui::Font::boldSystemFont(22));
    view()->addSubview(peer);
    status_ = std::make_shared<platform::ui::Label>(Rect(0, 160, w, 20));
    status_->setTextAlignment(platform::ui::TextAlignment::Center);
    status_->setTextColor(platform::ui::Color::lightGray());
    view()->addSubview(status_);

    // The two buttons sit 20 points either side of the centre: with w = 320 this one spans x 60 to
    // 140 and the answer button 180 to 260.
    auto hang = std::make_shared<platform::ui::Button>(Rect(w / 2 - 100, h - 120, 80, 44));
    hang->setTitle("挂断");
    hang->setBackgroundColor(platform::ui::Color::rgb255(220, 50, 50));
    hang->addTarget(this, &CallSessionViewController::hangUp, platform::ui::ControlEvent::TouchUpInside);
    view()->addSubview(hang);
    if (incoming_) {
        answer_ = std::make_shared<platform::ui::Button>(Rect(w / 2 + 20, h - 120, 80, 44));
        answer_->setTitle("接听");
        answer_->setBackgroundColor(platform::ui::Color::rgb255(60, 180, 80));
        answer_->addTarget(this, &CallSessionViewController::answer, platform::ui::ControlEvent::TouchUpInside);
        view()->addSubview(answer_);
    }
    // Catches up with the session's present state, since changes reported before this point found
    // no label to write to.
    updateStatus();
}

void CallSessionViewController::updateStatus() {
    // status_ is null until viewDidLoad has run, while events can come from registration onwards.
    if (!status_ || !session_) return;
    switch (session_->status()) {
    case platform::im::ImCallStatus::Accepted: status_->setText("通话中"); break;
    case platform::im::ImCallStatus::Incoming: status_->setText("来电"); break;
    case platform::im::ImCallStatus::Over: status_->setText("通话结束"); break;
    default: status_->setText("正在呼叫..."); break;
    }
    // Answering only makes sense while the call is ringing, so any other status leaves just the
    // hang-up button.
    if (answer_) answer_->setHidden(session_->status() != platform::im::ImCallStatus::Incoming);
}

void CallSessionViewController::callSessionStatusChanged(const std::shared_ptr<platform::im::ImCallSession>& session,
                                                         platform::im::ImCallReason, const std::optional<platform::Error>&) {
    // Sessions are matched by id, not by pointer, so another object for the same call still counts
    // and other calls are ignored.
    if (!session_ || !session || session->sessionId() != session_->sessionId()) return;
    updateStatus();
    if (session->status() == platform::im::ImCallStatus::Over) close();
}

void CallSessionViewController::answer() {
    if (session_) platform::im::ImClient::shared().callManager().asyncAnswerCall(session_->sessionId());
}

void CallSessionViewController::hangUp() {
    // A call that is already over is not ended a second time, but the screen still closes.
    if (session_ && session_->status() != platform::im::ImCallStatus::Over) {
        platform::im::ImClient::shared().callManager().asyncEndCall(session_->sessionId(),
                                                                    platform::im::ImCallReason::Hangup);
    }
    close();
}

void CallSessionViewController::close() {
    // hangUp closes without waiting for the call to end, so an "over" event may follow; the flag
    // keeps the notification and the dismissal to one each.
    if (closed_) return;
    closed_ = true;
    platform::im::ImClient::shared().callManager().removeDelegate(this);
    platform::NotificationCenter::defaultCenter().post("callControllerClose");
    dismissViewController(true);
}
