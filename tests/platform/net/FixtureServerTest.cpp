/*
 * Checks the fixture server that other network tests stand on: which reply it chooses, what it
 * records of a request, how it holds replies back, and how it stops. Requests go over real
 * connections to its port on 127.0.0.1. Where a request is held, it is sent from a second thread,
 * while the test's own thread watches the server's counts, then releases the request or stops the
 * server and joins. The decoding of form fields is checked last, without a server.
 */
#include "platform/testing/FixtureServer.h"
#include "platform/testing/WaitLimit.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

using platform::testing::FixtureFields;
using platform::testing::FixtureFilePart;
using platform::testing::FixtureReply;
using platform::testing::FixtureRequest;
using platform::testing::kWaitLimit;
using platform::testing::FixtureServer;

namespace {

// The fixture server is checked with cpp-httplib's own client, independent of HttpClient.
class FixtureServerTest : public ::testing::Test {
protected:
    // A fatal failure here keeps GoogleTest from running the test's body, so the bodies can rely
    // on a server with a port.
    void SetUp() override { ASSERT_TRUE(server_.start()); }

    // "status body" of a form POST to `path` with `mod`.
    std::string postMod(const std::string& path, const std::string& mod) {
        // Each call makes its own client, so calls from several threads share no connection. `mod`
        // goes into the body unescaped and has to be a plain word.
        httplib::Client client("127.0.0.1", server_.port());
        auto res = client.Post(path.c_str(), "mod=" + mod + "&x=1", "application/x-www-form-urlencoded");
        if (!res) return "no reply";
        return std::to_string(res->status) + " " + res->body;
    }

    // Until the server holds `count` requests (false at the wait's limit).
    bool heldFor(std::size_t count) {
        const auto limit = std::chrono::steady_clock::now() + kWaitLimit;
        while (server_.heldCount() != count && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
        // Read once more after the loop, so the answer is right whether the count or the limit
        // ended it.
        return server_.heldCount() == count;
    }

    // GoogleTest builds a new fixture for each test, so replies and records do not carry over from
    // one test to the next.
    FixtureServer server_;
};

TEST_F(FixtureServerTest, ChoosesOneShotThenStandingThenFallbackRepliesByPathAndMod) {
    // The four "login" calls use up once-login-1, once-login-2 and once-any, then get
    // standing-login: a one-shot reply for any mod goes before a standing one for this very mod.
    // "meet" has no reply of its own left and gets standing-any with its 201.
    server_.replyOnce("/api/member.php", "login", FixtureReply::json("once-login-1"));
    server_.replyOnce("/api/member.php", "login", FixtureReply::json("once-login-2"));
    server_.replyOnce("/api/member.php", FixtureReply::json("once-any"));
    server_.setReply("/api/member.php", "login", FixtureReply::json("standing-login"));
    server_.setReply("/api/member.php", FixtureReply::json("standing-any", 201));
    // Asked only where no set reply fits. Giving nullopt declines the request, which is how
    // /api/unknown.php ends in the 404.
    server_.setFallback([](const FixtureRequest& r) -> std::optional<FixtureReply> {
        if (r.path == "/api/other.php") return FixtureReply::text("fallback " + r.mod());
        return std::nullopt;
    });

    const std::pair<std::string, std::string> calls[] = {
        {"/api/member.php", "login"}, {"/api/member.php", "login"}, {"/api/member.php", "login"},
        {"/api/member.php", "login"}, {"/api/member.php", "meet"},  {"/api/other.php", "feed"},
        {"/api/unknown.php", "x"},
    };
    std::vector<std::string> got;
    for (const auto& [path, mod] : calls) got.push_back(postMod(path, mod));

    EXPECT_EQ(got, (std::vector<std::string>{"200 once-login-1", "200 once-login-2", "200 once-any",
                                             "200 standing-login", "201 standing-any", "200 fallback feed",
                                             "404 no fixture reply for /api/unknown.php mod \"x\""}));
    EXPECT_EQ(server_.unusedReplyCount(), 0u);
    // The request answered with 404 is recorded like the others.
    EXPECT_EQ(server_.requestCount(), 7u);
    EXPECT_EQ(server_.requestsTo("/api/other.php").size(), 1u);
}

TEST_F(FixtureServerTest, RecordsQueryFormAndMultipartRequestsInOrder) {
    server_.setFallback([](const FixtureRequest&) { return FixtureReply::json("{}"); });
    httplib::Client client("127.0.0.1", server_.port());

    // The escapes decode to 特 and a space, and `flag`, which has no "=", is kept with an empty
    // value.
    ASSERT_TRUE(client.Get("/a.php?mod=list&name=%E7%89%B9%20x&flag"));
    // The names are not in alphabetical order, so the comparison below fails if the fields are
    // sorted.
    ASSERT_TRUE(client.Post("/b.php", "z=1&mod=save&a=%26", "application/x-www-form-urlencoded"));
    // Parts without a file name are recorded as fields, the one with a file name as a file. The
    // picture's bytes hold a NUL, so its length of 4 is given; without it the string would end
    // after two bytes.
    httplib::MultipartFormDataItems items = {
        {"mod", "upload", "", ""},
        {"userId", "7", "", ""},
        {"backgroundImage", std::string("\xFF\xD8\0\x01", 4), "backgroundImage.jpg", "image/jpeg"},
    };
    ASSERT_TRUE(client.Post("/c.php", items));
    ASSERT_TRUE(client.Post("/d.php", "raw bytes", "application/octet-stream"));

    auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 4u);

    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/a.php");
    EXPECT_EQ(requests[0].queryFields, (FixtureFields{{"mod", "list"}, {"name", "特 x"}, {"flag", ""}}));
    EXPECT_EQ(requests[0].mod(), "list");

