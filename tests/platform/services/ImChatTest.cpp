#include "platform/foundation/DiskSpace.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/ImageCodec.h"
#include "platform/services/ImAccount.h"
#include "platform/services/ImError.h"
#include "platform/testing/ImHeldSendService.h"
#include "platform/testing/ImTestBed.h"
#include "platform/testing/MainLoopTest.h"
#include "platform/testing/ResourceLimit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using namespace platform;
using namespace platform::im;
using platform::testing::ImTestBed;
using platform::testing::textOf;

namespace {

class ImChatTest : public platform::testing::ImTwoDeviceTest {
protected:
    std::filesystem::path writeFile(const std::string& name, const std::string& data) {
        auto p = home() / name;
        std::ofstream(p, std::ios::binary) << data;
        return p;
    }

    std::vector<std::string> texts(const std::vector<std::shared_ptr<ImMessage>>& list) {
        std::vector<std::string> out;
        for (auto& m : list) out.push_back(textOf(*m));
        return out;
    }
};

TEST_F(ImChatTest, TextTravelsWithItsExtensionAndDeliveryStates) {
    nlohmann::json ext = {{"userNickName", "Alice"}, {"userAvatar", "http://a/1.png"}};
    std::optional<Error> completionError{Error()};
    auto m = ImMessage::create("bob", {ImMessageBody::text("hello [em:1:]")});
    m->setExt(ext);
    auto returned = a().chat().asyncSendMessage(m, [&](const std::shared_ptr<ImMessage>& msg, const std::optional<Error>& e) {
        EXPECT_EQ(msg, m);
        EXPECT_EQ(msg->deliveryState(), ImDeliveryState::Delivered);   // set before the completion runs
        completionError = e;
    });

    // Returned at once, stored in its conversation, delivering.
    ASSERT_EQ(returned, m);
    EXPECT_EQ(m->deliveryState(), ImDeliveryState::Delivering);
    EXPECT_EQ(m->from(), "alice");
    EXPECT_EQ(m->conversationChatter(), "bob");
    EXPECT_GT(m->timestamp(), 0);
    EXPECT_EQ(a().chat().conversationForChatter("bob", false)->latestMessage(), m);
    EXPECT_TRUE(a().events->events().empty()) << "nothing is reported inside the call";

    bed_.settle();

    EXPECT_FALSE(completionError.has_value());
    EXPECT_EQ(a().events->count("didSendMessage bob ok"), 1u);
    EXPECT_EQ(a().events->count("didReceiveMessageId bob ok"), 1u);
    ASSERT_EQ(b().events->received.size(), 1u);
    auto got = b().events->received[0];
    EXPECT_EQ(textOf(*got), "hello [em:1:]");
    EXPECT_EQ(got->from(), "alice");
    EXPECT_EQ(got->conversationChatter(), "alice");
    EXPECT_EQ(got->timestamp(), m->timestamp());
    EXPECT_EQ(got->ext(), ext);
    EXPECT_FALSE(got->isRead());
    EXPECT_FALSE(got->isGroup());
    EXPECT_EQ(got->deliveryState(), ImDeliveryState::Delivered);
    EXPECT_EQ(b().events->count("didUnreadMessagesCountChanged"), 1u);
}

TEST_F(ImChatTest, SendFailureIsReportedAndResendDeliversTheSameMessage) {
    bed_.service().failNextSends(2);
    auto m = bed_.sendText("phoneA", "bob", "first try");
    bed_.settle();
    EXPECT_EQ(m->deliveryState(), ImDeliveryState::Failed);
    EXPECT_EQ(a().events->count("didSendMessage bob 1011"), 1u);
    EXPECT_EQ(a().events->count("didReceiveMessageId bob 1011"), 1u);
    EXPECT_TRUE(b().events->received.empty());

    // A resend is delivering at once and fails again later.
    std::vector<ImDeliveryState> seenByCompletion;
    EXPECT_EQ(a().chat().asyncResendMessage(m, [&](auto& msg, auto&) { seenByCompletion.push_back(msg->deliveryState()); }), m);
    EXPECT_EQ(m->deliveryState(), ImDeliveryState::Delivering);
    bed_.settle();
    EXPECT_EQ(m->deliveryState(), ImDeliveryState::Failed);
    EXPECT_EQ(seenByCompletion, (std::vector<ImDeliveryState>{ImDeliveryState::Failed}));
    EXPECT_EQ(a().events->count("didSendMessage bob 1011"), 2u);
    EXPECT_TRUE(b().events->received.empty());

    auto again = a().chat().asyncResendMessage(m);
    EXPECT_EQ(again, m);
    EXPECT_EQ(m->deliveryState(), ImDeliveryState::Delivering);
    bed_.settle();
    EXPECT_EQ(m->deliveryState(), ImDeliveryState::Delivered);
    ASSERT_EQ(b().events->received.size(), 1u);
    EXPECT_EQ(b().events->received[0]->messageId(), m->messageId());

    // One stored row, in its final state, also after a restart.
    bed_.restart("phoneA");
    ASSERT_TRUE(bed_.login("phoneA", "alice"));
    auto page = a().chat().conversationForChatter("bob", false)->loadNumbersOfMessages(20, INT64_MAX);
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0]->deliveryState(), ImDeliveryState::Delivered);
}

