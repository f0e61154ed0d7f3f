#pragma once

#include "tests/core/WholeProfile.h"

#include "app/AppWiring.h"
#include "core/TSRBaseHttpRequest.h"
#include "core/TSRFriendStore.h"
#include "core/TSRSqdbConnection.h"

#include "platform/foundation/Dates.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/testing/MainLoopTest.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/MessageBar.h"

#include <string>

#include <string>
#include <vector>

// What every client test starts from, as the application does at launch: every seam and hook
// of the wiring set (the friends subsystem's store behind the friend list among them), and a
// forced upgrade's exit that never ends the test process.
inline void connectClient() {
    AppWiring::connect();
    TSRBaseHttpRequest::platformHooks().exitProcess = [](int) {};
}

// Pins the device zone to China Standard Time for its lifetime: the platform's and ICU's
// default.
class PinnedZone {
public:
    PinnedZone() : previous_(platform::dates::deviceTimeZone()) { platform::dates::setDeviceTimeZone("Asia/Shanghai"); }
    ~PinnedZone() { platform::dates::setDeviceTimeZone(previous_); }

private:
    std::string previous_;
};

// The message bars asked for so far, each "title/text", after letting their queue run (the
// clock moves 20 seconds).
inline std::vector<std::string> messageBarsShown(platform::testing::UiDriver& driver) {
    driver.advance(20);
    std::vector<std::string> out;
    for (const auto& m : platform::ui::MessageBarManager::shared().shownMessages()) {
        out.push_back(m.title + "/" + m.description);
    }
    return out;
}

// A main-loop test with a fresh home and the client's state reset.
class CoreTest : public platform::testing::MainLoopTest {
protected:
    CoreTest() { connectClient(); }
    platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

private:
    PinnedZone zone_;
};

// The same for screens: a fresh application, key window and UI driver as well.
class CoreUiTest : public platform::testing::UiTest {
protected:
    CoreUiTest() { connectClient(); }
    platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

private:
    PinnedZone zone_;
};
