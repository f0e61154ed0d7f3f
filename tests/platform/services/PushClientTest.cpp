/*
 * Takes the shared push client through one run of calls, then reads back what it kept: flags, type
 * mask, channel, payloads, shown notifications and call names in order. The log capture opens
 * first and logging goes off before any other call on the client, so the empty log at the end
 * covers the whole run.
 */
#include "platform/services/PushClient.h"

#include "platform/foundation/Settings.h"
#include "platform/testing/MainLoopTest.h"

#include <gtest/gtest.h>

namespace platform::services {
namespace {

class PushClientTest : public testing::MainLoopTest {};

TEST_F(PushClientTest, KeepsWhatTheApplicationHandsOverInOrder) {
    LogCapture log;
    settings::set("push.channel", "Web");
    auto& push = PushClient::shared();
    push.setLogOff();
    push.registerForRemoteNotificationTypes(kPushTypeBadge | kPushTypeSound | kPushTypeAlert | 64);
    push.setupWithOption({{"UIApplicationLaunchOptionsRemoteNotificationKey", {{"aps", {{"alert", "hi"}}}}}});
    push.handleRemoteNotification({{"aps", {{"alert", "新消息"}, {"badge", 1}}}});
    LocalNotification local;
    local.alertBody = "张伟: 你好";
    local.soundName = "default";
    push.showLocalNotificationAtFront(local);

    EXPECT_TRUE(push.isSetUp());
    // The three named types make 7; the extra 64 passed at registration does not survive.
    EXPECT_EQ(push.registeredTypes(), 7);
    EXPECT_EQ(push.channel(), "Web");
    // The launch options carried a notification too, but only the one given to
    // handleRemoteNotification counts as a payload.
    ASSERT_EQ(push.payloads().size(), 1u);
    EXPECT_EQ(push.payloads()[0]["aps"]["badge"], 1);
    ASSERT_EQ(push.shownNotifications().size(), 1u);
    EXPECT_EQ(push.shownNotifications()[0].alertBody, "张伟: 你好");
    std::vector<std::string> names;
    for (const auto& c : push.calls()) names.push_back(c.name);
    EXPECT_EQ(names, (std::vector<std::string>{"setLogOff", "register", "setup", "handleRemoteNotification",
                                               "showLocalNotification"}));
    EXPECT_TRUE(log.lines().empty());   // logging was switched off first
}

}  // namespace
}  // namespace platform::services