// Whatever the connection and the session do, a message is stored at once as the sender's and
// ends delivered or failed. While the connection is down it waits, being delivered, for the
// connection to come back.
TEST_F(ImChatTest, AMessageIsStoredAsTheSendersAndEndsDeliveredOrFailed) {
    const double wait = std::chrono::duration<double>(ImChatManager::kSendWaitForConnection).count();
    struct Case {
        const char* name;
        std::function<void()> arrange;     // before the send
        std::function<void()> meanwhile;   // after it, before the clock moves
        const char* to;
        double seconds;                    // how far the clock then moves
        int code;                          // 0: delivered
    };
    const Case cases[] = {
        {"unknown receiver", [] {}, [] {}, "nobody", 0, kImErrorReceiverNotFound},
        {"connection back in time", [&] { bed_.service().setReachable(false); bed_.settle(); },
         [&] { bed_.service().setReachable(true); }, "bob", 5, 0},
        {"connection down for good", [&] { bed_.service().setReachable(false); bed_.settle(); }, [] {}, "bob", wait,
         kImErrorNotConnected},
        {"session taken over by another device",
         [&] {
             bed_.service().setReachable(true);
             ASSERT_TRUE(bed_.login("tablet", "alice"));
             bed_.settle();
         },
         [] {}, "bob", 0, kImErrorNotLoggedIn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        a().events->clear();
        auto m = bed_.sendText("phoneA", c.to, "x");
        EXPECT_EQ(m->from(), "alice");
        EXPECT_EQ(m->deliveryState(), ImDeliveryState::Delivering);
        c.meanwhile();
        bed_.settle();
        if (c.seconds > 0) {
            EXPECT_EQ(m->deliveryState(), ImDeliveryState::Delivering) << "waiting for the connection";
            advance(c.seconds);
            bed_.settle();
        }
        const auto outcome = c.code ? ImDeliveryState::Failed : ImDeliveryState::Delivered;
        EXPECT_EQ(m->deliveryState(), outcome);
        EXPECT_EQ(a().events->count("didSendMessage"), 1u);
        EXPECT_EQ(a().events->count("didSendMessage " + std::string(c.to) + " " +
                                    (c.code ? std::to_string(c.code) : std::string("ok"))),
                  1u);
        const auto stored = a().chat().account()->store().find(m->messageId());
        ASSERT_TRUE(stored && *stored);
        EXPECT_EQ((*stored)->sender, "alice");
        EXPECT_EQ((*stored)->deliveryState, static_cast<int>(outcome));
    }

    auto loggedOut = bed_.device("phoneC");
    std::optional<Error> error;
    auto m = loggedOut.chat().asyncSendMessage(ImMessage::create("bob", {ImMessageBody::text("x")}),
                                               [&](auto&, const std::optional<Error>& e) { error = e; });
    bed_.settle();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->status, kImErrorNotLoggedIn);
    EXPECT_EQ(m->deliveryState(), ImDeliveryState::Failed);
}

// A failed message sent again while the connection is down is being delivered for a while and
// fails again; once the connection is back it goes.
TEST_F(ImChatTest, AResendWhileDisconnectedFailsAgainAndGoesOnceConnected) {
    bed_.service().failNextSends(1);
    auto m = bed_.sendText("phoneA", "bob", "再试一次");
    bed_.settle();
    ASSERT_EQ(m->deliveryState(), ImDeliveryState::Failed);

    bed_.service().setReachable(false);
    bed_.settle();
    a().events->clear();
    EXPECT_EQ(a().chat().asyncResendMessage(m), m);
    bed_.settle();
    EXPECT_EQ(m->deliveryState(), ImDeliveryState::Delivering);
    EXPECT_EQ(a().events->count("didSendMessage"), 0u);
    advance(std::chrono::duration<double>(ImChatManager::kSendWaitForConnection).count());
    EXPECT_EQ(m->deliveryState(), ImDeliveryState::Failed);
    EXPECT_EQ(a().events->count("didSendMessage bob " + std::to_string(kImErrorNotConnected)), 1u);

    bed_.service().setReachable(true);
    for (int second = 0; second < 20 && !(a().chat().isConnected() && b().chat().isConnected()); ++second) advance(1);
    ASSERT_TRUE(a().chat().isConnected());
    a().chat().asyncResendMessage(m);
    bed_.settle();
    EXPECT_EQ(m->deliveryState(), ImDeliveryState::Delivered);
    ASSERT_EQ(b().events->received.size() + b().events->offline.size(), 1u);
    const auto& got = b().events->received.empty() ? b().events->offline : b().events->received;
    EXPECT_EQ(got[0]->messageId(), m->messageId());
}

// What was on its way when the process ended (killed, say, in the middle of an upload) and never
// reached the service reads as being delivered until the service has said it does not have it,
// then as failed, and can be sent again.
TEST_F(ImChatTest, WhatWasOnItsWayWhenTheProcessEndedIsFailedAtTheNextStart) {
    bed_.service().setHoldUploads(true);
    const auto voice = writeFile("v.wav", "RIFF----WAVEfmt voice");
    auto m = a().chat().asyncSendMessage(ImMessage::create("bob", {ImMessageBody::voice(voice, 2, "v.wav")}));
    const std::string id = m->messageId();
    bed_.settle();   // stored; the upload waits
    EXPECT_EQ(m->deliveryState(), ImDeliveryState::Delivering);
    m.reset();

    auto& restarted = bed_.restart("phoneA");
    bed_.service().setHoldUploads(false);
    ASSERT_TRUE(bed_.login("phoneA", "alice"));
    auto page = restarted.chat().conversationForChatter("bob", false)->loadNumbersOfMessages(20, INT64_MAX);
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0]->messageId(), id);
    EXPECT_EQ(page[0]->deliveryState(), ImDeliveryState::Delivering);
    bed_.settle();
    EXPECT_EQ(page[0]->deliveryState(), ImDeliveryState::Failed);
    EXPECT_EQ(restarted.events->count("didReceiveMessageId bob 1011"), 1u);

    restarted.chat().asyncResendMessage(page[0]);
    bed_.settle();
    EXPECT_EQ(page[0]->deliveryState(), ImDeliveryState::Delivered);
    ASSERT_EQ(b().events->received.size(), 1u);
    EXPECT_EQ(b().events->received[0]->messageId(), id);
}

