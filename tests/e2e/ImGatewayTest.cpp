#include "tools/sandbox/ImGateway.h"
#include "tools/sandbox/SandboxServer.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/services/ImCallManager.h"
#include "platform/services/ImCallSession.h"
#include "platform/services/ImChatManager.h"
#include "platform/services/ImClient.h"
#include "platform/services/ImError.h"
#include "platform/services/ImLocalService.h"
#include "platform/services/ImMessage.h"
#include "platform/services/ImMessageBody.h"
#include "platform/services/ImRemoteService.h"
#include "platform/services/ImWire.h"
#include "platform/services/RemoteImageLoader.h"
#include "platform/testing/ImHeldSendService.h"
#include "platform/testing/ImTestRecorder.h"
#include "platform/testing/MainLoopTest.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <atomic>
#include <thread>
#include <vector>

using platform::testing::ImTestRecorder;
using platform::testing::textOf;
namespace im = platform::im;

namespace {

// Devices in this process that reach the sandbox's IM service only through its HTTP gateway,
// as clients in other processes do.
class ImGatewayTest : public platform::testing::MainLoopTest {
protected:
    struct Device {
        std::shared_ptr<im::ImClient> client;
        std::shared_ptr<im::ImRemoteService> service;
        std::shared_ptr<ImTestRecorder> events = std::make_shared<ImTestRecorder>();
        im::ImChatManager& chat() const { return client->chatManager(); }
    };

    ImGatewayTest() {
        auto s = sandbox::SandboxServer::start({home() / "sandbox", {}, false, false});
        EXPECT_TRUE(s) << s.error().message;
        sandbox_ = std::move(*s);
        for (const char* account : {"alice", "bob"}) EXPECT_TRUE(sandbox_->imService()->createAccount(account, "pw"));
    }
    ~ImGatewayTest() override {
        devices_.clear();
        sandbox_.reset();
        runUntilIdle();
    }

    Device& device(const std::string& name) {
        auto& d = devices_[name];
        if (!d.client) {
            d.client = im::ImClient::create(home() / "devices" / name);
            d.service = im::ImRemoteService::create(sandbox_->imUrl());
            d.client->setService(d.service);
            d.chat().addDelegate(d.events);
            d.client->callManager().addDelegate(d.events);
        }
        return d;
    }

    std::optional<platform::Error> login(const std::string& name, const std::string& account,
                                         const std::string& password = "pw") {
        bool done = false;
        std::optional<platform::Error> error;
        device(name).chat().asyncLoginWithUsername(account, password, [&](const nlohmann::json&, const auto& e) {
            error = e;
            done = true;
        });
        EXPECT_TRUE(waitFor([&] { return done; }));
        return error;
    }

    // Sends a text from the device to `to` and kills the device before the service's answer
    // reaches it: the service takes the message and the receiver's device stores it, while the
    // sender's store still reads it as being delivered. Its id.
    std::string sendAndKillBeforeTheAnswer(const std::string& name, const std::string& to, const std::string& receiver) {
        auto held = std::make_shared<platform::testing::ImHeldSendService>(device(name).service);
        device(name).client->setService(held);
        const std::string id =
            device(name).chat().asyncSendMessage(im::ImMessage::create(to, {im::ImMessageBody::text("到了吗")}))->messageId();
        EXPECT_TRUE(waitFor([&] { return held->heldCount() == 1; }));
        EXPECT_TRUE(waitFor([&] { return device(receiver).events->received.size() == 1; }));
        // Stored on the receiver's device: the service holds it no more, and only its record is left.
        EXPECT_TRUE(waitFor([&] { return sandbox_->imService()->heldMessageCount(to) == 0; }));
        devices_.erase(name);
        return id;
    }
    void restartSandbox() {
        sandbox_.reset();
        auto again = sandbox::SandboxServer::start({home() / "sandbox", {}, false, false});
        ASSERT_TRUE(again) << again.error().message;
        sandbox_ = std::move(*again);
    }
    // One case of a table afresh: a sandbox without the connections of the case before, and a
    // sender and a receiver of the case's own ("alice<n>", "bob<n>"), both logged in.
    std::pair<std::string, std::string> freshSenderAndReceiver(int n) {
        devices_.clear();
        restartSandbox();
        const std::string sender = "alice" + std::to_string(n), receiver = "bob" + std::to_string(n);
        for (const auto& account : {sender, receiver}) {
            EXPECT_TRUE(sandbox_->imService()->createAccount(account, "pw"));
            EXPECT_FALSE(login(account, account));
        }
        return {sender, receiver};
    }
    // The device's one message with `chatter`, once the client has read it from its store.
    std::shared_ptr<im::ImMessage> onlyMessageWith(Device& d, const std::string& chatter) {
        auto page = d.chat().conversationForChatter(chatter, false)->loadNumbersOfMessages(20, INT64_MAX);
        EXPECT_EQ(page.size(), 1u);
        return page.empty() ? nullptr : page[0];
    }

    std::unique_ptr<sandbox::SandboxServer> sandbox_;
    std::map<std::string, Device> devices_;
};

}  // namespace

