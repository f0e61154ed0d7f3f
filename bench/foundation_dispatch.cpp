// Main-queue dispatch throughput: tasks posted to the main queue and run by the run loop.
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

using namespace platform;

namespace {

constexpr int kBatch = 10000;

// Posts a batch through DispatchQueue::main(), then lets the loop run it.
void BM_MainQueueAsync(benchmark::State& state) {
    SystemClock clock;
    RunLoop loop(clock);
    MainLoopScope scope(loop);
    auto main = DispatchQueue::main();
    long long ran = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) main->async([&ran] { ++ran; });
        loop.runUntilIdle();
    }
    benchmark::DoNotOptimize(ran);
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_MainQueueAsync);

// The same straight through RunLoop::post, without the queue object.
void BM_RunLoopPost(benchmark::State& state) {
    SystemClock clock;
    RunLoop loop(clock);
    long long ran = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) loop.post([&ran] { ++ran; });
        loop.runUntilIdle();
    }
    benchmark::DoNotOptimize(ran);
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_RunLoopPost);

// A worker thread posts while the main loop runs: the path of every reply handler.
void BM_MainQueueAsyncFromAWorker(benchmark::State& state) {
    SystemClock clock;
    RunLoop loop(clock);
    MainLoopScope scope(loop);
    auto main = DispatchQueue::main();
    for (auto _ : state) {
        std::atomic<int> ran{0};
        std::thread worker([&] {
            for (int i = 0; i < kBatch; ++i) main->async([&ran] { ran.fetch_add(1, std::memory_order_relaxed); });
        });
        while (ran.load(std::memory_order_relaxed) < kBatch) loop.runOnce(std::chrono::milliseconds(1));
        worker.join();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_MainQueueAsyncFromAWorker)->UseRealTime();

}  // namespace
