/*
 * Plays voice calls between alice on one test device and bob on another, and checks the session
 * objects and event strings on each side. A call request answers at once with a session or an
 * error. What the service and the peer make of it shows only once bed_.settle() has run or
 * advance() has moved the clock, so the place of those calls between the checks matters.
 */
#include "platform/services/ImError.h"
#include "platform/testing/ImTestBed.h"
#include "platform/testing/MainLoopTest.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::im;
using platform::testing::ImTestBed;

namespace {

class ImCallTest : public platform::testing::ImTwoDeviceTest {
protected:
    // Leaves alice's call to bob unanswered. A refused call is recorded as a failure and gives
    // null; ASSERT_TRUE cannot be used here because it returns without a value.
    std::shared_ptr<ImCallSession> call() {
        auto session = a().calls().asyncMakeVoiceCall("bob", 50);
        EXPECT_TRUE(session);
        bed_.settle();
        return session ? *session : nullptr;
    }
};

TEST_F(ImCallTest, AnsweredCallThenHungUpByTheCaller) {
    auto outgoing = a().calls().asyncMakeVoiceCall("bob", 50);
    ASSERT_TRUE(outgoing);
    auto session = *outgoing;
    // Must be read before settle(), which moves the session on from Connecting.
    EXPECT_EQ(session->status(), ImCallStatus::Connecting);
    EXPECT_EQ(session->sessionChatter(), "bob");
    EXPECT_TRUE(session->isCaller());
    EXPECT_EQ(session->type(), ImCallType::Audio);
    bed_.settle();

    // The callee's device hears a session waiting to be answered.
    ASSERT_EQ(b().events->events(), (std::vector<std::string>{"callSessionStatusChanged 5 reason 0 ok"}));
    // Bob's own view of the call: the same id, but the other chatter and role.
    auto incoming = b().events->lastSession;
    EXPECT_EQ(incoming->sessionId(), session->sessionId());
    EXPECT_EQ(incoming->sessionChatter(), "alice");
    EXPECT_FALSE(incoming->isCaller());
    // Comparing the whole list also proves that Connecting was not reported as an event.
    EXPECT_EQ(a().events->events(), (std::vector<std::string>{"callSessionStatusChanged 1 reason 0 ok"}));

    b().calls().asyncAnswerCall(incoming->sessionId());
    bed_.settle();
    EXPECT_EQ(session->status(), ImCallStatus::Accepted);
    EXPECT_EQ(incoming->status(), ImCallStatus::Accepted);
    EXPECT_EQ(a().events->count("callSessionStatusChanged 6 reason 0 ok"), 1u);
    EXPECT_EQ(b().events->count("callSessionStatusChanged 6 reason 0 ok"), 1u);

    // Answered calls do not time out.
    advance(120.0);
    // 120 seconds is well past the 50 given when the call was made.
    EXPECT_EQ(session->status(), ImCallStatus::Accepted);

    a().calls().asyncEndCall(session->sessionId(), ImCallReason::Hangup);
    bed_.settle();
    EXPECT_EQ(a().events->count("callSessionStatusChanged 0 reason 3 ok"), 1u);
    EXPECT_EQ(b().events->count("callSessionStatusChanged 0 reason 3 ok"), 1u);
    // An ended session can no longer be found by id, though the pointer held here stays valid.
    EXPECT_EQ(a().calls().sessionWithId(session->sessionId()), nullptr);
    EXPECT_EQ(bed_.service().activeCallCount(), 0u);
}

TEST_F(ImCallTest, EndingReasonsReachTheOtherSide) {
    struct Case {
        const char* name;
        bool calleeEnds;
        ImCallReason reason;
        const char* callerSees;
    };
    const Case cases[] = {
        {"refused before answering", true, ImCallReason::Reject, "callSessionStatusChanged 0 reason 4 ok"},
        {"cancelled by the caller", false, ImCallReason::Hangup, "callSessionStatusChanged 0 reason 3 ok"},
    };
    // The cases share one pair of devices, so each call must be over before the next round: a
    // device still in a call refuses another.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        a().events->clear();
        b().events->clear();
        auto session = call();
        auto incoming = b().events->lastSession;
        ASSERT_TRUE(incoming);
        if (c.calleeEnds) b().calls().asyncEndCall(incoming->sessionId(), c.reason);
        else a().calls().asyncEndCall(session->sessionId(), c.reason);
        bed_.settle();
        EXPECT_EQ(a().events->events().back(), c.callerSees);
        EXPECT_EQ(session->status(), ImCallStatus::Over);
        EXPECT_EQ(incoming->status(), ImCallStatus::Over);
    }
}

