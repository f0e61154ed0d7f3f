#include "AppUiTestSupport.h"

#include "account/RegViewController.h"
#include "app/TSRTabBarViewController.h"

#include "platform/services/ImMessage.h"
#include "platform/services/ImMessageBody.h"
#include "platform/ui/Application.h"

#include <chrono>
#include <functional>

namespace {

// The wall clock set back or forward while the client measures an interval: the person's
// device corrected by an hour, or a day, mid-way.
class WallClockJumpTest : public AppUiTest {
protected:
    ~WallClockJumpTest() override {
        // Countdowns keep their screen until they run out.
        driver_.advance(60);
    }
    static int soundsPlayed() { return imCalls("playNewMessageSound"); }
};

}  // namespace

// Each gate and wait of the client runs out after its own time, neither later nor sooner, when the
// wall clock is set back or forward while it runs: it is measured on the clock that never goes
// back.
TEST_F(WallClockJumpTest, GatesAndWaitsRunTheirTimeWhenTheWallClockIsSetBackOrForward) {
    using std::chrono::hours;
    struct Jump {
        const char* name;
        platform::Duration by;
    };
    const Jump jumps[] = {
        {"an hour back", -hours(1)},
        {"a day back", -hours(24)},
        {"an hour forward", hours(1)},
        {"a day forward", hours(24)},
    };
    struct Gate {
        const char* name;
        double seconds;                 // its time
        std::function<void()> start;    // begins it
        std::function<bool()> over;     // asked once a second before its time, and once at it
    };

    auto tabBar = showLoggedInTabBar();
    defaults().setBool("system_message_prompt_flag", true);
    int played = 0;
    std::shared_ptr<RegViewController> reg;
    std::shared_ptr<platform::im::ImMessage> waiting;
    const Gate gates[] = {
        {"the new-message sound, at most once in 3 s", 3,
         [&] {
             driver_.advance(5);
             peerSends("ann", "响");
             played = soundsPlayed();
             ASSERT_GT(played, 0);
         },
         [&] {
             peerSends("ann", "又响");
             return soundsPlayed() > played;
         }},
        {"the verification code's 59 s countdown", 59,
         [&] {
             reg = std::make_shared<RegViewController>();
             show(std::make_shared<platform::ui::NavigationController>(reg));
             reg->phoneNumTextField()->setText("15912345678");
             reply("member", "checkuid", {{"resultCode", "0"}});
             ASSERT_TRUE(driver_.tapId("l_timeButton"));
             ASSERT_TRUE(settleNetwork());
             ASSERT_FALSE(reg->l_timeButton()->isUserInteractionEnabled());
         },
         [&] { return reg->l_timeButton()->isUserInteractionEnabled(); }},
        {"a message waiting for the IM connection, failed after 10 s", 10,
         [&] {
             bed_.service().setReachable(false);
             bed_.settle();
             waiting = platform::im::ImClient::shared().chatManager().asyncSendMessage(
                 platform::im::ImMessage::create("ann", {platform::im::ImMessageBody::text("等连接")}));
             bed_.settle();
             ASSERT_EQ(waiting->deliveryState(), platform::im::ImDeliveryState::Delivering);
         },
         [&] {
             const bool failed = waiting->deliveryState() == platform::im::ImDeliveryState::Failed;
             if (failed) {
                 bed_.service().setReachable(true);
                 driver_.advance(20);   // connected again
             }
             return failed;
         }},
    };
    for (const auto& gate : gates) {
        SCOPED_TRACE(gate.name);
        for (const auto& jump : jumps) {
            SCOPED_TRACE(jump.name);
            gate.start();
            if (::testing::Test::HasFatalFailure()) return;
            clock_.setWallNow(clock_.wallNow() + jump.by);
            driver_.advance(gate.seconds - 1);
            EXPECT_FALSE(gate.over()) << "a second before its time";
            driver_.advance(1);
            EXPECT_TRUE(gate.over()) << "at its time";
        }
    }
}
