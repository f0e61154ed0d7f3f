/*
 * Checks how queues, delayed work and timer sources order their tasks and which queue counts as
 * current. DispatchTest drives everything from a virtual clock: nothing moves until a test runs
 * the loop or advances time, so exact orders and times can be compared. RealClockDispatchTest uses
 * a system clock and pool threads, so its tests wait with runUntil for at most five seconds and
 * compare what holds under any interleaving. Closures capture locals by reference, so each test
 * has to see its work finished or cancelled before those locals go.
 */
#include "platform/foundation/Dispatch.h"
#include "platform/testing/MainLoopTest.h"

#include <atomic>
#include <future>
#include <memory>
#include <set>
#include <thread>
#include <vector>

using namespace platform;
using namespace std::chrono_literals;

namespace {

class DispatchTest : public platform::testing::MainLoopTest {
protected:
    // Adding 0.5 before the cut to int rounds to the nearest second, so 2.9999 reads as 3. A task
    // run late would show too: at 3.5 the text is 4.
    std::string at() const { return std::to_string(int(toSeconds(clock_.now().time_since_epoch()) + 0.5)); }
};

TEST_F(DispatchTest, MainQueueRunsOnALaterTurnInSubmissionOrder) {
    std::vector<std::string> order;
    DispatchQueue::main()->async([&] { order.push_back("a"); });
    // A plain post between two main-queue tasks shows that both ways in share one order.
    loop_.post([&] { order.push_back("post"); });
    DispatchQueue::main()->async([&] {
        order.push_back("b");
        EXPECT_TRUE(DispatchQueue::main()->isCurrent());
    });
    EXPECT_TRUE(order.empty());
    runUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "post", "b"}));
}

TEST_F(DispatchTest, GlobalWorkRunsOnTheMainLoopOnALaterTurnUnderAVirtualClock) {
    std::vector<std::string> order;
    auto global = DispatchQueue::global();
    global->async([&] {
        EXPECT_TRUE(global->isCurrent());
        // The main loop runs this task, yet the main queue is not current: isCurrent follows the
        // queue a task was given to, not the thread.
        EXPECT_FALSE(DispatchQueue::main()->isCurrent());
        order.push_back("work");
        DispatchQueue::main()->async([&] { order.push_back("back on main"); });
    });
    order.push_back("caller");
    runUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"caller", "work", "back on main"}));
    EXPECT_FALSE(global->isCurrent());
}

TEST_F(DispatchTest, SerialQueueRunsInOrderAndSyncWaitsForEarlierWork) {
    auto q = DispatchQueue::serial("db");
    std::vector<std::string> order;
    q->async([&] {
        EXPECT_TRUE(q->isCurrent());
        order.push_back("1");
    });
    q->async([&] { order.push_back("2"); });
    EXPECT_FALSE(q->isCurrent());
    // Nobody runs the loop before the order is checked, so sync itself has to see tasks 1 and 2
    // through before its own.
    q->sync([&] {
        EXPECT_TRUE(q->isCurrent());
        order.push_back("sync");
    });
    // The caller blocked until its work ran, after what was queued before it.
    EXPECT_EQ(order, (std::vector<std::string>{"1", "2", "sync"}));
    q->async([&] { order.push_back("3"); });
    runUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"1", "2", "sync", "3"}));
}

TEST_F(DispatchTest, SerialQueueTaskQueueingItselfDoesNotStarveTheLoop) {
    auto q = DispatchQueue::serial("spin");
    int runs = 0;
    // The function refers to itself by reference, so the loop has to be drained while it is still
    // in scope. Each run queues the next until the count reaches 1000.
    std::function<void()> again = [&] {
        if (++runs < 1000) q->async(again);
    };
    q->async(again);
    bool mainRan = false;
    DispatchQueue::main()->async([&] { mainRan = true; });
    loop_.runUntilIdle();
    EXPECT_EQ(runs, 1000);
    EXPECT_TRUE(mainRan);
}

TEST_F(DispatchTest, SyncFromInsideTheSameSerialQueueIsFatal) {
    // The threadsafe style starts the test program anew for the dying statement instead of just
    // forking, which matters where other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto q = DispatchQueue::serial("db");
    EXPECT_DEATH(q->sync([&] { q->sync([] {}); }), "CHECK failed");
    // The same nesting reached through async: the fatal sync happens once the loop runs the task,
    // so the loop has to run inside the dying statement.
    EXPECT_DEATH(
        {
            q->async([&] { q->sync([] {}); });
            loop_.runUntilIdle();
        },
        "CHECK failed");
}

