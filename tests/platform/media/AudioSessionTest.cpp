/*
 * Checks the state that the shared audio session keeps for the whole process: proximity reports,
 * microphone permission, backend and route. Observers are held by tokens, and resetting a token
 * ends the reports to its observer. Permission and backend can be driven through settings, which
 * the session reads when asked, so a changed setting takes effect without a new session.
 */
#include "platform/media/AudioSession.h"

#include "platform/foundation/Settings.h"
#include "platform/testing/MainLoopTest.h"

#include <gtest/gtest.h>

namespace platform::media {
namespace {

class AudioSessionTest : public testing::MainLoopTest {};

TEST_F(AudioSessionTest, ProximityIsReportedOnlyWhileMonitoring) {
    auto& session = AudioSession::shared();
    std::vector<bool> heard;
    auto token = session.addProximityObserver([&](bool near) { heard.push_back(near); });

    session.setProximitySensor(true);            // not monitoring: nothing
    EXPECT_FALSE(session.proximityState());
    session.setProximityMonitoringEnabled(true); // already near: reported now
    session.setProximitySensor(true);            // no change
    session.setProximitySensor(false);
    session.setProximitySensor(true);
    session.setProximityMonitoringEnabled(false);// switching off while near reads as away
    session.setProximitySensor(false);
    // In order: monitoring starts while near (true), the sensor clears (false), nears again
    // (true), and monitoring stops (false). The two sensor changes made without monitoring, and
    // the repeated one, add nothing.
    EXPECT_EQ(heard, (std::vector<bool>{true, false, true, false}));

    // With the token gone, a change that would have been reported leaves the count at four.
    token.reset();
    session.setProximityMonitoringEnabled(true);
    session.setProximitySensor(true);
    EXPECT_EQ(heard.size(), 4u);
}

TEST_F(AudioSessionTest, AnObserverMayLeaveWhileBeingTold) {
    auto& session = AudioSession::shared();
    int first = 0, second = 0;
    // Declared before the first observer, whose lambda resets it by reference; it is filled in
    // only afterwards.
    ObserverToken secondToken;
    auto firstToken = session.addProximityObserver([&](bool) {
        ++first;
        secondToken.reset();
    });
    secondToken = session.addProximityObserver([&](bool) { ++second; });
    session.setProximityMonitoringEnabled(true);
    // One change is due to both observers, but the first removes the second during the round. The
    // second must then be passed over, even though it was registered when the round began.
    session.setProximitySensor(true);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST_F(AudioSessionTest, MicrophonePermissionAnswersAtOnceWhenKnownAndLaterWhenAsked) {
    auto& session = AudioSession::shared();
    std::vector<bool> answers;
    settings::set("audio.recordPermission", "denied");
    // A known answer is given inside the call, so no loop turn is needed before the check.
    session.requestRecordPermission([&](bool granted) { answers.push_back(granted); });
    EXPECT_EQ(answers, std::vector<bool>{false});

    settings::set("audio.recordPermission", "undetermined");
    session.requestRecordPermission([&](bool granted) { answers.push_back(granted); });
    EXPECT_EQ(answers.size(), 1u);   // the user has not answered yet
    // The answer to an open question arrives on a later turn and is kept: the permission then
    // reads Granted.
    runUntilIdle();
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    EXPECT_EQ(session.recordPermission(), RecordPermission::Granted);
}

TEST_F(AudioSessionTest, BackendAndRouteComeFromSettingsAndCalls) {
    auto& session = AudioSession::shared();
    EXPECT_EQ(session.backend(), AudioBackend::File);
    settings::set("audio.backend", "sdl");
    EXPECT_EQ(session.backend(), AudioBackend::Sdl);
    // The setting still says sdl here, so this shows that an explicit call wins over it.
    session.setBackend(AudioBackend::File);
    EXPECT_EQ(session.backend(), AudioBackend::File);
    session.setRoute(AudioRoute::Earpiece);
    EXPECT_EQ(session.route(), AudioRoute::Earpiece);
}

}  // namespace
}  // namespace platform::media
