#pragma once

#include "ChatTest.h"

#include "tests/core/CoreTest.h"

#include "core/TSRSystemInfoTool.h"
#include "core/TSRUserElement.h"

#include "platform/services/ImChatManager.h"
#include "platform/services/ImClient.h"
#include "platform/services/ImConversation.h"
#include "platform/testing/ImTestBed.h"

#include <cstdint>
#include <memory>
#include <string>

// A chat test with messaging: the shared IM client (what the chat's own code talks to) logged in
// as the session user "100200" on an in-process service, and the peer "100300" on a device of
// its own. The client's session and settings start fresh. `Base` is ChatTest, or ChatUiTest for
// screens.
template <class Base>
class ChatImFixture : public Base {
protected:
    static constexpr const char* kOwn = "100200";
    static constexpr const char* kPeer = "100300";

    void SetUp() override {
        TSRSystemInfoTool::setCurrentLoginUserId(kOwn);
        ASSERT_TRUE(loginShared());
        ASSERT_TRUE(bed_.login("peer", kPeer));
    }

    platform::im::ImChatManager& chat() { return platform::im::ImClient::shared().chatManager(); }
    platform::testing::ImTestBed::Device& peer() { return bed_.device("peer"); }

    // Logs the shared client in as the session user and runs the loop until it answered, on the
    // test bed's service or on `service`.
    [[nodiscard]] platform::Result<void> loginShared(std::shared_ptr<platform::im::ImLocalService> service = nullptr) {
        if (!service) service = bed_.servicePtr();
        if (!service->hasAccount(kOwn)) TSR_TRY(service->createAccount(kOwn, "secret"));
        auto& client = platform::im::ImClient::shared();
        client.setService(service);
        std::optional<platform::Error> error{platform::Error()};
        client.chatManager().asyncLoginWithUsername(kOwn, "secret", [&](auto&, const std::optional<platform::Error>& e) {
            error = e;
        });
        bed_.settle();
        if (error) return *error;
        return {};
    }
    // The application restarting: the shared client is made again on its folder and logs in (to
    // `service`, when given).
    void restartShared(std::shared_ptr<platform::im::ImLocalService> service = nullptr) {
        platform::im::ImClient::resetShared();
        bed_.settle();
        ASSERT_TRUE(loginShared(std::move(service)));
    }

    std::shared_ptr<platform::im::ImConversation> withPeer() { return chat().conversationForChatter(kPeer, false); }
    // What the peer sends, as the session user's client has it once it arrived.
    std::shared_ptr<platform::im::ImMessage> fromPeer(std::shared_ptr<platform::im::ImMessageBody> body,
                                                      nlohmann::json ext = nullptr, const std::string& device = "peer") {
        auto m = platform::im::ImMessage::create(kOwn, {std::move(body)});
        m->setExt(std::move(ext));
        bed_.device(device).chat().asyncSendMessage(m);
        bed_.settle();
        auto sender = bed_.device(device).client->chatManager().loginInfo().value("username", std::string());
        auto got = chat().conversationForChatter(sender, false)->latestMessage();
        EXPECT_TRUE(got && got->messageId() == m->messageId());
        return got;
    }
    // The stored copy of a message, read again from the store after a restart.
    std::shared_ptr<platform::im::ImMessage> storedAfterRestart(const std::string& messageId) {
        restartShared();
        for (const auto& m : withPeer()->loadNumbersOfMessages(100, INT64_MAX))
            if (m->messageId() == messageId) return m;
        ADD_FAILURE() << "message " << messageId << " is not stored";
        return nullptr;
    }

    platform::testing::ImTestBed bed_{this->home() / "im-bed"};
};

using ChatImTest = ChatImFixture<ChatTest>;
using ChatImUiTest = ChatImFixture<ChatUiTest>;