TEST_F(ImGatewayTest, MessagesTravelBetweenDevicesAndWaitForAnAbsentOne) {
    EXPECT_FALSE(login("phoneA", "alice"));
    EXPECT_FALSE(login("phoneB", "bob"));
    auto message = im::ImMessage::create("bob", {im::ImMessageBody::text("你好，鲍勃")});
    message->setExt({{"userNickName", "爱丽丝"}});
    device("phoneA").chat().asyncSendMessage(message);
    ASSERT_TRUE(waitFor([&] { return device("phoneB").events->received.size() == 1; }));
    const auto& got = *device("phoneB").events->received.front();
    EXPECT_EQ(got.from(), "alice");
    EXPECT_EQ(textOf(got), "你好，鲍勃");
    EXPECT_EQ(got.ext().value("userNickName", ""), "爱丽丝");
    ASSERT_TRUE(waitFor([&] { return device("phoneA").events->count("didSendMessage bob ok") == 1; }));
    // Stored on Bob's device, it is no longer the service's to keep.
    ASSERT_TRUE(waitFor([&] { return sandbox_->imService()->heldMessageCount("bob") == 0; }));

    // Bob logs off; what Alice sends meanwhile waits at the service and reaches his next login.
    bool off = false;
    device("phoneB").chat().asyncLogoffWithUnbindDeviceToken(false, [&](const auto&, const auto&) { off = true; });
    ASSERT_TRUE(waitFor([&] { return off; }));
    EXPECT_EQ(device("phoneB").service->pollingSessions(), 0u);
    device("phoneA").chat().asyncSendMessage(im::ImMessage::create("bob", {im::ImMessageBody::text("在吗？")}));
    ASSERT_TRUE(waitFor([&] { return sandbox_->imService()->heldMessageCount("bob") == 1; }));
    // The log-off ended his password; his next login to the sandbox issues the next one.
    EXPECT_EQ(login("phoneB", "bob")->status, im::kImErrorAuthenticationFailed);
    ASSERT_TRUE(sandbox_->imService()->createAccount("bob", "pw-next"));
    EXPECT_FALSE(login("phoneB", "bob", "pw-next"));
    ASSERT_TRUE(waitFor([&] { return device("phoneB").chat().conversationForChatter("alice", false)->unreadMessagesCount() == 2; }));
}

TEST_F(ImGatewayTest, RefusalsComeBackWithTheServicesCodes) {
    EXPECT_EQ(login("phoneA", "alice", "wrong")->status, im::kImErrorAuthenticationFailed);
    EXPECT_FALSE(login("phoneA", "alice"));
    device("phoneA").chat().asyncSendMessage(im::ImMessage::create("nobody", {im::ImMessageBody::text("?")}));
    ASSERT_TRUE(waitFor([&] { return device("phoneA").events->count("didSendMessage nobody") == 1; }));
    EXPECT_EQ(device("phoneA").events->eventsStartingWith("didSendMessage nobody").front(),
              "didSendMessage nobody " + std::to_string(im::kImErrorReceiverNotFound));
}

TEST_F(ImGatewayTest, ALoginOnAnotherDeviceEndsTheFirstOnesSession) {
    EXPECT_FALSE(login("phoneB", "bob"));
    EXPECT_FALSE(login("tablet", "bob"));
    ASSERT_TRUE(waitFor([&] { return device("phoneB").events->count("didLoginFromOtherDevice") == 1; }));
    EXPECT_EQ(device("phoneB").service->pollingSessions(), 0u);
    EXPECT_EQ(device("tablet").service->pollingSessions(), 1u);
}

// A copy of a device's data folder started as a device of its own resumes the first one's
// session with its token: the first is told that it was taken over, as by a login elsewhere,
// and what is sent afterwards reaches the copy alone.
TEST_F(ImGatewayTest, ACopyOfADevicesFolderTakesItsSessionOver) {
    EXPECT_FALSE(login("phoneA", "alice"));
    EXPECT_FALSE(login("phoneB", "bob"));
    device("phoneB").chat().setIsAutoLoginEnabled(true);
    ASSERT_TRUE(waitFor([&] { return sandbox_->imGateway().waitingPolls() == 2; }));
    std::filesystem::copy(home() / "devices" / "phoneB", home() / "devices" / "copy",
                          std::filesystem::copy_options::recursive);
    auto& copy = device("copy");
    copy.client->applicationDidFinishLaunchingWithOptions(nullptr);
    ASSERT_TRUE(waitFor([&] { return device("phoneB").events->count("didLoginFromOtherDevice") == 1; }))
        << ::testing::PrintToString(device("phoneB").events->events());
    ASSERT_TRUE(waitFor([&] { return copy.chat().isConnected(); }));
    EXPECT_EQ(copy.events->count("didLoginFromOtherDevice"), 0u);
    EXPECT_EQ(device("phoneB").service->pollingSessions(), 0u);

    device("phoneA").chat().asyncSendMessage(im::ImMessage::create("bob", {im::ImMessageBody::text("给副本")}));
    ASSERT_TRUE(waitFor([&] { return copy.events->received.size() == 1; }));
    EXPECT_TRUE(device("phoneB").events->received.empty());
}