    EXPECT_EQ(requests[1].fields, (FixtureFields{{"z", "1"}, {"mod", "save"}, {"a", "&"}}));
    EXPECT_EQ(requests[1].body, "z=1&mod=save&a=%26");
    EXPECT_EQ(requests[1].headers.at("content-type"), "application/x-www-form-urlencoded");

    EXPECT_EQ(requests[2].fields, (FixtureFields{{"mod", "upload"}, {"userId", "7"}}));
    ASSERT_EQ(requests[2].files.size(), 1u);
    EXPECT_EQ(requests[2].files[0],
              (FixtureFilePart{"backgroundImage", "backgroundImage.jpg", "image/jpeg", std::string("\xFF\xD8\0\x01", 4)}));
    EXPECT_EQ(requests[2].mod(), "upload");

    // A body of another content type is kept as it came and not split into fields.
    EXPECT_TRUE(requests[3].fields.empty());
    EXPECT_EQ(requests[3].body, "raw bytes");
    EXPECT_FALSE(requests[3].hasField("mod"));
}

TEST_F(FixtureServerTest, StopsPromptlyWithIdleAndHeldConnectionsAndCanStartAgain) {
    server_.setReply("/held", FixtureReply::neverAnswer());
    server_.setReply("/ok", FixtureReply::json("{}"));
    // Lives until the end of the test, so its connection is still open when the server stops.
    httplib::Client idle("127.0.0.1", server_.port());
    idle.set_keep_alive(true);
    ASSERT_TRUE(idle.Get("/ok"));   // leaves a kept-alive connection open

    // Written by the thread and read only after join(), so it needs no lock.
    std::optional<httplib::Result> heldResult;
    std::thread waiting([&] {
        httplib::Client c("127.0.0.1", server_.port());
        heldResult = c.Get("/held");
    });
    // The held request is recorded before it is held; stop() must release it whatever the timing.
    const auto limit = std::chrono::steady_clock::now() + kWaitLimit;
    while (server_.requestCount() < 2 && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
    ASSERT_EQ(server_.requestCount(), 2u);

    const auto before = std::chrono::steady_clock::now();
    server_.stop();
    waiting.join();
    // Stopping may wait out neither the idle connection nor the held request.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
    EXPECT_FALSE(*heldResult);   // dropped, never answered
    EXPECT_FALSE(server_.isRunning());

    // The standing reply for /ok outlives the stop: it is not set again before the request below.
    ASSERT_TRUE(server_.start());
    httplib::Client again("127.0.0.1", server_.port());
    auto res = again.Get("/ok");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
}

// A reply held on its way, and a request held before anything is made of it: each is answered
// only once let go (others go on meanwhile), and one held when the server stops gets no reply.
TEST_F(FixtureServerTest, AHeldReplyOrRequestIsAnsweredOnlyOnceLetGoAndStopDropsIt) {
    // Atomic because the test's thread reads it while a reply may be made on another.
    std::atomic<int> made{0};
    auto make = [&made]() -> std::optional<FixtureReply> {
        ++made;
        return FixtureReply::json("made " + std::to_string(made.load()));
    };
    struct Case {
        const char* name;
        FixtureReply held;
        std::string answer;
    };
    const Case cases[] = {
        {"a reply held on its way", FixtureReply::heldUntilReleased(FixtureReply::json("late")), "200 late"},
        {"a request held before its reply is made", FixtureReply::madeWhenReleased(make), "200 made 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // In the first round the server already runs from SetUp, so start() must succeed on a
        // running server too; in the second it starts again after stop().
        ASSERT_TRUE(server_.start());
        // One reply for the request that is let go, one for the request that stop() drops.
        server_.replyOnce("/api/a.php", c.held);
        server_.replyOnce("/api/a.php", c.held);

        std::string answered = "not yet";
        std::thread first([&] { answered = postMod("/api/a.php", "x"); });
        EXPECT_TRUE(heldFor(1));
        // Nothing is set for this path, so the 404 proves that another request is answered while
        // the first is held.
        EXPECT_EQ(postMod("/api/other.php", "y").substr(0, 3), "404");
        EXPECT_EQ(made, 0) << "made before it was let go";
        server_.releaseHeld();
        first.join();
        EXPECT_EQ(answered, c.answer);
        // 0 for the reply made beforehand, 1 for the one made on release; stop() must not raise
        // it.
        const int madeWhenLetGo = made;

        std::string stopped = "not yet";
        std::thread second([&] { stopped = postMod("/api/a.php", "x"); });
        EXPECT_TRUE(heldFor(1));
        server_.stop();
        second.join();
        EXPECT_EQ(stopped, "no reply");
        EXPECT_EQ(made, madeWhenLetGo) << "made once the server stopped";
        // Each case has to begin at zero, since "made 1" contains the count.
        made = 0;
    }
}

TEST(FixtureForms, DecodesFieldsAsBrowsersEncodeThem) {
    struct Case {
        std::string_view encoded;
        FixtureFields fields;
    };
    // Empty pieces between "&" are skipped, only the first "=" splits a field, and "+" is a space.
    // An escape that is not two hex digits stays as written, so "%zz%4" comes out unchanged.
    const Case cases[] = {
        {"a=1&b=2", {{"a", "1"}, {"b", "2"}}},
        {"a=&b", {{"a", ""}, {"b", ""}}},
        {"&&a=1&", {{"a", "1"}}},
        {"k=a+b%20c", {{"k", "a b c"}}},
        {"%E5%90%8D=%E7%89%B9", {{"名", "特"}}},
        {"bad=%zz%4", {{"bad", "%zz%4"}}},
        {"eq=a=b", {{"eq", "a=b"}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.encoded));
        EXPECT_EQ(platform::testing::decodeFormFields(c.encoded), c.fields);
    }
}

}  // namespace
