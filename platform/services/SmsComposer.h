#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::services {

// Results as the platform numbers them.
enum class SmsComposeResult { Cancelled = 0, Sent = 1, Failed = 2 };

// The device's text-message composer. Whether the device can send at all is the setting
// "sms.canSend" (true/false; false when unset: a desktop has no SMS). A presented composer
// waits for its answer: the window's UI (through onPresent) or a test calls send(), cancel() or
// fail(); the setting "sms.autoResult" ("sent", "cancelled", "failed") answers on the next turn
// instead. Nothing leaves the machine: a "sent" message goes to the outbox. onFinish runs on a
// later main-loop turn, once. A presented composer keeps itself alive until answered.
// Main thread only.
class SmsComposer : public std::enable_shared_from_this<SmsComposer> {
public:
    struct Message {
        std::vector<std::string> recipients;
        std::string body;
    };

    static bool canSendText();
    static std::shared_ptr<SmsComposer> create();

    void setRecipients(std::vector<std::string> recipients) { message_.recipients = std::move(recipients); }
    void setBody(std::string body) { message_.body = std::move(body); }
    const Message& message() const { return message_; }

    std::function<void(SmsComposer&, SmsComposeResult)> onFinish;

    // False (and nothing shown) when the device cannot send text.
    bool present();
    bool isPresented() const { return presented_; }

    void send();
    void cancel();
    void fail();

    // The window's UI shows composers through this hook. Process-wide, like the composer on
    // screen and the outbox; ProcessState::resetAll() clears all three.
    static void setOnPresent(std::function<void(const std::shared_ptr<SmsComposer>&)> hook);
    // The composer on screen, if any.
    static std::shared_ptr<SmsComposer> presentedComposer();
    static const std::vector<Message>& outbox();

private:
    SmsComposer() = default;
    void finish(SmsComposeResult result);

    Message message_;
    bool presented_ = false;
};

}  // namespace platform::services