// Requests a device sent while the sandbox was stopped (kill -STOP) reach it together when it goes
// on, each on a thread of its own: the logins of one connection with its session's token find one
// queue, whatever their order, so that the connection hears no login elsewhere of its own, only
// what is sent to it; and its logins asked before the one that holds the session take nothing over.
TEST_F(ImGatewayTest, LoginsOfOneConnectionThatArriveTogetherShareItsQueue) {
    EXPECT_FALSE(login("phoneA", "alice"));
    EXPECT_FALSE(login("phoneB", "bob"));
    const std::string token = device("phoneB").chat().sessionToken();
    constexpr int kLogins = 8;
    std::atomic<int> answered{0};
    std::vector<std::string> replies(kLogins);
    std::vector<std::thread> threads;
    for (int i = 0; i < kLogins; ++i) {
        threads.emplace_back([&, i] {
            platform::testing::FixtureRequest r;
            r.fields = {{"username", "bob"},     {"secret", token},   {"isToken", "1"},
                        {"connection", "after"}, {"device", "phone"}, {"attempt", std::to_string(1000 + i)}};
            replies[i] = sandbox_->imGateway().handle("login", r).body;
            ++answered;
        });
    }
    ASSERT_TRUE(waitFor([&] { return answered == kLogins; }));
    for (auto& t : threads) t.join();
    const auto granted = std::count_if(replies.begin(), replies.end(),
                                       [](const std::string& r) { return r.find("\"grant\"") != std::string::npos; });
    EXPECT_GE(granted, 1) << ::testing::PrintToString(replies);

    device("phoneA").chat().asyncSendMessage(im::ImMessage::create("bob", {im::ImMessageBody::text("到了")}));
    ASSERT_TRUE(waitFor([&] { return sandbox_->imService()->heldMessageCount("bob") == 1; }));
    runUntilIdle();
    platform::testing::FixtureRequest poll;
    poll.fields = {{"token", token}, {"connection", "after"}, {"after", "0"}};
    const auto events = nlohmann::json::parse(sandbox_->imGateway().handle("events", poll).body, nullptr, false);
    ASSERT_TRUE(events.is_object()) << events.dump();
    std::vector<std::string> kinds;
    for (const auto& e : events.value("events", nlohmann::json::array())) kinds.push_back(e.value("kind", ""));
    EXPECT_EQ(kinds, std::vector<std::string>{"deliver"});
}

TEST_F(ImGatewayTest, AGoneServiceIsAConnectionDropThenRefusedLogins) {
    EXPECT_FALSE(login("phoneA", "alice"));
    device("phoneB");
    sandbox_.reset();   // wakes the held poll, then the server goes
    ASSERT_TRUE(waitFor([&] { return device("phoneA").events->count("didConnectionStateChanged 1") == 1; }));
    EXPECT_EQ(device("phoneA").service->pollingSessions(), 0u);
    EXPECT_EQ(login("phoneB", "bob")->status, im::kImErrorConnectFailed);
}

TEST_F(ImGatewayTest, AVoiceTravelsAsAnAttachmentAndACallIsSignalledToBothSides) {
    EXPECT_FALSE(login("phoneA", "alice"));
    EXPECT_FALSE(login("phoneB", "bob"));
    const auto wav = home() / "rec.wav";
    ASSERT_TRUE(platform::files::writeAtomically(wav, "RIFF----WAVEfmt voice-bytes"));
    device("phoneA").chat().asyncSendMessage(im::ImMessage::create("bob", {im::ImMessageBody::voice(wav, 3, "a.wav")}));
    ASSERT_TRUE(waitFor([&] { return device("phoneB").events->received.size() == 1; }));
    auto got = device("phoneB").events->received.front();
    device("phoneB").chat().asyncFetchMessage(got);
    ASSERT_TRUE(waitFor([&] {
        return got->firstBody()->attachmentDownloadStatus() == im::ImDownloadStatus::Downloaded;
    }));
    EXPECT_EQ(platform::files::read(got->firstBody()->localPath()).value_or(""), "RIFF----WAVEfmt voice-bytes");

    auto outgoing = device("phoneA").client->callManager().asyncMakeVoiceCall("bob", 50);
    ASSERT_TRUE(outgoing);
    ASSERT_TRUE(waitFor([&] { return device("phoneB").events->count("callSessionStatusChanged 5") == 1; }));
    device("phoneB").client->callManager().asyncAnswerCall((*outgoing)->sessionId());
    ASSERT_TRUE(waitFor([&] { return (*outgoing)->status() == im::ImCallStatus::Accepted; }));
    device("phoneA").client->callManager().asyncEndCall((*outgoing)->sessionId(), im::ImCallReason::Hangup);
    ASSERT_TRUE(waitFor([&] { return sandbox_->imService()->activeCallCount() == 0; }));
}

