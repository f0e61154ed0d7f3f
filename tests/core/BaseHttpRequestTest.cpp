/*
 * Sends member requests to a local fixture server and checks which delegate callback each answer
 * leads to. A typical test scripts a reply, lets makeRequest tie a request to a ProbeDelegate,
 * sends it, and pumps with waitFor until the probe is done. Some state is shared by the whole
 * process: the platform hooks, the flag that the upgrade prompt was shown, and the logged-in
 * member, so tests set what they depend on. The last fixture leaves the server out and feeds a
 * parsed reply straight to a request, to follow the upgrade alert through the real user interface.
 */
#include "RequestTestSupport.h"

#include "core/MemberScope.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/ViewController.h"

#include <optional>
#include <string>
#include <vector>

using platform::testing::FixtureReply;

namespace {

class BaseHttpRequestTest : public RequestTest {};

// One row of the reply table: what the server sends and the name of the single callback it must
// cause. A null fragment means the log is not looked at, not that it must be empty.
struct EnvelopeCase {
    const char* name;
    FixtureReply reply;
    const char* outcome;
    const char* logged;   // a fragment the log must hold, or nullptr
};

}  // namespace

TEST_F(BaseHttpRequestTest, EveryReplyReachesTheRightCallback) {
    // Success needs all layers to hold: a complete reply with a good status and an accepted
    // content type, a JSON object, standardCode equal to the text "0", and a resultBody that is an
    // object. The code is compared as text, so "00", " 0" and the number 0 all fail. The
    // resultCode inside the body is not judged here: "3" still reaches the success callback. A
    // text/plain reply is parsed, while the same body sent as image/png is refused.
    const EnvelopeCase cases[] = {
        {"body", FixtureReply::json(R"({"standardCode":"0","resultBody":{"resultCode":"3"}})"), "likeWithResultBody", nullptr},
        {"no body", FixtureReply::json(R"({"standardCode":"0"})"), "likeFailed", nullptr},
        {"body not an object", FixtureReply::json(R"({"standardCode":"0","resultBody":[1]})"), "likeFailed", nullptr},
        {"code 00", FixtureReply::json(R"({"standardCode":"00","standardMsg":"bad","resultBody":{}})"), "likeFailed",
         "system error: bad"},
        {"code with a blank", FixtureReply::json(R"({"standardCode":" 0","resultBody":{}})"), "likeFailed", "system error: "},
        {"no code", FixtureReply::json(R"({"standardMsg":"down"})"), "likeFailed", "system error: down"},
        {"code not text", FixtureReply::json(R"({"standardCode":0,"resultBody":{}})"), "likeFailed", "system error: "},
        {"not an object", FixtureReply::json(R"([{"standardCode":"0"}])"), "likeFailed", nullptr},
        {"text/plain body", FixtureReply::text(R"({"standardCode":"0","resultBody":{}})"), "likeWithResultBody", nullptr},
        {"not json", FixtureReply::text("<html>", "text/html"), "likeFailed", nullptr},
        {"empty", FixtureReply::json(""), "likeFailed", nullptr},
        {"http 500", FixtureReply::withStatus(500, R"({"standardCode":"0","resultBody":{}})", "application/json"),
         "likeFailed", nullptr},
        {"wrong type", FixtureReply::text(R"({"standardCode":"0","resultBody":{}})", "image/png"), "likeFailed", nullptr},
        {"truncated", FixtureReply::cutShort(R"({"standardCode":"0","res)", 200), "likeFailed", nullptr},
        {"dropped", FixtureReply::dropConnection(), "likeFailed", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Created anew for each row, so a "system error" line from an earlier row cannot satisfy a
        // later one.
        platform::LogCapture log;
        server_.replyOnce("/api/member.php", "praise", c.reply);
        auto probe = std::make_shared<ProbeDelegate>();
        makeRequest(probe)->likeWithUserId("1", "2");
        ASSERT_TRUE(waitFor([&] { return probe->done(); }));
        // Guards the index below and shows that the success and failure callbacks did not both run
        // for one reply.
        ASSERT_EQ(probe->calls.size(), 1u);
        EXPECT_EQ(probe->calls[0].name, c.outcome);
        if (c.logged) {
            EXPECT_TRUE(log.contains(c.logged));
        }
    }
    // Most rows expect likeFailed, which a request that never reached the server would give too.
    // No reply left over means the scripted ones were really fetched.
    EXPECT_EQ(server_.unusedReplyCount(), 0u);
}

TEST_F(BaseHttpRequestTest, ARequestThatNeverAnswersTimesOutOnTheClock) {
    server_.replyOnce("/api/member.php", "praise", FixtureReply::neverAnswer());
    auto probe = std::make_shared<ProbeDelegate>();
    makeRequest(probe)->likeWithUserId("1", "2");
    // The request must be with the server before the clock is moved; otherwise the jump could pass
    // before its time limit starts to run.
    ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 1; }));
    advance(59);
    EXPECT_FALSE(probe->done());
    // Nothing at 59 s and a failure by 60.5 s place the limit between the two, with some room on
    // both sides so that the test does not hang on the exact instant.
    advance(1.5);
    ASSERT_TRUE(waitFor([&] { return probe->done(); }));
    EXPECT_EQ(probe->names(), std::vector<std::string>{"likeFailed"});
}