// A message whose outcome was lost (the process ended while the service's answer was on its
// way) is asked about until the service answers, without waiting for another connection: an ask
// that fails is made again. When no answer comes for kSentOutcomeWait of connected time (time
// without a connection does not count), the message fails, so that it can be resent; the
// resend keeps its id, and the other side has it once.
TEST_F(ImChatTest, AMessageWhoseOutcomeWasLostIsAskedAboutUntilTheServiceAnswers) {
    struct Case {
        const char* name;
        int failedAsks;
        bool dropped;   // the connection is lost for a minute while the asks fail
        ImDeliveryState outcome;
    };
    const Case cases[] = {
        {"two asks fail, the third is answered", 2, false, ImDeliveryState::Delivered},
        {"no ask is answered", 1000, false, ImDeliveryState::Failed},
        {"no ask is answered, and the connection drops meanwhile", 1000, true, ImDeliveryState::Failed},
    };
    const double retry = toSeconds(ImChatManager::kSentOutcomeRetry);
    const double wait = toSeconds(ImChatManager::kSentOutcomeWait);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImTestBed bed(home() / ("lost-" + std::to_string(++n)));
        ASSERT_TRUE(bed.login("phoneA", "alice"));
        ASSERT_TRUE(bed.login("phoneB", "bob"));
        bed.device("phoneA").chat().setIsAutoLoginEnabled(true);
        // The service takes the message; its answer never reaches the device, killed first.
        auto held = std::make_shared<platform::testing::ImHeldSendService>(bed.servicePtr());
        bed.device("phoneA").client->setService(held);
        const std::string id = bed.sendText("phoneA", "bob", "到了吗")->messageId();
        bed.settle();
        ASSERT_EQ(bed.device("phoneB").events->received.size(), 1u);
        ASSERT_EQ(held->heldCount(), 1u);

        auto& alice = bed.restart("phoneA");
        bed.service().failNextFindSent(c.failedAsks);
        alice.client->applicationDidFinishLaunchingWithOptions(nullptr);
        bed.settle();
        ASSERT_TRUE(alice.chat().isConnected());
        auto page = alice.chat().conversationForChatter("bob", false)->loadNumbersOfMessages(20, INT64_MAX);
        ASSERT_EQ(page.size(), 1u);
        const auto message = page[0];
        bed.settle();
        auto asks = [&] { return std::count(alice.client->calls().begin(), alice.client->calls().end(), "findSent 1"); };
        EXPECT_EQ(asks(), 1);
        EXPECT_EQ(message->deliveryState(), ImDeliveryState::Delivering);

        if (c.outcome == ImDeliveryState::Delivered) {
            advance(retry);
            EXPECT_EQ(message->deliveryState(), ImDeliveryState::Delivering);
            advance(retry);
            EXPECT_EQ(asks(), 3);
            EXPECT_EQ(message->deliveryState(), ImDeliveryState::Delivered);
            EXPECT_EQ(alice.events->count("didSendMessage bob ok"), 1u);
            EXPECT_EQ(std::count(alice.client->calls().begin(), alice.client->calls().end(), "reconnect"), 0)
                << "asked again on the same connection";
            advance(wait);
            EXPECT_EQ(asks(), 3) << "nothing left to ask about";
            continue;
        }
        double waited = 0;
        if (c.dropped) {
            advance(20);
            waited = 20;
            bed.service().setReachable(false);
            advance(60);
            bed.service().setReachable(true);
            for (int s = 0; s < 20 && !alice.chat().isConnected(); ++s) advance(1);
            ASSERT_TRUE(alice.chat().isConnected());
            EXPECT_EQ(message->deliveryState(), ImDeliveryState::Delivering) << "a minute unconnected does not count";
        }
        advance(wait - waited - 1);
        EXPECT_EQ(message->deliveryState(), ImDeliveryState::Delivering);
        EXPECT_GE(asks(), int((wait - 1) / retry));
        advance(1);
        EXPECT_EQ(message->deliveryState(), ImDeliveryState::Failed);
        EXPECT_EQ(alice.events->count("didReceiveMessageId bob 1011"), 1u);

        alice.chat().asyncResendMessage(message);
        bed.settle();
        EXPECT_EQ(message->deliveryState(), ImDeliveryState::Delivered);
        EXPECT_EQ(message->messageId(), id);
        auto& bob = bed.device("phoneB");
        EXPECT_EQ(bob.events->received.size() + bob.events->offline.size(), 1u) << "received once";
        EXPECT_EQ(bed.service().messagesFor("bob").size(), 1u) << "routed once";
    }
}

// A message carries the service's time, not the sender's phone's: the sender's copy takes it once
// the service has taken the message, and keeps it in its store; the receiver's copy has it. Both
// conversations are in the order the service took the messages, their latest the last it took.
TEST_F(ImChatTest, AMessageCarriesTheServicesTimeWhateverThePhonesClockSays) {
    using std::chrono::hours;
    using std::chrono::minutes;
    struct Case {
        const char* name;
        Duration phonesClock;   // how far alice's phone is off the service's clock
    };
    const Case cases[] = {
        {"a day fast", hours(24)},
        {"an hour slow", -hours(1)},
        {"ten minutes fast", minutes(10)},
        {"in step", {}},
    };
    const auto ms = [](SystemTime t) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    };
    std::vector<std::string> order;
    std::vector<std::int64_t> times;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The phone stamps what it sends with its own clock.
        ImMessage::Fields f;
        f.messageId = ImMessage::newMessageId();
        f.to = f.chatter = "bob";
        f.isRead = true;
        f.timestamp = ms(clock_.wallNow() + c.phonesClock);
        auto m = a().chat().asyncSendMessage(ImMessage::make(std::move(f), {ImMessageBody::text(c.name)}));
        EXPECT_EQ(m->timestamp(), ms(clock_.wallNow() + c.phonesClock)) << "the phone's, until the service answers";
        const std::int64_t serviceTime = ms(clock_.wallNow());
        bed_.settle();
        EXPECT_EQ(m->deliveryState(), ImDeliveryState::Delivered);
        EXPECT_EQ(m->timestamp(), serviceTime);
        ASSERT_FALSE(b().events->received.empty());
        EXPECT_EQ(b().events->received.back()->timestamp(), serviceTime);
        EXPECT_EQ(a().chat().conversationForChatter("bob", false)->latestMessage(), m);
        order.push_back(c.name);
        times.push_back(serviceTime);
        advance(60.0);
    }
    EXPECT_EQ(textOf(*b().chat().conversationForChatter("alice", false)->latestMessage()), "in step");

    // Kept so in both stores.
    for (const char* phone : {"phoneA", "phoneB"}) {
        SCOPED_TRACE(phone);
        auto& device = bed_.restart(phone);
        ASSERT_TRUE(bed_.login(phone, phone == std::string("phoneA") ? "alice" : "bob"));
        auto page = device.chat().conversationForChatter(phone == std::string("phoneA") ? "bob" : "alice", false)
                        ->loadNumbersOfMessages(20, INT64_MAX);
        EXPECT_EQ(texts(page), order);
        std::vector<std::int64_t> kept;
        for (const auto& m : page) kept.push_back(m->timestamp());
        EXPECT_EQ(kept, times);
    }
}