// A picture sent through the gateway is stored by the sandbox under an address of its own,
// which serves the picture and its thumbnail to any client, beside the IM service's download.
TEST_F(ImGatewayTest, APictureSentThroughTheGatewayIsServedAtItsAddress) {
    EXPECT_FALSE(login("phoneA", "alice"));
    EXPECT_FALSE(login("phoneB", "bob"));
    platform::media::Bitmap picture;
    picture.width = 300;
    picture.height = 200;
    picture.rgba.assign(300 * 200 * 4, 0);
    for (std::size_t i = 0; i < picture.rgba.size(); i += 4) {
        picture.rgba[i] = 40;
        picture.rgba[i + 1] = 160;
        picture.rgba[i + 2] = 90;
        picture.rgba[i + 3] = 255;
    }
    device("phoneA").chat().asyncSendMessage(im::ImMessage::create("bob", {im::ImMessageBody::image(picture, "image.jpg")}));
    ASSERT_TRUE(waitFor([&] { return device("phoneB").events->received.size() == 1; }));
    const auto got = device("phoneB").events->received.front();
    const auto& body = *got->firstBody();
    EXPECT_TRUE(body.remotePath().starts_with(sandbox_->url("/im/files/")));
    EXPECT_TRUE(body.remotePath().ends_with(".jpg"));

    struct Served {
        std::string address;
        int width;
    };
    for (const auto& [address, width] : {Served{body.remotePath(), 300}, Served{body.thumbnailRemotePath(), 200}}) {
        SCOPED_TRACE(address);
        bool done = false;
        platform::services::RemoteImageLoader::Image loaded;
        platform::services::RemoteImageLoader::shared().load(address, [&](auto image, auto) {
            if (image) loaded = *image;
            done = true;
        });
        ASSERT_TRUE(waitFor([&] { return done; }));
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->width, width);
        EXPECT_NEAR(loaded->rgba[1], 160, 12);
    }

    device("phoneB").chat().asyncFetchMessage(got);
    ASSERT_TRUE(waitFor([&] { return body.attachmentDownloadStatus() == im::ImDownloadStatus::Downloaded; }));
    EXPECT_FALSE(body.localPath().empty());
}

TEST_F(ImGatewayTest, ADroppedConnectionResumesWithoutLosingOrRepeatingMessages) {
    EXPECT_FALSE(login("phoneA", "alice"));
    EXPECT_FALSE(login("phoneB", "bob"));
    auto& alice = *device("phoneA").events;
    device("phoneB").chat().asyncSendMessage(im::ImMessage::create("alice", {im::ImMessageBody::text("一")}));
    ASSERT_TRUE(waitFor([&] { return alice.received.size() == 1; }));

    sandbox_->imService()->dropConnection("alice");
    ASSERT_TRUE(waitFor([&] { return alice.count("didConnectionStateChanged 1") == 1; }));
    device("phoneB").chat().asyncSendMessage(im::ImMessage::create("alice", {im::ImMessageBody::text("二")}));
    ASSERT_TRUE(waitFor([&] { return sandbox_->imService()->heldMessageCount("alice") == 1; }));

    // The client reconnects on its own after its back-off, with the session's token, and takes
    // what was held for it as offline messages.
    const auto& aliceCalls = device("phoneA").client->calls();
    auto reconnecting = [&] { return std::count(aliceCalls.begin(), aliceCalls.end(), "reconnect") > 0; };
    for (int second = 0; second < 30 && !reconnecting(); ++second) advance(1);
    ASSERT_TRUE(waitFor([&] { return !alice.offline.empty(); })) << ::testing::PrintToString(alice.events());
    ASSERT_EQ(alice.offline.size(), 1u) << ::testing::PrintToString(alice.events());
    EXPECT_EQ(textOf(*alice.offline[0]), "二");
    // Nothing repeated afterwards: both devices' polls wait again with nothing to take.
    ASSERT_TRUE(waitFor([&] { return sandbox_->imGateway().waitingPolls() == 2; }));
    EXPECT_EQ(alice.received.size(), 1u);
    EXPECT_EQ(alice.offline.size(), 1u);
    EXPECT_EQ(alice.count("didConnectionStateChanged 0"), 2u);   // the login, then the reconnection
}