TEST_F(DispatchTest, SyncIntoAnotherQueueFromInsideAQueueIsFine) {
    auto a = DispatchQueue::serial("a");
    auto b = DispatchQueue::serial("b");
    bool ran = false;
    // While b's task runs inside a's, both queues count as current. A check that looked at the
    // innermost queue alone would miss a sync back into a, which could never finish.
    a->sync([&] { b->sync([&] { ran = a->isCurrent() && b->isCurrent(); }); });
    EXPECT_TRUE(ran);
}

TEST_F(DispatchTest, MainSyncOnTheMainLoopIsFatalButFromBackgroundWorkRunsAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(DispatchQueue::main()->sync([] {}), "CHECK failed");
    std::vector<std::string> order;
    DispatchQueue::global()->async([&] {
        // The main loop is itself running this background task, so waiting for a later turn would
        // never end. The sync therefore runs its work on the spot.
        DispatchQueue::main()->sync([&] { order.push_back("main"); });
        order.push_back("after sync");
    });
    runUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"main", "after sync"}));
}

TEST_F(DispatchTest, AfterRunsOnItsQueueWhenDueOnTheMainClock) {
    std::vector<std::string> fired;
    auto serial = DispatchQueue::serial("s");
    DispatchQueue::main()->after(seconds(3), [&] { fired.push_back("main@" + at()); });
    serial->after(seconds(1), [&] {
        EXPECT_TRUE(serial->isCurrent());
        fired.push_back("serial@" + at());
    });
    DispatchQueue::global()->after(seconds(2), [&] { fired.push_back("global@" + at()); });
    // Stopping at 2.5 leaves the main task, due at 3, unfired although it was submitted first. The
    // next step ends at 3.5, yet the task reports 3: it sees the clock at its due time, not at the
    // end of the step.
    advance(2.5);
    EXPECT_EQ(fired, (std::vector<std::string>{"serial@1", "global@2"}));
    advance(1);
    EXPECT_EQ(fired.back(), "main@3");
}

TEST_F(DispatchTest, TimerSourceTicksAtStartThenEveryIntervalUntilCancelledFromItsHandler) {
    std::vector<std::string> ticks;
    auto owner = std::make_shared<int>(7);
    std::weak_ptr<int> watch = owner;
    std::weak_ptr<DispatchTimerSource> weakSource;
    {
        // A source without a handler can be made and cancelled, as long as no tick comes due in
        // between.
        auto source = DispatchTimerSource::create(DispatchQueue::global(), Duration::zero(), seconds(1), nullptr);
        source->cancel();
    }
    // The handler takes over the only strong reference to owner, so watch tells whether the
    // handler still exists. It reaches its own source through a weak pointer; a strong one would
    // make a cycle.
    auto source = DispatchTimerSource::create(
        DispatchQueue::global(), Duration::zero(), seconds(1), [&, owner = std::move(owner)] {
            ticks.push_back("tick@" + at());
            DispatchQueue::main()->async([&] { ticks.push_back("main@" + at()); });
            // Each tick adds two entries, its own and the one from the main queue. The sizes seen
            // here are 1, 3 and 5, so the third tick, at second 2, cancels. Its main-queue entry
            // still arrives, as that is separate work.
            if (ticks.size() == 5) weakSource.lock()->cancel();
        });
    weakSource = source;
    source.reset();   // the source keeps itself going without an owner
    // Advancing by zero runs what is due already: the tick at the start time and the main-queue
    // work it queued.
    advance(0);
    EXPECT_EQ(ticks, (std::vector<std::string>{"tick@0", "main@0"}));
    advance(10);
    EXPECT_EQ(ticks, (std::vector<std::string>{"tick@0", "main@0", "tick@1", "main@1", "tick@2", "main@2"}));
    // Once cancelled it lets go of itself and of what its handler held.
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(weakSource.expired());
}