// A message the service has not taken (refused, or sent while the service cannot be reached)
// keeps the place it was sent at, whatever the phone's clock says or how it is stepped since its
// login: it carries the service's time as the client last heard it (its login's answer) and the
// steady time passed since, and always comes after the conversation's latest message, so that it
// stands after the messages the conversation held and before the replies the service takes after
// it: in the conversation's latest message and in its pages, also once the device has started
// again.
TEST_F(ImChatTest, AMessageTheServiceHasNotTakenKeepsThePlaceItWasSentAt) {
    using std::chrono::hours;
    using std::chrono::minutes;
    struct Case {
        const char* name;
        Duration servicesClock;   // how far the service's clock is off the phone's at its login
        Duration phoneStepped;    // the phone's clock stepped after the login (the service's runs on)
        bool reachable;           // the service refuses the message, or cannot be reached
    };
    // The service's clock never goes back: its offsets rise from case to case.
    const Case cases[] = {
        {"a phone a day ahead, refused", -hours(24), {}, true},
        {"a phone a day ahead, the service out of reach", -hours(24), {}, false},
        {"in step, refused", {}, {}, true},
        {"a phone an hour behind, refused", hours(1), {}, true},
        {"a phone an hour behind, the service out of reach", hours(1), {}, false},
        {"a phone set ten minutes forward since its login, refused", hours(1), minutes(10), true},
        {"a phone set a day forward since its login, the service out of reach", hours(1), hours(24), false},
        {"a phone set an hour back since its login, refused", hours(1), -hours(1), true},
    };
    const auto ms = [](SystemTime t) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bed_.service().setClockOffset(c.servicesClock);
        a().chat().conversationForChatter("bob", false)->removeAllMessages();
        bed_.restart("phoneA");
        ASSERT_TRUE(bed_.login("phoneA", "alice"));
        bed_.sendText("phoneB", "alice", "before");
        bed_.settle();
        auto conversation = a().chat().conversationForChatter("bob", false);
        ASSERT_TRUE(conversation->latestMessage());
        const std::int64_t before = conversation->latestMessage()->timestamp();
        advance(1.0);
        const std::int64_t serviceNow = ms(clock_.wallNow() + c.servicesClock);
        // The phone's clock is stepped; the service's, another machine's, runs on as it did.
        clock_.setWallNow(clock_.wallNow() + c.phoneStepped);
        bed_.service().setClockOffset(c.servicesClock - c.phoneStepped);

        if (c.reachable) bed_.service().failNextSends(1);
        else bed_.service().setReachable(false);
        auto m = bed_.sendText("phoneA", "bob", "waiting");
        // The service's time now (within the moment its answers took), not the phone's.
        EXPECT_NEAR(double(m->timestamp()), double(serviceNow), 10.0);
        EXPECT_GT(m->timestamp(), before);
        bed_.settle();
        if (!c.reachable) advance(toSeconds(ImChatManager::kSendWaitForConnection) + 1);
        EXPECT_EQ(m->deliveryState(), ImDeliveryState::Failed);
        EXPECT_EQ(conversation->latestMessage(), m);
        bed_.service().setReachable(true);
        for (int s = 0; s < 20 && !a().chat().isConnected(); ++s) advance(1);
        ASSERT_TRUE(a().chat().isConnected());

        advance(30.0);
        bed_.sendText("phoneB", "alice", "after");
        bed_.settle();
        EXPECT_EQ(textOf(*conversation->latestMessage()), "after");
        EXPECT_EQ(texts(conversation->loadNumbersOfMessages(10, INT64_MAX)),
                  (std::vector<std::string>{"before", "waiting", "after"}));
        m.reset();
        conversation.reset();
        bed_.restart("phoneA");
        ASSERT_TRUE(bed_.login("phoneA", "alice"));
        EXPECT_EQ(texts(a().chat().conversationForChatter("bob", false)->loadNumbersOfMessages(10, INT64_MAX)),
                  (std::vector<std::string>{"before", "waiting", "after"}));
        clock_.setWallNow(clock_.wallNow() - c.phoneStepped);
    }
}

