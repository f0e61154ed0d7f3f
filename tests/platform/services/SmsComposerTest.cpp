/*
 * Checks when a text-message composer may be presented, how its one answer arrives, and what it
 * leaves behind. The tests switch sending on through the settings, present a composer built by
 * invitation(), and let the main loop run until idle before expecting anything in results_,
 * because an answer is not delivered inside send() or cancel() themselves.
 */
#include "platform/services/SmsComposer.h"

#include "platform/foundation/Settings.h"
#include "platform/testing/MainLoopTest.h"

#include <gtest/gtest.h>

namespace platform::services {
namespace {

class SmsComposerTest : public testing::MainLoopTest {
protected:
    std::shared_ptr<SmsComposer> invitation() {
        auto composer = SmsComposer::create();
        composer->setRecipients({"13800138000"});
        composer->setBody("和我一起来特萨罗赚钱吧！ http://example.com/i/200");
        // Captures the fixture and not the composer: a shared_ptr to the composer stored in its
        // own callback would keep it alive for good.
        composer->onFinish = [this](SmsComposer&, SmsComposeResult r) { results_.push_back(r); };
        return composer;
    }

    std::vector<SmsComposeResult> results_;
};

TEST_F(SmsComposerTest, ADesktopCannotSendUnlessConfigured) {
    EXPECT_FALSE(SmsComposer::canSendText());
    EXPECT_FALSE(invitation()->present());
    settings::set("sms.canSend", "true");
    EXPECT_TRUE(SmsComposer::canSendText());
}

TEST_F(SmsComposerTest, ThePresentedComposerAnswersOnceAndKeepsItselfUntilThen) {
    settings::set("sms.canSend", true);
    std::shared_ptr<SmsComposer> shown;
    SmsComposer::setOnPresent([&](const std::shared_ptr<SmsComposer>& c) { shown = c; });
    ASSERT_TRUE(invitation()->present());   // nobody else holds it
    ASSERT_TRUE(shown);
    EXPECT_EQ(SmsComposer::presentedComposer(), shown);
    // Two answers are given before the loop turns. The first one counts, so a single Sent is
    // reported and one message reaches the outbox.
    shown->send();
    shown->cancel();
    EXPECT_TRUE(results_.empty());
    runUntilIdle();
    EXPECT_EQ(results_, std::vector<SmsComposeResult>{SmsComposeResult::Sent});
    ASSERT_EQ(SmsComposer::outbox().size(), 1u);
    EXPECT_EQ(SmsComposer::outbox()[0].recipients, std::vector<std::string>{"13800138000"});
    EXPECT_FALSE(SmsComposer::presentedComposer());
}

TEST_F(SmsComposerTest, TheSettingCanAnswerForTheUser) {
    settings::set("sms.canSend", true);
    for (auto [answer, expected] : {std::pair{"cancelled", SmsComposeResult::Cancelled},
                                    std::pair{"failed", SmsComposeResult::Failed}}) {
        SCOPED_TRACE(answer);
        // Both rounds share results_; uncleared, the second would hold Cancelled as well as
        // Failed.
        results_.clear();
        settings::set("sms.autoResult", answer);
        ASSERT_TRUE(invitation()->present());
        runUntilIdle();
        EXPECT_EQ(results_, std::vector<SmsComposeResult>{expected});
    }
    EXPECT_TRUE(SmsComposer::outbox().empty());
}

}  // namespace
}  // namespace platform::services