TEST_F(DispatchTest, TimerSourceWithADelayedStartAndAOneShotInterval) {
    std::vector<std::string> ticks;
    auto repeating = DispatchTimerSource::create(DispatchQueue::main(), seconds(2), seconds(3),
                                                 [&] { ticks.push_back("r@" + at()); });
    // A zero interval means a single tick, after which the source counts as cancelled without a
    // call to cancel.
    auto once = DispatchTimerSource::create(DispatchQueue::main(), seconds(1), Duration::zero(),
                                            [&] { ticks.push_back("once@" + at()); });
    advance(9);
    EXPECT_EQ(ticks, (std::vector<std::string>{"once@1", "r@2", "r@5", "r@8"}));
    EXPECT_TRUE(once->isCancelled());
    repeating->cancel();
    // Left alone, the repeating source would tick at 11, 14 and 17 in this stretch.
    advance(9);
    EXPECT_EQ(ticks.size(), 4u);
}

TEST_F(DispatchTest, SourceCancelledBeforeItsFirstTickNeverRuns) {
    int ticks = 0;
    auto source = DispatchTimerSource::create(DispatchQueue::global(), Duration::zero(), seconds(1), [&] { ++ticks; });
    source->cancel();
    // A second cancel has no further effect.
    source->cancel();
    advance(5);
    EXPECT_EQ(ticks, 0);
}

TEST_F(DispatchTest, PerformAfterDelayKeepsItsTargetAliveAndCanBeCancelled) {
    auto target = std::make_shared<std::vector<std::string>>();
    std::weak_ptr<std::vector<std::string>> watch = target;
    std::vector<std::string> seen;
    // The closure's copy of target becomes the last strong reference after the reset below. It
    // goes once the closure has run, which the final check of watch shows.
    performAfterDelay(1.5, [target, &seen] { seen.push_back("removeHUD"); });
    auto token = performAfterDelay(1.0, [&] { seen.push_back("cancelled"); });
    target.reset();
    EXPECT_FALSE(watch.expired());
    token.cancel();
    // 1.4 is past the cancelled call's due time of 1.0 but short of 1.5, so an empty list proves
    // the cancel worked.
    advance(1.4);
    EXPECT_TRUE(seen.empty());
    advance(0.1);
    EXPECT_EQ(seen, (std::vector<std::string>{"removeHUD"}));
    EXPECT_TRUE(watch.expired());
}

TEST_F(DispatchTest, WorkLeftOnAGoneLoopNeitherStallsNorHauntsTheNextLoop) {
    auto q = DispatchQueue::serial("long-lived");
    bool stale = false;
    PerformToken oldToken;
    {
        VirtualClock clock;
        RunLoop loop(clock);
        MainLoopScope scope(loop);
        // This task is still waiting when its loop goes. If q went on believing that a run was
        // pending there, nothing queued later would start.
        q->async([&] { stale = true; });
        oldToken = performAfterDelay(1, [] {});
    }
    bool fresh = false;
    int other = 0;
    auto id = loop_.schedule(1s, [&] { ++other; });
    // Equal numbers are what make the next step a test: a token cancelled by number alone would
    // stop the new loop's timer, and other would stay 0.
    ASSERT_EQ(id, oldToken.id);   // same number, different loop
    oldToken.cancel();
    q->async([&] { fresh = true; });
    advance(1);
    EXPECT_TRUE(fresh);
    EXPECT_FALSE(stale);
    EXPECT_EQ(other, 1);
}

TEST(DispatchAtTheEnd, AWorkersResultThatComesBackAfterTheMainLoopHasGoneIsDropped) {
    // A program's end: its main loop goes while a worker is still at its work.
    std::promise<void> loopGone;
    std::promise<void> toldMain;
    auto result = std::make_shared<int>(1);
    const std::weak_ptr<int> watch = result;
    {
        SystemClock clock;
        RunLoop loop(clock);
        MainLoopScope scope(loop);
        // The closure is mutable so that result can be moved on into the inner one; a copy left
        // behind would keep watch alive. A shared_future can be copied, which keeps the whole
        // closure copyable.
        DispatchQueue::global()->async([gone = loopGone.get_future().share(), &toldMain, result = std::move(result)]() mutable {
            gone.wait();
            DispatchQueue::main()->async([result = std::move(result)] {});
            // Set after the async call, so once the test's wait ends, the result has already been
            // handed over and dropped.
            toldMain.set_value();
        });
    }
    loopGone.set_value();
    toldMain.get_future().wait();
    EXPECT_TRUE(watch.expired());
}

// With a real clock the queues run on pool threads.
class RealClockDispatchTest : public ::testing::Test {
protected:
    // The order of the members matters: the loop uses the clock and the scope uses the loop, and
    // they are destroyed in reverse.
    SystemClock clock_;
    RunLoop loop_{clock_};
    MainLoopScope scope_{loop_};
};