// The service's answer, with its time, comes while the disk is full: the person is told, the
// message stays stored as it was (being delivered, at the phone's time), and the service, asked
// about it once the client starts again, gives its time back, which is stored then.
TEST_F(ImChatTest, AServicesTimeThatCouldNotBeStoredComesBackWhenTheMessageIsAskedAbout) {
    int toldFull = 0;
    auto observer = NotificationCenter::defaultCenter().addObserver(disk::kDiskFullNotification,
                                                                    [&](const Notification&) { ++toldFull; });
    a().chat().setIsAutoLoginEnabled(true);
    auto held = std::make_shared<platform::testing::ImHeldSendService>(bed_.servicePtr());
    a().client->setService(held);
    ImMessage::Fields f;
    f.messageId = ImMessage::newMessageId();
    f.to = f.chatter = "bob";
    f.isRead = true;
    f.timestamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                      (clock_.wallNow() - std::chrono::hours(1)).time_since_epoch()).count();   // an hour slow
    const std::int64_t phoneTime = f.timestamp;
    const std::string id = f.messageId;
    auto m = a().chat().asyncSendMessage(ImMessage::make(std::move(f), {ImMessageBody::text("慢一小时")}));
    bed_.settle();
    ASSERT_EQ(held->heldCount(), 1u);
    ASSERT_EQ(b().events->received.size(), 1u);
    const std::int64_t serviceTime = b().events->received[0]->timestamp();
    ASSERT_NE(serviceTime, phoneTime);
    {
        platform::testing::ResourceLimit fullDisk(RLIMIT_FSIZE, 0);
        ASSERT_TRUE(fullDisk.ok());
        held->release();
        bed_.settle();
    }
    EXPECT_EQ(toldFull, 1);
    EXPECT_EQ(m->timestamp(), serviceTime) << "shown at the service's time meanwhile";
    m.reset();

    auto& alice = bed_.restart("phoneA");
    auto conversation = [&] { return alice.chat().conversationForChatter("bob", false); };
    alice.client->applicationDidFinishLaunchingWithOptions(nullptr);
    auto page = conversation()->loadNumbersOfMessages(20, INT64_MAX);
    ASSERT_EQ(page.size(), 1u) << "nothing stored before is lost";
    EXPECT_EQ(page[0]->messageId(), id);
    EXPECT_EQ(page[0]->timestamp(), phoneTime);
    bed_.settle();
    EXPECT_EQ(page[0]->deliveryState(), ImDeliveryState::Delivered);
    EXPECT_EQ(page[0]->timestamp(), serviceTime);
    page.clear();
    bed_.restart("phoneA");
    ASSERT_TRUE(bed_.login("phoneA", "alice"));
    EXPECT_EQ(a().chat().conversationForChatter("bob", false)->latestMessage()->timestamp(), serviceTime);
}

TEST_F(ImChatTest, UnreadCountsFollowReceivingAndReading) {
    for (int i = 0; i < 3; ++i) bed_.sendText("phoneA", "bob", "m" + std::to_string(i));
    advance(1.0);
    bed_.sendText("phoneB", "alice", "reply");
    bed_.settle();

    auto withAlice = b().chat().conversationForChatter("alice", false);
    EXPECT_EQ(withAlice->unreadMessagesCount(), 3);
    EXPECT_EQ(a().chat().conversationForChatter("bob", false)->unreadMessagesCount(), 1);
    EXPECT_EQ(textOf(*withAlice->latestMessage()), "reply");
    EXPECT_EQ(textOf(*withAlice->latestMessageFromOthers()), "m2");

    b().events->clear();
    EXPECT_TRUE(withAlice->markMessageAsRead(b().events->received.empty() ? withAlice->latestMessageFromOthers()
                                                                          : b().events->received[0]));
    EXPECT_EQ(withAlice->unreadMessagesCount(), 2);
    EXPECT_TRUE(withAlice->markAllMessagesAsRead(true));
    EXPECT_EQ(withAlice->unreadMessagesCount(), 0);
    EXPECT_TRUE(b().events->events().empty()) << "reported on a later turn";
    bed_.settle();
    EXPECT_EQ(b().events->count("didUnreadMessagesCountChanged"), 1u) << "one report per turn";

    // Read marks are stored.
    bed_.restart("phoneB");
    ASSERT_TRUE(bed_.login("phoneB", "bob"));
    auto reopened = b().chat().conversationForChatter("alice", false);
    EXPECT_EQ(reopened->unreadMessagesCount(), 0);
    for (auto& m : reopened->loadNumbersOfMessages(10, INT64_MAX)) EXPECT_TRUE(m->isRead());
}

TEST_F(ImChatTest, HistoryPagesNewestBeforeATimeOldestFirstAcrossARestart) {
    // 30 messages one second apart, the wall clock set back a second before the last: the
    // service gives it the time just after the one before (never an earlier one).
    std::vector<std::shared_ptr<ImMessage>> sent;
    for (int i = 0; i < 30; ++i) {
        auto m = ImMessage::create("bob", {ImMessageBody::text("m" + std::to_string(i))});
        if (i == 29) clock_.setWallNow(clock_.wallNow() - std::chrono::seconds(1));
        a().chat().asyncSendMessage(m);
        sent.push_back(m);
        advance(1.0);
    }
    bed_.settle();
    std::vector<std::int64_t> stamps;
    for (const auto& m : sent) stamps.push_back(m->timestamp());
    ASSERT_EQ(stamps[29], stamps[28] + 1);

    bed_.restart("phoneB");
    ASSERT_TRUE(bed_.login("phoneB", "bob"));
    auto c = b().chat().conversationForChatter("alice", false);

    auto first = c->loadNumbersOfMessages(20, INT64_MAX);
    ASSERT_EQ(first.size(), 20u);
    EXPECT_EQ(textOf(*first.front()), "m10");
    EXPECT_EQ(textOf(*first.back()), "m29");

    // The chat pages by asking for everything shown plus 20 more.
    auto second = c->loadNumbersOfMessages(40, INT64_MAX);
    ASSERT_EQ(second.size(), 30u);
    EXPECT_EQ(textOf(*second.front()), "m0");

    // A bound is inclusive.
    auto upTo = c->loadNumbersOfMessages(3, stamps[29]);
    EXPECT_EQ(texts(upTo), (std::vector<std::string>{"m27", "m28", "m29"}));
    EXPECT_EQ(texts(c->loadNumbersOfMessages(3, stamps[28])), (std::vector<std::string>{"m26", "m27", "m28"}));
    auto before = c->loadNumbersOfMessages(2, stamps[5] - 1);
    EXPECT_EQ(texts(before), (std::vector<std::string>{"m3", "m4"}));
    EXPECT_TRUE(c->loadNumbersOfMessages(5, stamps[0] - 1).empty());
    EXPECT_TRUE(c->loadNumbersOfMessages(0, INT64_MAX).empty());

    // One object per message while it is held.
    EXPECT_EQ(c->loadNumbersOfMessages(1, INT64_MAX)[0], first.back());
}

