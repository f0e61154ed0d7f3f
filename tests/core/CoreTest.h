#pragma once

#include "core/TSRBaseHttpRequest.h"
#include "core/TSRFriendStore.h"
#include "core/TSRSqdbConnection.h"
#include "friends/TSRSaroletFriendStore.h"

#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/testing/MainLoopTest.h"
#include "platform/testing/UiTest.h"

#include <unicode/timezone.h>

// The client's process-wide state back to a fresh start: no open database queues, the friends
// subsystem's store behind the friend list (as the application installs it), no upgrade prompt
// shown, no setting overrides, a defaults store re-read from the current home.
inline void resetCoreState() {
    TSRSqdbConnection::close();
    TSRSqdbConnection::userChatInfoDBClose();
    TSRFriendStore::setShared(nullptr);
    TSRSaroletFriendStore::install();
    TSRBaseHttpRequest::setIsPromptUpdate(false);
    TSRBaseHttpRequest::resetPlatformHooks();
    TSRBaseHttpRequest::platformHooks().exitProcess = [](int) {};
    platform::settings::clearOverrides();
    platform::UserDefaults::resetStandard();
}

// Pins the device zone to China Standard Time for its lifetime.
class PinnedZone {
public:
    PinnedZone() : previous_(icu::TimeZone::createDefault()) {
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("Asia/Shanghai"));
    }
    ~PinnedZone() { icu::TimeZone::adoptDefault(previous_.release()); }

private:
    std::unique_ptr<icu::TimeZone> previous_;
};

// A main-loop test with a fresh home and the client's state reset.
class CoreTest : public platform::testing::MainLoopTest {
protected:
    CoreTest() { resetCoreState(); }
    ~CoreTest() override { resetCoreState(); }
    platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

private:
    PinnedZone zone_;
};

// The same for screens: a fresh application, key window and UI driver as well.
class CoreUiTest : public platform::testing::UiTest {
protected:
    CoreUiTest() { resetCoreState(); }
    ~CoreUiTest() override { resetCoreState(); }
    platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

private:
    PinnedZone zone_;
};