TEST_F(ImCallTest, UnansweredCallTimesOut) {
    auto session = a().calls().asyncMakeVoiceCall("bob", 50);
    ASSERT_TRUE(session);
    // 49 + 1 reaches the limit of 50 exactly, so this pins both sides of the boundary.
    advance(49.0);
    EXPECT_EQ((*session)->status(), ImCallStatus::Ringing);
    advance(1.0);
    EXPECT_EQ((*session)->status(), ImCallStatus::Over);
    EXPECT_EQ(a().events->events().back(), "callSessionStatusChanged 0 reason 2 ok");
    EXPECT_EQ(b().events->events().back(), "callSessionStatusChanged 0 reason 2 ok");
}

// The order matters: alice's earlier attempts must be refused or over before call() can succeed,
// and that call must stay open for the busy checks.
TEST_F(ImCallTest, CallsThatCannotStart) {
    // Refused at once, no session.
    auto self = a().calls().asyncMakeVoiceCall("alice", 50);
    ASSERT_FALSE(self);
    EXPECT_EQ(self.error().status, kImErrorInvalidArgument);
    // phoneC has nobody logged in until carol's login further down.
    auto loggedOut = bed_.device("phoneC").calls().asyncMakeVoiceCall("bob", 50);
    ASSERT_FALSE(loggedOut);
    EXPECT_EQ(loggedOut.error().status, kImErrorNotLoggedIn);

    // Accepted here, failed by the service: the session ends with an error.
    ASSERT_TRUE(bed_.service().createAccount("carol", "secret"));
    // Carol has an account but is on no device yet.
    auto offline = a().calls().asyncMakeVoiceCall("carol", 50);
    ASSERT_TRUE(offline);
    bed_.settle();
    EXPECT_EQ(a().events->events().back(), "callSessionStatusChanged 0 reason 0 1051");

    bed_.service().failNextCall(kImErrorCallFailed);
    ASSERT_TRUE(a().calls().asyncMakeVoiceCall("bob", 50));
    bed_.settle();
    EXPECT_EQ(a().events->events().back(), "callSessionStatusChanged 0 reason 0 1050");
    // Neither failed call reached bob, nor did the refused ones.
    EXPECT_TRUE(b().events->events().empty());

    // One call at a time on a device; a peer in a call is busy.
    auto first = call();
    auto second = a().calls().asyncMakeVoiceCall("bob", 50);
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error().status, kImErrorCallBusy);
    ASSERT_TRUE(bed_.login("phoneC", "carol"));
    auto& c = bed_.device("phoneC");
    ASSERT_TRUE(c.calls().asyncMakeVoiceCall("bob", 50));
    bed_.settle();
    // Alice's second call is refused on her own device, while carol's gets a session that then
    // ends with a reason and no error.
    EXPECT_EQ(c.events->events().back(), "callSessionStatusChanged 0 reason 5 ok");
}

TEST_F(ImCallTest, LoggingOffEndsTheCall) {
    auto session = call();
    auto incoming = b().events->lastSession;
    // Bob logs off with the call still unanswered, which ends it on both sides.
    b().chat().asyncLogoffWithUnbindDeviceToken(true, nullptr);
    bed_.settle();
    EXPECT_EQ(incoming->status(), ImCallStatus::Over);
    EXPECT_EQ(session->status(), ImCallStatus::Over);
    EXPECT_EQ(a().events->events().back(), "callSessionStatusChanged 0 reason 1 ok");
}

}  // namespace