TEST_F(ImChatTest, OfflineMessagesArriveAtTheNextLogin) {
    bool loggedOff = false;
    b().chat().asyncLogoffWithUnbindDeviceToken(true, [&](auto&, const std::optional<Error>& e) { loggedOff = !e; });
    bed_.settle();
    ASSERT_TRUE(loggedOff);

    bed_.sendText("phoneA", "bob", "while you were away");
    bed_.sendText("phoneA", "bob", "and again");
    auto cmd = ImMessage::create("bob", {ImMessageBody::command("refresh")});
    a().chat().asyncSendMessage(cmd);
    bed_.settle();
    EXPECT_EQ(bed_.service().heldMessageCount("bob"), 3u);
    EXPECT_EQ(a().events->count("didSendMessage bob ok"), 3u) << "the service took them";

    b().events->clear();
    ASSERT_TRUE(bed_.login("phoneB", "bob"));
    EXPECT_EQ(b().events->count("didReceiveMessage"), 0u);
    EXPECT_EQ(b().events->count("willReceiveOfflineMessages"), 1u);
    EXPECT_EQ(b().events->count("didFinishedReceiveOfflineMessages 2"), 1u);
    EXPECT_EQ(b().events->count("didFinishedReceiveOfflineCmdMessages 1"), 1u);
    EXPECT_EQ(texts(b().events->offline), (std::vector<std::string>{"while you were away", "and again"}));
    EXPECT_EQ(b().chat().conversationForChatter("alice", false)->unreadMessagesCount(), 2);
    EXPECT_EQ(bed_.service().heldMessageCount("bob"), 0u);
    // The login answered before the held messages came.
    auto events = b().events->events();
    auto login = std::find(events.begin(), events.end(), "didLoginWithInfo ok");
    auto offline = std::find(events.begin(), events.end(), "willReceiveOfflineMessages");
    EXPECT_LT(login, offline);
}

// A message handed over again after the device started again (the service could not know the
// device had it) is taken once: no second row, no second unread.
TEST_F(ImChatTest, AMessageHandedOverAgainAfterARestartIsTakenOnce) {
    auto sent = bed_.sendText("phoneA", "bob", "只要一次");
    bed_.settle();
    ASSERT_EQ(b().events->received.size(), 1u);
    auto& restarted = bed_.restart("phoneB");
    ASSERT_TRUE(bed_.login("phoneB", "bob"));
    ImEnvelope again;
    again.messageId = sent->messageId();
    again.to = "bob";
    again.timestamp = sent->timestamp();
    again.bodies = sent->bodiesJson(true).dump();
    ASSERT_TRUE(bed_.service().sendAs("alice", again));
    again.messageId = ImMessage::newMessageId();
    ASSERT_TRUE(bed_.service().sendAs("alice", again));   // a new one goes through
    bed_.settle();
    EXPECT_EQ(restarted.events->received.size(), 1u);
    auto withAlice = restarted.chat().conversationForChatter("alice", false);
    EXPECT_EQ(withAlice->loadNumbersOfMessages(20, INT64_MAX).size(), 2u);
    EXPECT_EQ(withAlice->unreadMessagesCount(), 2);
}

TEST_F(ImChatTest, CommandMessagesAreReportedButNotStored) {
    a().chat().asyncSendMessage(ImMessage::create("bob", {ImMessageBody::command("poke")}));
    bed_.settle();
    EXPECT_EQ(b().events->count("didReceiveCmdMessage alice poke"), 1u);
    EXPECT_EQ(b().events->count("didReceiveMessage"), 0u);
    auto c = b().chat().conversationForChatter("alice", false);
    EXPECT_TRUE(c->loadNumbersOfMessages(10, INT64_MAX).empty());
    EXPECT_EQ(c->unreadMessagesCount(), 0);
}