// The sandbox stopped and started again on its folder: the devices that were logged in resume
// their sessions by themselves, what is sent afterwards reaches them, and a message the
// service held for an absent account still waits for it.
TEST_F(ImGatewayTest, DevicesResumeTheirSessionsWhenTheSandboxStartsAgain) {
    ASSERT_TRUE(sandbox_->imService()->createAccount("carol", "pw"));
    EXPECT_FALSE(login("phoneA", "alice"));
    EXPECT_FALSE(login("phoneB", "bob"));
    auto& alice = *device("phoneA").events;
    auto& bob = *device("phoneB").events;
    device("phoneA").chat().asyncSendMessage(im::ImMessage::create("bob", {im::ImMessageBody::text("一")}));
    device("phoneA").chat().asyncSendMessage(im::ImMessage::create("carol", {im::ImMessageBody::text("留言")}));
    ASSERT_TRUE(waitFor([&] { return bob.received.size() == 1 && sandbox_->imService()->heldMessageCount("carol") == 1; }));
    // Both sends are answered before the service stops: one still out then would fail.
    ASSERT_TRUE(waitFor([&] {
        return alice.count("didSendMessage bob ok") == 1 && alice.count("didSendMessage carol ok") == 1;
    })) << ::testing::PrintToString(alice.events());

    const auto port = sandbox_->server().port();
    sandbox_.reset();
    ASSERT_TRUE(waitFor([&] {
        return alice.count("didConnectionStateChanged 1") == 1 && bob.count("didConnectionStateChanged 1") == 1;
    }));
    auto again = sandbox::SandboxServer::start({home() / "sandbox", {}, false, false});
    ASSERT_TRUE(again) << again.error().message;
    sandbox_ = std::move(*again);
    ASSERT_EQ(sandbox_->server().port(), port);

    // Each reconnects after its back-off, with the token of its session.
    auto tried = [](const im::ImClient& c) { return std::count(c.calls().begin(), c.calls().end(), "reconnect") > 0; };
    for (int second = 0; second < 30 && !(tried(*device("phoneA").client) && tried(*device("phoneB").client)); ++second)
        advance(1);
    auto connected = [&] {
        return alice.count("didConnectionStateChanged 0") == 2 && bob.count("didConnectionStateChanged 0") == 2;
    };
    ASSERT_TRUE(waitFor(connected)) << ::testing::PrintToString(alice.events()) << ::testing::PrintToString(bob.events());
    EXPECT_EQ(alice.count("didAutoReconnectFinishedWithError ok"), 1u);
    EXPECT_TRUE(device("phoneA").chat().isLoggedIn());

    device("phoneA").chat().asyncSendMessage(im::ImMessage::create("bob", {im::ImMessageBody::text("二")}));
    ASSERT_TRUE(waitFor([&] { return bob.received.size() == 2; })) << ::testing::PrintToString(bob.events());
    EXPECT_EQ(textOf(*bob.received[1]), "二");
    ASSERT_TRUE(waitFor([&] { return alice.count("didSendMessage bob ok") == 2; }));

    EXPECT_FALSE(login("phoneC", "carol"));
    ASSERT_TRUE(waitFor([&] { return device("phoneC").events->offline.size() == 1; }));
    EXPECT_EQ(textOf(*device("phoneC").events->offline[0]), "留言");
}

// A device killed while its session goes on at the service: a message sent to it is held
// unacknowledged, the sandbox stops and starts again, and the device, started again, finds the
// message when it resumes its session.
TEST_F(ImGatewayTest, AMessageWaitingForAKilledDeviceOutlivesARestartOfTheSandbox) {
    EXPECT_FALSE(login("phoneA", "alice"));
    EXPECT_FALSE(login("phoneB", "bob"));
    device("phoneB").chat().setIsAutoLoginEnabled(true);
    ASSERT_TRUE(waitFor([&] { return sandbox_->imGateway().waitingPolls() == 2; }));
    devices_.erase("phoneB");   // killed: nothing said to the service
    device("phoneA").chat().asyncSendMessage(im::ImMessage::create("bob", {im::ImMessageBody::text("等你回来")}));
    ASSERT_TRUE(waitFor([&] { return device("phoneA").events->count("didSendMessage bob ok") == 1; }));

    sandbox_.reset();
    auto again = sandbox::SandboxServer::start({home() / "sandbox", {}, false, false});
    ASSERT_TRUE(again) << again.error().message;
    sandbox_ = std::move(*again);

    auto& bob = device("phoneB");
    bob.client->applicationDidFinishLaunchingWithOptions(nullptr);
    ASSERT_TRUE(waitFor([&] { return bob.events->received.size() + bob.events->offline.size() == 1; }))
        << ::testing::PrintToString(bob.events->events());
    const auto& got = bob.events->received.empty() ? bob.events->offline : bob.events->received;
    EXPECT_EQ(textOf(*got[0]), "等你回来");
}

// The sandbox stopped and started again between a send and the sender's ask about it (the
// sender was killed before the service's answer reached it, and the receiver has the message
// already): the service still knows that it took the message, and the sender shows it as sent.
TEST_F(ImGatewayTest, AMessageTakenBeforeTheSandboxStartedAgainReadsAsSent) {
    EXPECT_FALSE(login("phoneA", "alice"));
    EXPECT_FALSE(login("phoneB", "bob"));
    device("phoneA").chat().setIsAutoLoginEnabled(true);
    sendAndKillBeforeTheAnswer("phoneA", "bob", "phoneB");
    restartSandbox();

    auto& alice = device("phoneA");
    alice.client->applicationDidFinishLaunchingWithOptions(nullptr);
    ASSERT_TRUE(waitFor([&] { return alice.chat().isConnected(); })) << ::testing::PrintToString(alice.events->events());
    auto message = onlyMessageWith(alice, "bob");
    ASSERT_TRUE(message);
    ASSERT_TRUE(waitFor([&] { return message->deliveryState() != im::ImDeliveryState::Delivering; }));
    EXPECT_EQ(message->deliveryState(), im::ImDeliveryState::Delivered);
    EXPECT_EQ(alice.events->count("didReceiveMessageId bob 1011"), 0u);
}