// A failure tells whether the server may have carried the operation out all the same: it may
// when the request went out and no answer came back whole, not when the request never went out
// or the server answered whole without a body.
TEST_F(BaseHttpRequestTest, AFailureTellsWhetherTheServerMayHaveCarriedTheOperationOut) {
    // The dividing line is whether an envelope could be read. One with an error code or without a
    // body is a definite answer. A 500 leaves the outcome open even though its body is a complete
    // envelope, and so does a page that is not JSON.
    const struct {
        const char* name;
        std::optional<FixtureReply> reply;   // none: nothing listens where the request goes
        bool outcomeUnknown;
    } cases[] = {
        {"no body", FixtureReply::json(R"({"standardCode":"0"})"), false},
        {"system error", FixtureReply::json(R"({"standardCode":"00","standardMsg":"bad","resultBody":{}})"), false},
        {"http 500", FixtureReply::withStatus(500, R"({"standardCode":"0","resultBody":{}})", "application/json"), true},
        {"not json", FixtureReply::text("<html>", "text/html"), true},
        {"truncated", FixtureReply::cutShort(R"({"standardCode":"0","res)", 200), true},
        {"dropped", FixtureReply::dropConnection(), true},
        {"timed out", FixtureReply::neverAnswer(), true},
        {"refused", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The row without a reply points the base address at a port where nothing listens. That
        // setting is not put back within the loop, so this row has to stay last.
        if (c.reply) server_.replyOnce("/api/member.php", "praise", *c.reply);
        else platform::settings::set("api.baseUrl", "http://127.0.0.1:1/api/");
        auto probe = std::make_shared<ProbeDelegate>();
        // Kept in a variable, unlike in the tests above, because the request is asked about its
        // failure after the callback has run.
        auto request = makeRequest(probe);
        request->likeWithUserId("1", "2");
        // Only this row needs the clock; 61 s takes it past the time limit that the test above
        // pins down.
        if (c.reply && c.reply->action == FixtureReply::Action::NeverAnswer) {
            ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 1; }));
            advance(61);
        }
        ASSERT_TRUE(waitFor([&] { return probe->done(); }));
        EXPECT_EQ(probe->names(), std::vector<std::string>{"likeFailed"});
        EXPECT_EQ(request->lastFailureLeftOutcomeUnknown(), c.outcomeUnknown);
        // Lets go of an exchange the server still holds, so that it does not count in heldCount()
        // for a later row.
        server_.releaseHeld();
    }
}