TEST_F(ImChatTest, VoiceTravelsAndIsFetchedByTheReceiver) {
    auto wav = writeFile("rec.wav", std::string("RIFF----WAVEfmt voice-bytes"));
    auto m = ImMessage::create("bob", {ImMessageBody::voice(wav, 3, "audio.wav")});
    a().chat().asyncSendMessage(m);
    // The sender keeps its own copy in the account's folder.
    auto local = std::filesystem::path(m->firstBody()->localPath());
    EXPECT_NE(local, wav);
    EXPECT_TRUE(std::filesystem::exists(local));
    EXPECT_NE(local.string().find("phoneA"), std::string::npos);
    bed_.settle();
    ASSERT_EQ(m->deliveryState(), ImDeliveryState::Delivered);
    EXPECT_FALSE(m->firstBody()->remotePath().empty());

    ASSERT_EQ(b().events->received.size(), 1u);
    auto got = b().events->received[0];
    auto body = got->firstBody();
    EXPECT_EQ(body->messageBodyType(), ImBodyType::Voice);
    EXPECT_EQ(body->duration(), 3);
    EXPECT_TRUE(body->localPath().empty());
    EXPECT_EQ(body->attachmentDownloadStatus(), ImDownloadStatus::Pending);

    b().chat().asyncFetchMessage(got);
    EXPECT_EQ(body->attachmentDownloadStatus(), ImDownloadStatus::Downloading);
    bed_.settle();
    EXPECT_EQ(body->attachmentDownloadStatus(), ImDownloadStatus::Downloaded);
    EXPECT_EQ(b().events->count("didMessageAttachmentsStatusChanged alice ok"), 1u);
    std::ifstream in(body->localPath(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "RIFF----WAVEfmt voice-bytes");
    EXPECT_NE(body->localPath().find("phoneB"), std::string::npos);

    // The downloaded state and file survive a restart.
    bed_.restart("phoneB");
    ASSERT_TRUE(bed_.login("phoneB", "bob"));
    auto again = b().chat().conversationForChatter("alice", false)->latestMessage();
    EXPECT_EQ(again->firstBody()->attachmentDownloadStatus(), ImDownloadStatus::Downloaded);
    EXPECT_EQ(again->firstBody()->localPath(), body->localPath());
}

TEST_F(ImChatTest, PictureIsEncodedWithItsQualityAndTheReceiverFetchesThumbnailThenPicture) {
    media::Bitmap picture;
    picture.width = 640;
    picture.height = 480;
    picture.rgba.resize(std::size_t(640) * 480 * 4);
    for (std::size_t i = 0; i < picture.rgba.size(); ++i) picture.rgba[i] = std::uint8_t((i * 7) / 13);
    struct Options : ImImageOptions {
        double compressionQuality() const override { return 0.3; }
    };
    auto m = ImMessage::create("bob", {ImMessageBody::image(picture, "image.jpg", std::make_shared<Options>())});
    a().chat().asyncSendMessage(m);

    auto sent = m->firstBody();
    auto readFile = [](const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(readFile(sent->localPath()), *media::encodeJpeg(picture, 0.3));
    EXPECT_EQ(sent->size(), (ImSize{640, 480}));
    EXPECT_EQ(sent->thumbnailSize(), (ImSize{200, 150}));
    auto thumb = media::decodeImageFile(sent->thumbnailLocalPath());
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->width, 200);
    bed_.settle();
    ASSERT_EQ(m->deliveryState(), ImDeliveryState::Delivered);

    auto got = b().events->received.at(0);
    auto body = got->firstBody();
    EXPECT_EQ(body->messageBodyType(), ImBodyType::Image);
    EXPECT_EQ(body->displayName(), "image.jpg");
    EXPECT_EQ(body->size(), (ImSize{640, 480}));
    EXPECT_EQ(body->thumbnailDownloadStatus(), ImDownloadStatus::Pending);
    EXPECT_EQ(body->attachmentDownloadStatus(), ImDownloadStatus::Pending);

    int calls = 0;
    b().chat().asyncFetchMessageThumbnail(got, [&](auto&, const std::optional<Error>& e) {
        ++calls;
        EXPECT_FALSE(e);
    });
    bed_.settle();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(body->thumbnailDownloadStatus(), ImDownloadStatus::Downloaded);
    EXPECT_EQ(body->attachmentDownloadStatus(), ImDownloadStatus::Pending);
    EXPECT_EQ(readFile(body->thumbnailLocalPath()), readFile(sent->thumbnailLocalPath()));

    b().chat().asyncFetchMessage(got, [&](auto&, const std::optional<Error>& e) {
        ++calls;
        EXPECT_FALSE(e);
    });
    bed_.settle();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(body->attachmentDownloadStatus(), ImDownloadStatus::Downloaded);
    EXPECT_EQ(readFile(body->localPath()), readFile(sent->localPath()));

    // The sender's own picture is here already: fetching it answers at once, successfully.
    std::optional<Error> own{Error()};
    a().chat().asyncFetchMessage(m, [&](auto&, const std::optional<Error>& e) { own = e; });
    bed_.settle();
    EXPECT_FALSE(own);
}

// A video goes with its first picture as thumbnail, which the receiver fetches before the movie.
TEST_F(ImChatTest, AVideoTravelsWithItsFirstPictureAsThumbnail) {
    const char* checkout = std::getenv("TSR_SOURCE_DIR");
    const std::filesystem::path clip = std::filesystem::path(checkout ? checkout : ".") / "tests/e2e/scenarios/media/clip.mp4";
    auto m = ImMessage::create("bob", {ImMessageBody::video(clip, "video.mp4")});
    a().chat().asyncSendMessage(m);
    auto sent = m->firstBody();
    EXPECT_EQ(sent->size(), (ImSize{160, 120}));
    EXPECT_EQ(sent->thumbnailSize(), (ImSize{160, 120}));
    auto thumb = media::decodeImageFile(sent->thumbnailLocalPath());
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->width, 160);
    bed_.settle();
    ASSERT_EQ(m->deliveryState(), ImDeliveryState::Delivered);

    auto body = b().events->received.at(0)->firstBody();
    EXPECT_EQ(body->messageBodyType(), ImBodyType::Video);
    EXPECT_EQ(body->thumbnailDownloadStatus(), ImDownloadStatus::Pending);
    b().chat().asyncFetchMessageThumbnail(b().events->received.at(0), {});
    bed_.settle();
    EXPECT_EQ(body->thumbnailDownloadStatus(), ImDownloadStatus::Downloaded);
    EXPECT_TRUE(media::decodeImageFile(body->thumbnailLocalPath()));

    // A movie that cannot be read still goes, without a thumbnail.
    auto notMovie = ImMessage::create("bob", {ImMessageBody::video(writeFile("clip.mp4", "no movie"), "video.mp4")});
    a().chat().asyncSendMessage(notMovie);
    bed_.settle();
    EXPECT_EQ(notMovie->deliveryState(), ImDeliveryState::Delivered);
    EXPECT_TRUE(notMovie->firstBody()->thumbnailLocalPath().empty());
}

TEST_F(ImChatTest, AttachmentDownloadFailuresAndHeldDownloads) {
    auto wav = writeFile("rec.wav", "voice");
    a().chat().asyncSendMessage(ImMessage::create("bob", {ImMessageBody::voice(wav, 1)}));
    bed_.settle();
    ASSERT_EQ(b().events->received.size(), 1u);
    auto got = b().events->received[0];
    auto body = got->firstBody();

    // Held: the state stays "downloading" until the service lets it go.
    bed_.service().setHoldDownloads(true);
    int completions = 0;
    std::optional<Error> error;
    b().chat().asyncFetchMessage(got, [&](auto&, const std::optional<Error>& e) { ++completions, error = e; });
    bed_.settle();
    EXPECT_EQ(body->attachmentDownloadStatus(), ImDownloadStatus::Downloading);
    EXPECT_EQ(completions, 0);

    // Refused: failed, reported once, through the completion and the delegate.
    bed_.service().setFailDownloads(true);
    bed_.service().releaseHeldDownloads();
    bed_.settle();
    EXPECT_EQ(completions, 1);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->status, kImErrorAttachmentDownload);
    EXPECT_EQ(body->attachmentDownloadStatus(), ImDownloadStatus::Failed);
    EXPECT_TRUE(body->localPath().empty());
    EXPECT_EQ(b().events->count("didMessageAttachmentsStatusChanged alice 1021"), 1u);

    // The service lost the file: a failure, not a crash; nothing half-written is left.
    bed_.service().setHoldDownloads(false);
    bed_.service().setFailDownloads(false);
    std::filesystem::remove(bed_.service().storedFile(body->remotePath()));
    error.reset();
    b().chat().asyncFetchMessage(got, [&](auto&, const std::optional<Error>& e) { error = e; });
    bed_.settle();
    ASSERT_TRUE(error);
    EXPECT_EQ(body->attachmentDownloadStatus(), ImDownloadStatus::Failed);
    auto folder = bed_.folderOf("phoneB") / "bob" / "files" / "alice";
    std::error_code ec;
    for (auto& f : std::filesystem::directory_iterator(folder, ec)) ADD_FAILURE() << "left behind: " << f.path();
}