// A message carries the time the service took it across the gateway, not the sender's phone's:
// the answer to a send brings it, and so does the answer about a message whose outcome was lost.
TEST_F(ImGatewayTest, AMessageCarriesTheServicesTimeAcrossTheGateway) {
    EXPECT_FALSE(login("phoneA", "alice"));
    EXPECT_FALSE(login("phoneB", "bob"));
    device("phoneA").chat().setIsAutoLoginEnabled(true);
    const auto ms = [](platform::SystemTime t) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    };
    // Made on a phone whose clock is a day fast.
    const auto dayFast = [&](const char* text) {
        im::ImMessage::Fields f;
        f.messageId = im::ImMessage::newMessageId();
        f.to = f.chatter = "bob";
        f.isRead = true;
        f.timestamp = ms(clock_.wallNow() + std::chrono::hours(24));
        return im::ImMessage::make(std::move(f), {im::ImMessageBody::text(text)});
    };
    auto& bob = device("phoneB");
    auto sent = device("phoneA").chat().asyncSendMessage(dayFast("快一天"));
    ASSERT_TRUE(waitFor([&] { return device("phoneA").events->count("didSendMessage bob ok") == 1; }));
    ASSERT_TRUE(waitFor([&] { return bob.events->received.size() == 1; }));
    EXPECT_EQ(bob.events->received[0]->timestamp(), ms(clock_.wallNow()));
    EXPECT_EQ(sent->timestamp(), bob.events->received[0]->timestamp());

    // The next one's answer is lost: the device is killed before it comes.
    auto held = std::make_shared<platform::testing::ImHeldSendService>(device("phoneA").service);
    device("phoneA").client->setService(held);
    const std::string id = device("phoneA").chat().asyncSendMessage(dayFast("又快一天"))->messageId();
    ASSERT_TRUE(waitFor([&] { return held->heldCount() == 1 && bob.events->received.size() == 2; }));
    ASSERT_TRUE(waitFor([&] { return sandbox_->imService()->heldMessageCount("bob") == 0; }));
    devices_.erase("phoneA");
    auto& alice = device("phoneA");
    alice.client->applicationDidFinishLaunchingWithOptions(nullptr);
    ASSERT_TRUE(waitFor([&] { return alice.chat().isConnected(); }));
    auto page = alice.chat().conversationForChatter("bob", false)->loadNumbersOfMessages(20, INT64_MAX);
    auto lost = std::find_if(page.begin(), page.end(), [&](const auto& m) { return m->messageId() == id; });
    ASSERT_NE(lost, page.end());
    ASSERT_TRUE(waitFor([&] { return (*lost)->deliveryState() == im::ImDeliveryState::Delivered; }));
    ASSERT_EQ(bob.events->received.size(), 2u);
    EXPECT_EQ((*lost)->timestamp(), bob.events->received[1]->timestamp());
    EXPECT_EQ(bob.events->received[1]->timestamp(), bob.events->received[0]->timestamp() + 1)
        << "taken just after the one before, on the same millisecond";
}

// A login's answer tells the service's time across the gateway: on a phone whose clock runs a
// day ahead of the service's, a message the service refuses carries the service's time, not the
// phone's.
TEST_F(ImGatewayTest, ALoginTellsTheServicesTimeAcrossTheGateway) {
    const auto ms = [](platform::SystemTime t) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    };
    sandbox_->imService()->setClockOffset(-std::chrono::hours(24));
    EXPECT_FALSE(login("phoneA", "alice"));
    sandbox_->imService()->failNextSends(1);
    auto sent = device("phoneA").chat().asyncSendMessage(im::ImMessage::create("bob", {im::ImMessageBody::text("明天的表")}));
    const auto serviceNow = ms(clock_.wallNow() - std::chrono::hours(24));
    EXPECT_NEAR(double(sent->timestamp()), double(serviceNow), 1000.0);
    ASSERT_TRUE(waitFor([&] { return sent->deliveryState() == im::ImDeliveryState::Failed; }));
    EXPECT_NEAR(double(sent->timestamp()), double(serviceNow), 1000.0);
}

