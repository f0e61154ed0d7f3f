#pragma once

#include "core/TSRBaseHttpRequest.h"
#include "core/TSRFriendStore.h"
#include "core/TSRSqdbConnection.h"

#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/testing/MainLoopTest.h"

#include <unicode/timezone.h>

// A main-loop test with the client's process-wide state reset: a fresh defaults store and
// Documents folder under the fixture's home, no open database queues, no setting overrides,
// the device zone pinned to China Standard Time.
class CoreTest : public platform::testing::MainLoopTest {
protected:
    CoreTest() {
        previousZone_.reset(icu::TimeZone::createDefault());
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("Asia/Shanghai"));
        resetState();
    }
    ~CoreTest() override {
        resetState();
        icu::TimeZone::adoptDefault(previousZone_.release());
    }

    static void resetState() {
        TSRSqdbConnection::close();
        TSRSqdbConnection::userChatInfoDBClose();
        TSRFriendStore::setShared(nullptr);
        TSRBaseHttpRequest::setIsPromptUpdate(false);
        TSRBaseHttpRequest::resetPlatformHooks();
        TSRBaseHttpRequest::platformHooks().exitProcess = [](int) {};
        platform::settings::clearOverrides();
        platform::UserDefaults::resetStandard();
    }

    platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

private:
    std::unique_ptr<icu::TimeZone> previousZone_;
};