TEST_F(RealClockDispatchTest, GlobalWorkRunsOffTheMainThreadAndReportsBack) {
    const auto mainThread = std::this_thread::get_id();
    std::thread::id workThread;
    bool done = false;
    DispatchQueue::global()->async([&] {
        workThread = std::this_thread::get_id();
        // done is a plain bool because the main loop both sets and reads it. Passing through the
        // main queue also makes workThread safe to read afterwards.
        DispatchQueue::main()->async([&] { done = true; });
    });
    ASSERT_TRUE(loop_.runUntil([&] { return done; }, 5s));
    EXPECT_NE(workThread, mainThread);
}

TEST_F(RealClockDispatchTest, SerialQueueRunsOneTaskAtATimeInOrderFromManyThreads) {
    auto q = DispatchQueue::serial("counter");
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    std::vector<std::pair<int, int>> seen;   // (thread, index), only touched inside the queue
    std::vector<std::thread> producers;
    for (int t = 0; t < 4; ++t) {
        producers.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                auto body = [&, t, i] {
                    // fetch_add returns the count before the addition, so anything but 0 means
                    // another task was inside at the same time.
                    if (inside.fetch_add(1) != 0) overlapped = true;
                    seen.emplace_back(t, i);
                    inside.fetch_sub(1);
                };
                // Indexes 0, 50, 100 and 150 of each thread go through sync, the rest through
                // async, so both ways in have to keep one order.
                if (i % 50 == 0) q->sync(body);
                else q->async(body);
            }
        });
    }
    for (auto& p : producers) p.join();
    // The producers have finished, but their async tasks may not have. An empty sync queued behind
    // them waits for the last one.
    q->sync([] {});
    EXPECT_FALSE(overlapped);
    ASSERT_EQ(seen.size(), 800u);
    // Threads may interleave freely, so order is checked per thread. Starting at -1 lets index 0
    // pass.
    std::vector<int> last(4, -1);
    for (auto [t, i] : seen) {
        EXPECT_GT(i, last[t]);
        last[t] = i;
    }
}

// Work on main-thread-only objects: the serial order, on the main loop's thread, never inside
// the call that queued it, even with real threads about.
TEST_F(RealClockDispatchTest, SerialQueueOnTheMainLoopRunsThereInOrderOnLaterTurns) {
    auto q = DispatchQueue::serial("rows", SerialTarget::MainLoop);
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::string> order;
    bool offMain = false;
    for (const char* name : {"1", "2", "3"}) {
        q->async([&, name] {
            offMain = offMain || std::this_thread::get_id() != mainThread || !q->isCurrent();
            order.push_back(name);
            // Queued while task 1 runs, this lands behind 2 and 3, which were waiting already.
            if (order.size() == 1) DispatchQueue::main()->async([&] { order.push_back("main"); });
        });
    }
    EXPECT_TRUE(order.empty());
    ASSERT_TRUE(loop_.runUntil([&] { return order.size() == 4; }, 5s));
    EXPECT_FALSE(offMain);
    EXPECT_EQ(order, (std::vector<std::string>{"1", "2", "3", "main"}));
}

TEST_F(RealClockDispatchTest, MainSyncFromAWorkerWaitsForTheLoop) {
    bool ranOnMain = false;
    std::atomic<bool> finished{false};
    DispatchQueue::global()->async([&] {
        DispatchQueue::main()->sync([&] { ranOnMain = DispatchQueue::main()->isCurrent(); });
        // Set after sync returns, so a loop that sees finished also sees the value of ranOnMain.
        finished = true;
    });
    ASSERT_TRUE(loop_.runUntil([&] { return finished.load(); }, 5s));
    EXPECT_TRUE(ranOnMain);
}

TEST_F(RealClockDispatchTest, TimerSourceOnTheRealClock) {
    std::atomic<int> ticks{0};
    auto source = DispatchTimerSource::create(DispatchQueue::global(), Duration::zero(), std::chrono::milliseconds(1),
                                              [&] { ++ticks; });
    // More ticks may come between two looks at the count, so the condition is at least 3, not
    // exactly 3.
    ASSERT_TRUE(loop_.runUntil([&] { return ticks.load() >= 3; }, 5s));
    source->cancel();
    loop_.runUntilIdle();
}

}  // namespace