// The sender's ask about a message whose outcome it lost gets no answer (the gateway never
// answers it, or fails it): the client asks again on the same connection until the service
// answers; with no answer for 30 s of connected time the message shows failed, and its resend
// reaches the other side once.
TEST_F(ImGatewayTest, AnAskAboutALostOutcomeThatGetsNoAnswerIsMadeAgain) {
    using Fault = sandbox::SandboxServer::Fault;
    // The first ask is never answered (it holds its connection until the client's time-out);
    // the others are refused.
    auto faults = [](std::size_t refused) {
        std::vector<Fault> out{Fault::TimeOut};
        out.insert(out.end(), refused, Fault::ServerError);
        return out;
    };
    struct Case {
        const char* name;
        std::vector<Fault> faults;
        im::ImDeliveryState outcome;
    };
    const Case cases[] = {
        {"one ask never answered, one refused, the third answered", faults(1), im::ImDeliveryState::Delivered},
        {"no ask answered", faults(10), im::ImDeliveryState::Failed},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [sender, receiver] = freshSenderAndReceiver(++n);
        device(sender).chat().setIsAutoLoginEnabled(true);
        const std::string id = sendAndKillBeforeTheAnswer(sender, receiver, receiver);
        for (Fault f : c.faults) sandbox_->faultNext("im", "findSent", f);

        auto& alice = device(sender);
        alice.client->applicationDidFinishLaunchingWithOptions(nullptr);
        ASSERT_TRUE(waitFor([&] { return alice.chat().isConnected(); }));
        auto message = onlyMessageWith(alice, receiver);
        ASSERT_TRUE(message);
        ASSERT_TRUE(waitFor([&] { return sandbox_->faultsWaiting() == c.faults.size() - 1; }));
        EXPECT_EQ(message->deliveryState(), im::ImDeliveryState::Delivering);
        if (c.outcome == im::ImDeliveryState::Delivered) {
            advance(platform::toSeconds(im::ImChatManager::kSentOutcomeRetry));
            ASSERT_TRUE(waitFor([&] { return sandbox_->faultsWaiting() == 0; }));
            advance(platform::toSeconds(im::ImChatManager::kSentOutcomeRetry));
            ASSERT_TRUE(waitFor([&] { return message->deliveryState() == im::ImDeliveryState::Delivered; }));
            EXPECT_EQ(std::count(alice.client->calls().begin(), alice.client->calls().end(), "reconnect"), 0);
            continue;
        }
        advance(platform::toSeconds(im::ImChatManager::kSentOutcomeWait) - 1);
        EXPECT_EQ(message->deliveryState(), im::ImDeliveryState::Delivering);
        advance(1);
        EXPECT_EQ(message->deliveryState(), im::ImDeliveryState::Failed);
        alice.chat().asyncResendMessage(message);
        ASSERT_TRUE(waitFor([&] { return message->deliveryState() == im::ImDeliveryState::Delivered; }));
        EXPECT_EQ(message->messageId(), id);
        EXPECT_EQ(sandbox_->imService()->messagesFor(receiver).size(), 1u);
        EXPECT_EQ(device(receiver).events->received.size(), 1u);
    }
}

// A send whose request went out and got no answer of the service's own (the client's time-out
// passed, the connection was lost after the request, the answer was cut short): the service may
// have taken it. The message stays being delivered, the client asks the service, and the message
// shows what the service says, its sender's completion told then. A send the service's server
// refuses fails at once, unasked.
TEST_F(ImGatewayTest, ASendWithoutAnAnswerIsAskedAboutAndARefusedOneFailsAtOnce) {
    using Fault = sandbox::SandboxServer::Fault;
    struct Case {
        const char* name;
        std::optional<Fault> fault;   // none: the service takes it and its answer is held
        bool held;                    // the request waits for the client's time-out
        bool taken;
        bool asked;
    };
    const Case cases[] = {
        {"taken, its answer held past the time-out", std::nullopt, true, true, true},
        {"taken, its answer cut short", Fault::CutShort, false, true, true},
        {"never answered", Fault::TimeOut, true, false, true},
        {"the connection dropped once the request was read", Fault::Dropped, false, false, true},
        {"refused by the server (HTTP 500)", Fault::ServerError, false, false, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [sender, receiver] = freshSenderAndReceiver(++n);
        if (c.fault) sandbox_->faultNext("im", "submit", *c.fault);
        else sandbox_->holdNext("im", "submit");
        // The service's answer to the ask is held until the test has seen the sender not told.
        if (c.asked) sandbox_->holdNext("im", "findSent");

        auto& alice = device(sender);
        std::vector<std::string> told;
        auto message = alice.chat().asyncSendMessage(
            im::ImMessage::create(receiver, {im::ImMessageBody::text("到了吗")}),
            [&](const std::shared_ptr<im::ImMessage>& m, const std::optional<platform::Error>& e) {
                told.push_back(fmt::format("{} {}", int(m->deliveryState()), e ? e->status : 0));
            });
        const auto& calls = alice.client->calls();
        auto unanswered = [&] {
            return std::any_of(calls.begin(), calls.end(), [](const std::string& call) { return call.starts_with("send unanswered"); });
        };
        if (c.held) {
            ASSERT_TRUE(waitFor([&] { return sandbox_->server().heldCount() == 1; }));
            EXPECT_EQ(message->deliveryState(), im::ImDeliveryState::Delivering);
            advance(60);   // the client's time-out
        }
        if (!c.asked) {
            ASSERT_TRUE(waitFor([&] { return message->deliveryState() == im::ImDeliveryState::Failed; }));
            EXPECT_EQ(told, std::vector<std::string>{fmt::format("3 {}", im::kImErrorNotConnected)});
            EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& call) { return call.starts_with("findSent"); }), 0);
            EXPECT_FALSE(unanswered());
            continue;
        }
        ASSERT_TRUE(waitFor(unanswered)) << ::testing::PrintToString(calls);
        const std::size_t heldSend = c.held ? 1 : 0;
        ASSERT_TRUE(waitFor([&] { return sandbox_->server().heldCount() == heldSend + 1; }))
            << ::testing::PrintToString(calls);
        EXPECT_EQ(message->deliveryState(), im::ImDeliveryState::Delivering);
        EXPECT_TRUE(told.empty()) << "told once the service has said";
        ASSERT_TRUE(sandbox_->server().releaseOneHeld(heldSend));
        ASSERT_TRUE(waitFor([&] { return message->deliveryState() != im::ImDeliveryState::Delivering; }))
            << ::testing::PrintToString(calls);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "findSent 1"), 1) << ::testing::PrintToString(calls);
        EXPECT_EQ(message->deliveryState(), c.taken ? im::ImDeliveryState::Delivered : im::ImDeliveryState::Failed);
        EXPECT_EQ(told, std::vector<std::string>{c.taken ? "2 0" : fmt::format("3 {}", im::kImErrorSendFailed)});
        EXPECT_EQ(sandbox_->imService()->messagesFor(receiver).size(), c.taken ? 1u : 0u);
        sandbox_->server().releaseHeld();
    }
}