TEST_F(BaseHttpRequestTest, FormsCarryModFieldsClientTypeAndVersion) {
    server_.setReply("/api/member.php", envelopeReply({{"resultCode", "0"}}));
    auto probe = std::make_shared<ProbeDelegate>();
    // The list of targets travels as one field joined with a bar: {"3", "4"} becomes "3|4". The
    // sender's nickname and the client fields are not arguments; the request adds them itself.
    makeRequest(probe)->userRecommendWithUserId("1", "9", "九", {"3", "4"});
    ASSERT_TRUE(waitFor([&] { return probe->done(); }));
    auto req = server_.lastRequest();
    ASSERT_TRUE(req);
    EXPECT_EQ(req->method, "POST");
    EXPECT_EQ(req->path, "/api/member.php");
    // Looks for a part of the header, because a charset may follow the type.
    EXPECT_NE(req->contentType.find("application/x-www-form-urlencoded"), std::string::npos);
    const platform::testing::FixtureFields expected = {
        {"mod", "usercommend"}, {"userId", "1"}, {"userNickName", "tessaro"}, {"recommendedUserId", "9"},
        {"recommendedUserNickName", "九"}, {"targetUserId", "3|4"}, {"clientType", "1"}, {"clientVersion", "1.0.0"},
    };
    // Compares the whole set of fields, so an extra one fails the test just as a missing one does.
    EXPECT_EQ(req->fields, expected);
}

