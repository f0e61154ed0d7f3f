/*
 * Checks the order and lifetime of timers and posted tasks on the run loop, and nested log
 * captures at the end. The fixture supplies the loop and its clock, and advance() moves that
 * clock, so most tests fire timers without waiting. Work also arrives from other threads in two
 * tests, which check that a post wakes the loop and reaches a host's waker.
 */
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/testing/MainLoopTest.h"

#include <atomic>
#include <thread>
#include <vector>

using namespace platform;
using namespace std::chrono_literals;

namespace {

class RunLoopTest : public platform::testing::MainLoopTest {
protected:
    // Adding 0.5 before the cast rounds to the nearest second. Without it a time held as 2.9999
    // would print as 2.
    std::string secondsNow() const {
        return std::to_string(int(toSeconds(clock_.now().time_since_epoch()) + 0.5));
    }
};

TEST_F(RunLoopTest, TimersFireInDueOrderAndRepeatFromTheirDueTime) {
    std::vector<std::string> fired;
    auto tick = Timer::scheduled(2.0, true, [&](Timer&) { fired.push_back("tick@" + secondsNow()); });
    auto once = Timer::scheduled(3.0, false, [&](Timer&) { fired.push_back("once@" + secondsNow()); });

    // The repeating timer is due at 2, 4 and 6 seconds, so two ticks fall within five seconds and
    // the single timer lands between them.
    loop_.advance(5s);

    EXPECT_EQ(fired, (std::vector<std::string>{"tick@2", "once@3", "tick@4"}));
    EXPECT_FALSE(once->isValid());
    EXPECT_TRUE(tick->isValid());
    tick->invalidate();
}

TEST_F(RunLoopTest, TiesFireInSchedulingOrderAndPostsRunBetweenTimers) {
    std::vector<int> order;
    loop_.schedule(1s, [&] {
        order.push_back(1);
        // Posted while another timer is already due at the same instant, yet the task runs before
        // that timer, which gives 1, 2, 3 rather than 1, 3, 2.
        loop_.post([&] { order.push_back(2); });
    });
    loop_.schedule(1s, [&] { order.push_back(3); });
    loop_.advance(1s);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(RunLoopTest, TimerScheduledByATimerFiresInTheSameAdvanceWhenDue) {
    std::vector<std::string> fired;
    loop_.schedule(1s, [&] {
        fired.push_back("a@" + secondsNow());
        // The delay counts from the moment the outer timer fires: 1 + 2 = 3, still within the four
        // seconds. The clock then goes on to 4 instead of stopping at the last timer.
        loop_.schedule(2s, [&] { fired.push_back("b@" + secondsNow()); });
    });
    loop_.advance(4s);
    EXPECT_EQ(fired, (std::vector<std::string>{"a@1", "b@3"}));
    EXPECT_EQ(secondsNow(), "4");
}

TEST_F(RunLoopTest, InvalidateFromInsideATickStopsTheTimer) {
    int ticks = 0;
    auto t = Timer::scheduled(1.0, true, [&](Timer& self) {
        // Ten seconds would allow ten ticks; invalidating during the third must prevent the next
        // one.
        if (++ticks == 3) self.invalidate();
    });
    loop_.advance(10s);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(t->isValid());
}

TEST_F(RunLoopTest, FireRunsAtOnceAndKeepsARepeatingSchedule) {
    int ticks = 0;
    auto t = Timer::scheduled(1.0, true, [&](Timer&) { ++ticks; });
    // The extra call does not use up or move the scheduled tick, which still comes at one second
    // and brings the count to 2.
    t->fire();
    EXPECT_EQ(ticks, 1);
    loop_.advance(1s);
    EXPECT_EQ(ticks, 2);
    t->invalidate();
    loop_.advance(5s);
    EXPECT_EQ(ticks, 2);
}

TEST_F(RunLoopTest, ScheduledTimerStaysAliveWithoutAnOwner) {
    int ticks = 0;
    // The returned pointer is discarded at once, so the loop itself has to keep the timer alive
    // until it fires.
    Timer::scheduled(1.0, false, [&](Timer&) { ++ticks; });
    loop_.advance(2s);
    EXPECT_EQ(ticks, 1);
}

TEST_F(RunLoopTest, CancelledTimerNeverRuns) {
    bool ran = false;
    auto id = loop_.schedule(1s, [&] { ran = true; });
    loop_.cancel(id);
    loop_.advance(2s);
    EXPECT_FALSE(ran);
}

TEST_F(RunLoopTest, PostFromAnotherThreadWakesTheLoop) {
    bool done = false;
    // The worker only posts. The task that writes `done` runs on the thread inside runUntil, which
    // also reads it, so a plain bool is enough.
    std::thread worker([&] { loop_.post([&] { done = true; }); });
    EXPECT_TRUE(loop_.runUntil([&] { return done; }, 5s));
    worker.join();
}

// A host that sleeps on more than the loop hears of every post (from any thread), schedule and
// quit, and nothing once its waker is gone.
TEST_F(RunLoopTest, AHostsWakerHearsOfEveryPostScheduleAndQuit) {
    // Atomic because the waker runs on whichever thread posts, here the worker as well as the
    // test's own.
    std::atomic<int> wakes{0};
    loop_.setWaker([&] { ++wakes; });
    loop_.post([] {});
    EXPECT_EQ(wakes, 1);
    std::thread worker([&] { loop_.post([] {}); });
    worker.join();
    EXPECT_EQ(wakes, 2);
    const TimerId timer = loop_.schedule(1s, [] {});
    EXPECT_EQ(wakes, 3);
    // Cancelling does not wake the host: the count goes from 3 to 4 through quit alone.
    loop_.cancel(timer);
    loop_.quit();
    EXPECT_EQ(wakes, 4);
    // An empty function removes the waker. The old one refers to the local `wakes`, which goes
    // away before the fixture's loop does.
    loop_.setWaker({});
    loop_.post([] {});
    EXPECT_EQ(wakes, 4);
    loop_.runUntilIdle();
}

}  // namespace

namespace {

TEST(LogCaptureTest, CapturesNest) {
    platform::LogCapture outer;
    {
        platform::LogCapture inner;
        platform::logLine("net", "inner line");
        EXPECT_TRUE(inner.contains("net: inner line"));
    }
    // The inner capture has ended, so lines reach the outer one again. It never sees the inner
    // line, because only the newest capture receives them.
    platform::logLine("db", "outer line");
    EXPECT_EQ(outer.lines(), (std::vector<std::string>{"db: outer line"}));
}

}  // namespace
