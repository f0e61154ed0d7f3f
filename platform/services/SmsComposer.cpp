/*
 * Takes a composer from present() to a single answer. present() puts it in the process-wide slot
 * and calls the UI's hook; send(), cancel() and fail() end in finish(), which empties the slot and
 * posts onFinish to the main loop. presented_ guards this path: while it is false, answers do
 * nothing.
 */
#include "platform/services/SmsComposer.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"

namespace platform::services {

namespace {

// The composer on screen, what was sent and the UI's hook, for the whole process.
struct Composers {
    std::shared_ptr<SmsComposer> presented;
    std::vector<SmsComposer::Message> outbox;
    std::function<void(const std::shared_ptr<SmsComposer>&)> onPresent;
};

Composers& composers() {
    // A reset releases a composer still on screen without answering it, so its onFinish is not
    // called.
    static Composers& kept = ProcessState::keep("services.sms", new Composers, [](Composers& c) { c = Composers{}; });
    return kept;
}

}  // namespace

bool SmsComposer::canSendText() {
    auto v = settings::value("sms.canSend");
    if (v.is_boolean()) return v.get<bool>();
    // Matched exactly: "yes" or "TRUE" counts as false.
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
    auto& shown = composers();
    // Cancelled before the slot is taken over, since finish() empties the slot. It holds its own
    // reference, so the old composer lives through the call.
    if (shown.presented && shown.presented.get() != this) shown.presented->cancel();
    presented_ = true;
    shown.presented = shared_from_this();
    logLine("sms", "composer presented for " + std::to_string(message_.recipients.size()) + " recipient(s)");
    // Called through a copy, so a hook that installs another one does not destroy itself while
    // running.
    if (auto hook = shown.onPresent) hook(shown.presented);
    std::string automatic = settings::string("sms.autoResult");
    if (automatic == "sent" || automatic == "cancelled" || automatic == "failed") {
        std::weak_ptr<SmsComposer> weak = weak_from_this();
        RunLoop::main().post([weak, automatic] {
            auto self = weak.lock();
            // The UI may have answered before this turn; the automatic answer is then dropped.
            if (!self || !self->presented_) return;
            if (automatic == "sent") self->send();
            else if (automatic == "cancelled") self->cancel();
            else self->fail();
        });
    }
    return true;
}

void SmsComposer::send() {
    // finish() has the same check, but too late to keep an unpresented message out of the outbox.
    if (!presented_) return;
    composers().outbox.push_back(message_);
    finish(SmsComposeResult::Sent);
}

void SmsComposer::cancel() { finish(SmsComposeResult::Cancelled); }
void SmsComposer::fail() { finish(SmsComposeResult::Failed); }

void SmsComposer::finish(SmsComposeResult result) {
    if (!presented_) return;
    presented_ = false;
    auto self = shared_from_this();
    if (composers().presented == self) composers().presented.reset();
    // Holding self keeps the composer alive until its callback has run, now that the slot has let
    // go of it. onFinish is read on that turn, so one set just after the answer is still called.
    RunLoop::main().post([self, result] {
        if (self->onFinish) self->onFinish(*self, result);
    });
}

void SmsComposer::setOnPresent(std::function<void(const std::shared_ptr<SmsComposer>&)> hook) {
    composers().onPresent = std::move(hook);
}

std::shared_ptr<SmsComposer> SmsComposer::presentedComposer() { return composers().presented; }

const std::vector<SmsComposer::Message>& SmsComposer::outbox() { return composers().outbox; }

}  // namespace platform::services