TEST_F(BaseHttpRequestTest, TheUpgradePromptShowsOncePerRun) {
    std::vector<std::shared_ptr<TSRBaseHttpRequest>> prompts;
    std::vector<std::string> opened;
    // -1 stands for "exit was not asked for", since a real exit passes 0.
    int exitedWith = -1;
    // The hooks belong to the class, not to one request, and these capture this test's locals by
    // reference, so they can only be called while the test runs.
    auto& hooks = TSRBaseHttpRequest::platformHooks();
    hooks.showUpgradePrompt = [&](std::shared_ptr<TSRBaseHttpRequest> r) { prompts.push_back(r); };
    hooks.openUrl = [&](const std::string& url) { opened.push_back(url); };
    hooks.exitProcess = [&](int status) { exitedWith = status; };

    server_.setReply("/api/member.php", FixtureReply::json(R"({"standardCode":"1","standardMsg":"https://evil.test/x"})"));
    auto first = std::make_shared<ProbeDelegate>();
    auto second = std::make_shared<ProbeDelegate>();
    makeRequest(first)->likeWithUserId("1", "2");
    makeRequest(second)->likeWithUserId("1", "2");
    // Both must have finished before the prompts are counted, or a second prompt could still be on
    // its way.
    ASSERT_TRUE(waitFor([&] { return first->done() && second->done(); }));
    EXPECT_EQ(first->names(), std::vector<std::string>{"likeFailed"});
    EXPECT_EQ(second->names(), std::vector<std::string>{"likeFailed"});
    // standardCode "1" asks for an upgrade. Both requests fail towards their delegates, yet only
    // the first to be parsed shows a prompt; the flag checked next is what holds the other back.
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_TRUE(TSRBaseHttpRequest::isPromptUpdate());
    // The address from the reply is stored on the request even though opening does not go there.
    EXPECT_EQ(prompts[0]->newVersionUrl(), "https://evil.test/x");

    // "升级" opens the installation's own link, never the one the reply carried.
    prompts[0]->alertViewClickedButtonAtIndex(1);
    // Button index 1 opens the link and leaves the process running; index 0 ends it with status 0.
    EXPECT_EQ(opened, std::vector<std::string>{"https://site.test/install"});
    EXPECT_EQ(exitedWith, -1);
    prompts[0]->alertViewClickedButtonAtIndex(0);
    EXPECT_EQ(exitedWith, 0);
}

TEST_F(BaseHttpRequestTest, UpgradeWithoutAnAddressOpensNothing) {
    std::shared_ptr<TSRBaseHttpRequest> prompt;
    std::vector<std::string> opened;
    TSRBaseHttpRequest::platformHooks().showUpgradePrompt = [&](std::shared_ptr<TSRBaseHttpRequest> r) { prompt = r; };
    TSRBaseHttpRequest::platformHooks().openUrl = [&](const std::string& url) { opened.push_back(url); };
    // The reply asks for an upgrade but has no standardMsg. The prompt still comes, and the same
    // button that opened a link in the test above now opens nothing.
    server_.replyOnce("/api/member.php", FixtureReply::json(R"({"standardCode":"1"})"));
    auto probe = std::make_shared<ProbeDelegate>();
    makeRequest(probe)->likeWithUserId("1", "2");
    ASSERT_TRUE(waitFor([&] { return probe->done(); }));
    // Also depends on the shown-once flag being clear when the test starts; with it set the
    // request would fail without a prompt.
    ASSERT_TRUE(prompt);
    prompt->alertViewClickedButtonAtIndex(1);
    EXPECT_TRUE(opened.empty());
}

TEST_F(BaseHttpRequestTest, ExitAnimationEndsTheProcessOnlyForItsOwnName) {
    int exitedWith = -1;
    TSRBaseHttpRequest::platformHooks().exitProcess = [&](int status) { exitedWith = status; };
    auto r = std::make_shared<TSRUserProfileHttpRequest>();
    // The finished callback gets an animation's name, and only "exitApplication" may end the
    // process; the finish of another animation must pass without effect.
    r->animationFinished("somethingElse", true, nullptr);
    EXPECT_EQ(exitedWith, -1);
    r->animationFinished("exitApplication", true, nullptr);
    EXPECT_EQ(exitedWith, 0);
}

TEST_F(BaseHttpRequestTest, ARequestNobodyHoldsStillCompletes) {
    reply("member", "praise", {{"resultCode", "0"}});
    auto probe = std::make_shared<ProbeDelegate>();
    std::weak_ptr<TSRUserProfileHttpRequest> weak;
    {
        // The block ends the test's only strong reference while the request is under way. The weak
        // pointer then tells whether something else keeps it alive.
        auto r = makeRequest(probe);
        weak = r;
        r->likeWithUserId("1", "2");
    }
    EXPECT_FALSE(weak.expired());
    ASSERT_TRUE(waitFor([&] { return probe->done(); }));
    EXPECT_EQ(probe->names(), std::vector<std::string>{"likeWithResultBody"});
    // The callback may run while the sending side still holds the request. Working off what is
    // queued lets that go, after which nothing may own it.
    runUntilIdle();
    EXPECT_TRUE(weak.expired());
}

// An answer reaches its handlers only while the member it was asked for is logged in: one that
// comes once another member, or nobody, is logged in is dropped whole (neither handler runs, and
// the request is let go); what was asked while nobody was logged in, and what an owner that tells
// its member itself asked, answers whoever is logged in.
TEST_F(BaseHttpRequestTest, AnAnswerReachesOnlyTheMemberItWasAskedFor) {
    using Member = std::optional<std::string>;
    // What counts is who is logged in when the answer comes, not whether the login changed in
    // between: in "the member back" 100 leaves, 101 comes and goes, 100 returns, and the answer is
    // heard.
    const struct {
        const char* name;
        Member askedBy;                 // logged in as it is asked
        std::vector<Member> meanwhile;  // logins and logouts before the answer comes
        bool fails = false;             // the answer is a failure
        bool ownerTells = false;
        bool heard;
    } cases[] = {
        {"the same member", "100", {}, false, false, true},
        {"another member", "100", {std::nullopt, "101"}, false, false, false},
        {"nobody", "100", {std::nullopt}, false, false, false},
        {"a failure for another member", "100", {std::nullopt, "101"}, true, false, false},
        {"the member back", "100", {std::nullopt, "101", std::nullopt, "100"}, false, false, true},
        {"asked while nobody was logged in", std::nullopt, {"100"}, false, false, true},
        {"an owner that tells its member", "100", {std::nullopt, "101"}, false, true, true},
    };
    const auto logIn = [](const Member& member) {
        if (member) MemberScope::loggedIn(*member);
        else MemberScope::loggedOut();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logIn(c.askedBy);
        const FixtureReply answer =
            c.fails ? FixtureReply::withStatus(500) : envelopeReply({{"resultCode", "0"}});
        // Holding the reply at the server fixes the order: the request goes out under one login,
        // the logins change, and only then does the answer arrive.
        server_.replyOnce("/api/member.php", "praise", FixtureReply::heldUntilReleased(answer));
        auto probe = std::make_shared<ProbeDelegate>();
        std::weak_ptr<TSRUserProfileHttpRequest> weak;
        {
            auto r = makeRequest(probe);
            // Said before the request is sent. It lifts the check on the member, so the answer is
            // heard although 101 is logged in by then.
            if (c.ownerTells) r->ownerTellsItsMember();
            weak = r;
            r->likeWithUserId("100", "2");
        }
        ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 1; }));
        for (const auto& m : c.meanwhile) logIn(m);
        server_.releaseHeld();
        // Waiting for probe->done() would not work here, because in the dropped rows no callback
        // ever runs; the test waits for the network to come to rest instead.
        ASSERT_TRUE(settleNetwork());
        const std::vector<std::string> heard{c.fails ? "likeFailed" : "likeWithResultBody"};
        EXPECT_EQ(probe->names(), c.heard ? heard : std::vector<std::string>{});
        runUntilIdle();
        // Holds for dropped answers too: a request whose handlers are skipped must still be
        // released.
        EXPECT_TRUE(weak.expired());
    }
}

