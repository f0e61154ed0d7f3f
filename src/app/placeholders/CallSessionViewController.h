#pragma once

#include "platform/services/ImCallManagerDelegate.h"
#include "platform/services/ImCallSession.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <memory>

// The voice-call screen, until the chat feature builds it: the peer's name, the call's state,
// an answer button for an incoming call and a hang-up button. It follows its session's status
// changes; when the call is over it posts "callControllerClose" and dismisses itself.
// Main thread.
class CallSessionViewController : public platform::ui::ViewController, public platform::im::ImCallManagerDelegate {
public:
    static std::shared_ptr<CallSessionViewController> initCallInWithSession(
        std::shared_ptr<platform::im::ImCallSession> session);
    // Registers for call events: it handles the session from now on.
    static std::shared_ptr<CallSessionViewController> initCallOutWithSession(
        std::shared_ptr<platform::im::ImCallSession> session);

    const std::shared_ptr<platform::im::ImCallSession>& session() const { return session_; }
    bool isIncoming() const { return incoming_; }

    void viewDidLoad() override;
    void callSessionStatusChanged(const std::shared_ptr<platform::im::ImCallSession>& session,
                                  platform::im::ImCallReason reason, const std::optional<platform::Error>& error) override;
    void answer();
    void hangUp();

private:
    void updateStatus();
    void close();

    std::shared_ptr<platform::im::ImCallSession> session_;
    bool incoming_ = false;
    bool closed_ = false;
    std::shared_ptr<platform::ui::Label> status_;
    std::shared_ptr<platform::ui::Button> answer_;
};
