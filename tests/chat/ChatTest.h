#pragma once

#include "platform/foundation/Dates.h"
#include "platform/media/AudioSession.h"
#include "platform/services/ImClient.h"
#include "platform/testing/MainLoopTest.h"
#include "platform/testing/UiTest.h"

#include <gtest/gtest.h>

#include <string>

// A test of the chat's own pieces: the device time zone pinned to China Standard Time and the
// device locale to zh_CN (both back to the defaults afterwards), no messaging client or audio session
// left over from another test. `Base` is MainLoopTest, or UiTest for views.
template <class Base>
class ChatFixture : public Base {
protected:
    ChatFixture() {
        EXPECT_TRUE(platform::dates::setDeviceTimeZone("Asia/Shanghai"));
        platform::dates::setDeviceLocale("zh_CN");
        resetChatServices();
    }
    ~ChatFixture() override {
        resetChatServices();
        platform::dates::setDeviceTimeZone("");
        platform::dates::setDeviceLocale("");
    }

    static void resetChatServices() {
        platform::im::ImClient::resetShared();
        platform::media::AudioSession::resetShared();
    }

    // The instant of a wall-clock text "yyyy-MM-dd HH:mm:ss" in the device time zone.
    static platform::SystemTime at(const std::string& localTime) {
        auto t = platform::DateFormatter::parse(localTime, "yyyy-MM-dd HH:mm:ss");
        EXPECT_TRUE(t.has_value()) << localTime;
        return t.value_or(platform::SystemTime{});
    }
    // Moves "now" (the virtual wall clock) to a wall-clock text in the device time zone.
    void setNow(const std::string& localTime) { this->clock_.setWallNow(at(localTime)); }
};

using ChatTest = ChatFixture<platform::testing::MainLoopTest>;
using ChatUiTest = ChatFixture<platform::testing::UiTest>;