namespace {

// Built on the screen fixture and not on RequestTest, because a real alert has to be shown and
// tapped.
class UpgradePromptTest : public CoreUiTest {};

}  // namespace

TEST_F(UpgradePromptTest, TheAlertOpensTheInstallLinkOrLeavesTheApplication) {
    platform::settings::set("app.installUrl", "https://site.test/install");
    std::vector<std::string> opened;
    int exitedWith = -1;
    auto& app = platform::ui::Application::shared();
    app.setOpenURLHandler([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    app.setExitHandler([&](int status) { exitedWith = status; });
    // Brings back the default hooks, which lead to the real alert and to the two application
    // handlers set above; hooks left by another test would bypass them.
    TSRBaseHttpRequest::resetPlatformHooks();
    show(std::make_shared<platform::ui::ViewController>());

    const auto reply = nlohmann::json{{"standardCode", "1"}, {"standardMsg", "https://download.test/new"}};
    auto first = std::make_shared<TSRUserProfileHttpRequest>();
    // An upgrade reply yields no body to work with, hence nullptr. The second request gets the
    // same result but, as the queue check below confirms, adds no second alert.
    EXPECT_EQ(first->parseResponseBody(reply), nullptr);
    EXPECT_EQ(std::make_shared<TSRUserProfileHttpRequest>()->parseResponseBody(reply), nullptr);
    first.reset();   // the alert keeps the request that showed it
    auto alert = driver_.alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "客户端需要升级");
    EXPECT_EQ(driver_.queuedAlertCount(), 0u);
    ASSERT_TRUE(driver_.tapAlertButton("升级"));
    EXPECT_EQ(opened, std::vector<std::string>{"https://site.test/install"});
    EXPECT_EQ(exitedWith, -1);

    // Another run's prompt: leaving curls the window away, then the process ends.
    TSRBaseHttpRequest::setIsPromptUpdate(false);
    // With the flag cleared a fresh request may prompt again, as it would after a new start.
    EXPECT_EQ(std::make_shared<TSRUserProfileHttpRequest>()->parseResponseBody(reply), nullptr);
    driver_.settle();
    ASSERT_TRUE(driver_.tapAlertButton("退出程序"));
    // The exit waits for the window's animation: right after the tap nothing has ended, and half a
    // second later the handler has received 0.
    EXPECT_EQ(exitedWith, -1);
    driver_.advance(0.5);
    EXPECT_EQ(exitedWith, 0);
}