TEST_F(ImChatTest, AMissingAttachmentFileFailsTheSend) {
    auto m = ImMessage::create("bob", {ImMessageBody::voice(home() / "gone.wav", 2)});
    a().chat().asyncSendMessage(m);
    bed_.settle();
    EXPECT_EQ(m->deliveryState(), ImDeliveryState::Failed);
    EXPECT_EQ(a().events->count("didSendMessage bob 1020"), 1u);
    EXPECT_TRUE(b().events->received.empty());
}

TEST_F(ImChatTest, ExtensionSavedBackSurvivesARestart) {
    auto wav = writeFile("rec.wav", "voice");
    a().chat().asyncSendMessage(ImMessage::create("bob", {ImMessageBody::voice(wav, 1)}));
    bed_.settle();
    auto got = b().events->received.at(0);
    EXPECT_TRUE(got->ext().is_null());
    got->setExt({{"isPlayed", false}});
    EXPECT_TRUE(got->updateMessageExtToDB());
    got->setExt({{"isPlayed", true}});
    EXPECT_TRUE(got->updateMessageExtToDB());

    bed_.restart("phoneB");
    ASSERT_TRUE(bed_.login("phoneB", "bob"));
    auto again = b().chat().conversationForChatter("alice", false)->latestMessage();
    EXPECT_EQ(again->ext(), (nlohmann::json{{"isPlayed", true}}));
    // A message of an account that has logged off is no longer stored by anyone.
    EXPECT_FALSE(got->updateMessageExtToDB());
}

TEST_F(ImChatTest, RemovingMessagesAndConversations) {
    for (int i = 0; i < 3; ++i) bed_.sendText("phoneA", "bob", "m" + std::to_string(i));
    bed_.sendText("phoneA", "carol-unknown", "lost");
    bed_.settle();
    auto c = b().chat().conversationForChatter("alice", false);
    auto list = c->loadNumbersOfMessages(10, INT64_MAX);
    ASSERT_EQ(list.size(), 3u);

    EXPECT_TRUE(c->removeMessage(list[2]));
    EXPECT_FALSE(c->removeMessage(list[2]));
    EXPECT_EQ(textOf(*c->latestMessage()), "m1");
    EXPECT_EQ(c->unreadMessagesCount(), 2);

    EXPECT_TRUE(c->removeAllMessages());
    EXPECT_EQ(c->latestMessage(), nullptr);
    EXPECT_EQ(c->unreadMessagesCount(), 0);
    EXPECT_TRUE(c->loadNumbersOfMessages(10, INT64_MAX).empty());

    // A conversation made on demand exists (empty) until removed, with its messages.
    auto empty = a().chat().conversationForChatter("dave", false);
    EXPECT_EQ(empty, a().chat().conversationForChatter("dave", false));
    EXPECT_EQ(a().chat().conversations().size(), 3u);   // bob, carol-unknown, dave
    EXPECT_TRUE(a().chat().removeConversationsByChatters({"dave", "carol-unknown"}, true, false));
    ASSERT_EQ(a().chat().conversations().size(), 1u);
    EXPECT_EQ(a().chat().conversations()[0]->chatter(), "bob");
    bed_.restart("phoneA");
    ASSERT_TRUE(bed_.login("phoneA", "alice"));
    EXPECT_EQ(a().chat().conversations().size(), 1u);
    EXPECT_EQ(a().chat().conversationForChatter("bob", false)->loadNumbersOfMessages(10, INT64_MAX).size(), 3u);
    EXPECT_EQ(a().chat().conversationForChatter("../etc", false), nullptr);
}

TEST_F(ImChatTest, InsertedLocalRecordIsStoredNotSent) {
    auto record = ImMessage::create("bob", {ImMessageBody::text("call ended")});
    record->setIsRead(true);
    EXPECT_TRUE(a().chat().insertMessageToDB(record, true));
    EXPECT_FALSE(a().chat().insertMessageToDB(record, true));
    bed_.settle();
    EXPECT_TRUE(b().events->received.empty());
    EXPECT_EQ(a().chat().conversationForChatter("bob", false)->latestMessage(), record);
    EXPECT_EQ(record->from(), "alice");
    EXPECT_EQ(a().events->count("didSendMessage"), 0u);
}

TEST_F(ImChatTest, APeerCannotPointAtFilesOnTheReceiversDevice) {
    // A body crafted by a peer, claiming a local path on the receiving device.
    ImEnvelope e;
    e.messageId = "crafted1";
    e.to = "bob";
    e.timestamp = 1;
    e.bodies = nlohmann::json::array({{{"type", 5}, {"name", "a.wav"}, {"local", "/etc/passwd"}, {"status", 1},
                                       {"remote", "imfile://../../secret"}}})
                   .dump();
    bool done = false;
    bed_.service().submit(a().chat().sessionToken(), e, [&](Result<std::int64_t> r) { done = bool(r); });
    bed_.settle();
    ASSERT_TRUE(done);
    auto got = b().events->received.at(0);
    EXPECT_TRUE(got->firstBody()->localPath().empty());
    EXPECT_EQ(got->firstBody()->attachmentDownloadStatus(), ImDownloadStatus::Pending);
    std::optional<Error> error;
    b().chat().asyncFetchMessage(got, [&](auto&, const std::optional<Error>& e) { error = e; });
    bed_.settle();
    ASSERT_TRUE(error) << "a remote path outside the service's store is refused";
    EXPECT_EQ(got->firstBody()->attachmentDownloadStatus(), ImDownloadStatus::Failed);
}

}  // namespace
