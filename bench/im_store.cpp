// The instant-messaging message store and client:
// - one chat page (the 20 newest messages before a time) read from a store of 100,000 messages,
//   through the conversation as the chat screen asks for it;
// - 10,000 text messages sent between two logged-in accounts of the in-process service, end to
//   end: returned delivering, routed, stored by the receiver, acknowledged, stored delivered.
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/ImAccount.h"
#include "platform/services/ImChatManager.h"
#include "platform/services/ImClient.h"
#include "platform/services/ImLocalService.h"
#include "platform/services/ImMessageStore.h"
#include "platform/testing/MainLoopTest.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <memory>
#include <random>
#include <string>

namespace {

using namespace platform;
using namespace platform::im;

constexpr int kStoredMessages = 100'000;
constexpr int kPage = 20;
constexpr int kSent = 10'000;

// A main loop on the real clock, for the length of a benchmark.
struct Loop {
    SystemClock clock;
    RunLoop loop{clock};
    MainLoopScope scope{loop};
    Loop() { Log::setSink([](std::string_view, std::string_view) {}); }
    ~Loop() { Log::resetSink(); }
};

void BM_LoadChatPage(benchmark::State& state) {
    Loop loop;
    platform::testing::TempDir dir;
    const std::int64_t start = 1'700'000'000'000;
    {
        auto opened = ImMessageStore::open(dir.path() / "alice" / "im.sqlite");
        if (!opened) {
            state.SkipWithError(opened.error().message.c_str());
            return;
        }
        auto store = opened->store;
        store->saveConversation("bob", false);
        store->saveConversation("carol", false);
        for (int i = 0; i < kStoredMessages; ++i) {
            ImStoredMessage m;
            m.messageId = fmt::format("m{}", i);
            // Most of the store is one conversation; a tenth is another one in between.
            m.chatter = i % 10 == 0 ? "carol" : "bob";
            m.sender = i % 2 ? "alice" : m.chatter;
            m.receiver = i % 2 ? m.chatter : "alice";
            m.timestamp = start + std::int64_t(i) * 1000;
            m.isRead = true;
            m.deliveryState = 2;
            m.bodies = fmt::format(R"([{{"type":1,"text":"message number {} with some words in it"}}])", i);
            m.ext = R"({"userNickName":"Bob","userAvatar":"http://example.invalid/avatar/1.jpg"})";
            store->insert(std::move(m));
        }
        if (auto r = store->flush(); !r) {
            state.SkipWithError(r.error().message.c_str());
            return;
        }
        store->close();
    }
    auto account = ImAccount::open(dir.path() / "alice", "alice");
    if (!account) {
        state.SkipWithError(account.error().message.c_str());
        return;
    }
    auto conversation = (*account)->conversationFor("bob", false);
    std::mt19937 rng(42);
    std::size_t loaded = 0;
    for (auto _ : state) {
        // Pages anywhere in the history, as a scrolled-back chat asks for them.
        std::int64_t before = start + std::int64_t(rng() % kStoredMessages) * 1000;
        auto page = conversation->loadNumbersOfMessages(kPage, before);
        loaded += page.size();
        benchmark::DoNotOptimize(page.data());
    }
    state.counters["messages_per_page"] = double(loaded) / double(state.iterations());
}
BENCHMARK(BM_LoadChatPage)->Unit(benchmark::kMicrosecond);

void BM_SendTextEndToEnd(benchmark::State& state) {
    Loop loop;
    platform::testing::TempDir dir;
    auto service = ImLocalService::create(dir.path() / "service");
    (void)service->createAccount("alice", "a");
    (void)service->createAccount("bob", "b");
    auto alice = ImClient::create(dir.path() / "alice");
    auto bob = ImClient::create(dir.path() / "bob");
    for (auto* c : {alice.get(), bob.get()}) {
        c->registerSDKWithAppKey("bench#im", "none", {.enableConsoleLog = false});
        c->setService(service);
    }
    alice->chatManager().asyncLoginWithUsername("alice", "a", nullptr);
    bob->chatManager().asyncLoginWithUsername("bob", "b", nullptr);
    loop.loop.runUntilIdle();

    std::int64_t sent = 0;
    for (auto _ : state) {
        std::shared_ptr<ImMessage> last;
        for (int i = 0; i < kSent; ++i) {
            auto m = ImMessage::create("bob", {ImMessageBody::text(fmt::format("hello number {}", i))});
            m->setExt({{"userNickName", "Alice"}, {"userAvatar", "http://example.invalid/a.jpg"}});
            last = alice->chatManager().asyncSendMessage(m);
        }
        loop.loop.runUntilIdle();   // routed, stored on both sides, acknowledged, flushed
        if (last->deliveryState() != ImDeliveryState::Delivered) state.SkipWithError("not delivered");
        sent += kSent;
    }
    state.SetItemsProcessed(sent);

    // Every message is in both stores.
    auto stored = [](ImClient& c) {
        auto n = c.chatManager().account()->store().messageCount();
        return n ? *n : -1;
    };
    state.counters["stored_by_sender"] = double(stored(*alice));
    state.counters["stored_by_receiver"] = double(stored(*bob));
    if (stored(*alice) != sent || stored(*bob) != sent) state.SkipWithError("messages missing from a store");
}
BENCHMARK(BM_SendTextEndToEnd)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