// What a device asks the service when it lost something for want of room: which of its
// messages the service took, and what the service holds for it, handed over again.
TEST_F(ImGatewayTest, TheServiceSaysWhichMessagesItTookAndHandsWhatItHoldsOverAgain) {
    EXPECT_FALSE(login("phoneA", "alice"));
    EXPECT_FALSE(login("phoneB", "bob"));
    auto sent = device("phoneA").chat().asyncSendMessage(im::ImMessage::create("bob", {im::ImMessageBody::text("收到了吗")}));
    ASSERT_TRUE(waitFor([&] { return device("phoneA").events->count("didSendMessage bob ok") == 1; }));
    ASSERT_TRUE(waitFor([&] { return device("phoneB").events->received.size() == 1; }));

    auto& alice = device("phoneA");
    std::optional<platform::Result<std::vector<im::ImTaken>>> found;
    alice.service->findSent(alice.chat().sessionToken(), {"never-sent", sent->messageId()},
                            [&](platform::Result<std::vector<im::ImTaken>> r) { found = std::move(r); });
    ASSERT_TRUE(waitFor([&] { return found.has_value(); }));
    ASSERT_TRUE(*found) << found->error().message;
    ASSERT_EQ((*found)->size(), 1u);
    EXPECT_EQ((**found)[0].messageId, sent->messageId());
    // With the time the service gave it, which the receiver's copy carries.
    EXPECT_EQ((**found)[0].timestamp, device("phoneB").events->received.at(0)->timestamp());

    // Asked to hand over again what it holds, the service answers for a session it knows.
    auto& bob = device("phoneB");
    std::optional<platform::Result<void>> asked;
    bob.service->redeliver(bob.chat().sessionToken(), [&](platform::Result<void> r) { asked = r; });
    ASSERT_TRUE(waitFor([&] { return asked.has_value(); }));
    EXPECT_TRUE(*asked);
    asked.reset();
    bob.service->redeliver("not-a-session", [&](platform::Result<void> r) { asked = r; });
    ASSERT_TRUE(waitFor([&] { return asked.has_value(); }));
    ASSERT_FALSE(*asked) << "a session the service does not know is refused";
    EXPECT_EQ(asked->error().status, im::kImErrorNotLoggedIn);
}

// The queues an earlier sandbox kept on disk, one file a session, go back to the service; one not
// read whole is kept aside under a number of its own, and what it held that could be read goes
// too.
TEST_F(ImGatewayTest, QueuesAnEarlierSandboxKeptAreSentOnAndADamagedOneKeptAside) {
    const auto folder = home() / "earlier";
    {
        auto first = sandbox::SandboxServer::start({folder, {}, false, false});
        ASSERT_TRUE(first) << first.error().message;
        for (const char* account : {"alice", "bob"}) ASSERT_TRUE((*first)->imService()->createAccount(account, "pw"));
    }
    auto message = [](const std::string& id) {
        im::ImEnvelope e;
        e.messageId = id;
        e.from = "alice";
        e.to = "bob";
        e.bodies = R"([{"type":"txt","msg":"留言"}])";
        return im::wire::toJson(e);
    };
    const auto queues = folder / "im-transfer" / "sessions";
    ASSERT_TRUE(platform::files::createDirectories(queues));
    auto queue = [](nlohmann::json messages) {
        return nlohmann::json{{"events", nlohmann::json::array({{{"kind", "messages"}, {"messages", std::move(messages)}}})}};
    };
    const nlohmann::json whole = queue(nlohmann::json::array({message("m1")}));
    const nlohmann::json damaged = queue(nlohmann::json::array({message("m2"), 7}));
    ASSERT_TRUE(platform::files::writeAtomically(queues / "token1", whole.dump()));
    ASSERT_TRUE(platform::files::writeAtomically(queues / "token2", damaged.dump()));

    platform::LogCapture log;
    sandbox_.reset();
    auto again = sandbox::SandboxServer::start({folder, {}, false, false});
    ASSERT_TRUE(again) << again.error().message;
    sandbox_ = std::move(*again);
    EXPECT_EQ(sandbox_->imService()->heldMessageCount("bob"), 2u);
    EXPECT_FALSE(platform::files::exists(queues / "token1"));
    EXPECT_EQ(platform::files::read(queues / "token2.damaged-1").value_or(""), damaged.dump());
    EXPECT_TRUE(log.contains("events.0.messages.1 is not a message")) << ::testing::PrintToString(log.lines());
}
