#include "platform/services/SmsComposer.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"

namespace platform::services {

namespace {
std::shared_ptr<SmsComposer> gPresented;
std::vector<SmsComposer::Message> gOutbox;
}  // namespace

std::function<void(const std::shared_ptr<SmsComposer>&)> SmsComposer::onPresent;

bool SmsComposer::canSendText() {
    auto v = settings::value("sms.canSend");
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_string()) return v == "true" || v == "YES" || v == "1";
    if (v.is_number()) return v.get<double>() != 0;
    return false;
}

std::shared_ptr<SmsComposer> SmsComposer::create() { return std::shared_ptr<SmsComposer>(new SmsComposer()); }

bool SmsComposer::present() {
    if (presented_) return true;
    if (!canSendText()) {
        logLine("sms", "this device cannot send text messages");
        return false;
    }
    // One composer on screen at a time: a newer one replaces an unanswered one.
    if (gPresented && gPresented.get() != this) gPresented->cancel();
    presented_ = true;
    gPresented = shared_from_this();
    logLine("sms", "composer presented for " + std::to_string(message_.recipients.size()) + " recipient(s)");
    if (onPresent) onPresent(gPresented);
    std::string automatic = settings::string("sms.autoResult");
    if (automatic == "sent" || automatic == "cancelled" || automatic == "failed") {
        std::weak_ptr<SmsComposer> weak = weak_from_this();
        RunLoop::main().post([weak, automatic] {
            auto self = weak.lock();
            if (!self || !self->presented_) return;
            if (automatic == "sent") self->send();
            else if (automatic == "cancelled") self->cancel();
            else self->fail();
        });
    }
    return true;
}

void SmsComposer::send() {
    if (!presented_) return;
    gOutbox.push_back(message_);
    finish(SmsComposeResult::Sent);
}

void SmsComposer::cancel() { finish(SmsComposeResult::Cancelled); }
void SmsComposer::fail() { finish(SmsComposeResult::Failed); }

void SmsComposer::finish(SmsComposeResult result) {
    if (!presented_) return;
    presented_ = false;
    auto self = shared_from_this();
    if (gPresented == self) gPresented.reset();
    RunLoop::main().post([self, result] {
        if (self->onFinish) self->onFinish(*self, result);
    });
}

std::shared_ptr<SmsComposer> SmsComposer::presentedComposer() { return gPresented; }

const std::vector<SmsComposer::Message>& SmsComposer::outbox() { return gOutbox; }

void SmsComposer::resetForTests() {
    gPresented.reset();
    gOutbox.clear();
    onPresent = nullptr;
}

}  // namespace platform::services
