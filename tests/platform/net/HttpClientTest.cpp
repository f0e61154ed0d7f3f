/*
 * Checks the HTTP client against a fixture server on real connections, with time-outs driven by
 * the test's own clock. A test sets replies, starts a request whose handlers write into a shared
 * Probe, runs the loop until the Probe is done, and then compares both the outcome and what the
 * server recorded. Throughout, a request ends in one call of one handler, on a later turn of the
 * loop. The cases cover encoding, faulty replies, cancelling, time-outs, downloads and requests
 * that outlive their client or loop.
 */
#include "platform/net/HttpClient.h"
#include "platform/testing/ApiServerTest.h"
#include "platform/testing/FixtureServer.h"
#include "platform/testing/MainLoopTest.h"

#include <gmock/gmock.h>

#include <fstream>
#include <sstream>
#include <thread>

using namespace platform;
using namespace platform::net;
using platform::testing::FixtureFilePart;
using platform::testing::FixtureReply;
using platform::testing::FixtureServer;
using namespace std::chrono_literals;

namespace {

// What a request's handlers reported.
struct Probe {
    // Counts and not flags, so that a handler called twice is noticed.
    int okCalls = 0;
    int failCalls = 0;
    std::optional<Error> error;
    HttpResponse response;
    nlohmann::json json;
    std::filesystem::path file;
    // Set by jsonInto and failInto only; after a raw post or a download that succeeded it is still
    // the empty id.
    std::thread::id thread;

    // True from the first call of either handler. To show that no second call follows, a test has
    // to run the loop further.
    bool done() const { return okCalls + failCalls > 0; }
};

// The handler shares ownership of the Probe, so a call that comes after the test dropped its own
// pointer still writes to a live object.
HttpClient::JsonSuccess jsonInto(std::shared_ptr<Probe> p) {
    return [p](const HttpResponse& r, const nlohmann::json& j) {
        ++p->okCalls;
        p->response = r;
        p->json = j;
        p->thread = std::this_thread::get_id();
    };
}

HttpClient::RawSuccess rawInto(std::shared_ptr<Probe> p) {
    return [p](const HttpResponse& r) {
        ++p->okCalls;
        p->response = r;
    };
}

std::function<void(const std::filesystem::path&)> fileInto(std::shared_ptr<Probe> p) {
    return [p](const std::filesystem::path& f) {
        ++p->okCalls;
        p->file = f;
    };
}

HttpClient::Failure failInto(std::shared_ptr<Probe> p) {
    return [p](const Error& e) {
        ++p->failCalls;
        p->error = e;
        p->thread = std::this_thread::get_id();
    };
}

// A missing file reads as an empty string, just like an empty one; whether a file exists is
// checked with folderListing.
std::string readFile(const std::filesystem::path& f) {
    std::ifstream in(f, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream is closed on return, so the bytes are in the file before the next step reads it.
void writeFile(const std::filesystem::path& f, const std::string& bytes) {
    std::ofstream out(f, std::ios::binary);
    out << bytes;
}

// Sorted, because a directory is iterated in no fixed order and the lists are compared whole.
std::vector<std::string> folderListing(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Bytes that trip up text handling: NULs, high bytes, CR LF and a fake boundary line.
std::string binaryBytes(std::size_t n) {
    // The step of 7 shares no factor with 256, so each run of 256 bytes holds every value once: 3,
    // 10, 17 and so on. The fake boundary adds 14 bytes in the middle, so the result is n + 14
    // long.
    std::string s;
    s.reserve(n);
    for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>((i * 7 + 3) % 256));
    s.insert(n / 2, "\r\n--boundary\r\n");
    return s;
}

class HttpClientTest : public platform::testing::ApiServerTest<platform::testing::MainLoopTest> {
protected:
    // Paths in the tests are relative to /api/: post("member.php", ...) arrives as
    // /api/member.php.
    void SetUp() override { client_ = HttpClient::create(server_.url("/api/")); }

    using ApiServerTest::waitFor;
    // This overload would hide the fixture's waitFor that takes a condition, which the using line
    // above brings back.
    bool waitFor(const std::shared_ptr<Probe>& p) {
        return waitFor([&] { return p->done(); });
    }

    // Returns before any reply is handled. The caller waits on the Probe, and reads its counts
    // only then.
    std::shared_ptr<Probe> post(const std::string& path, const Form& form) {
        auto p = std::make_shared<Probe>();
        client_->postForm(path, form, jsonInto(p), failInto(p));
        return p;
    }

    std::shared_ptr<HttpClient> client_;
};

TEST(FormEncoding, EscapesAllButUnreservedCharactersAsUtf8) {
    struct Case {
        std::string_view in;
        std::string_view out;
    };
    // Escapes are made byte by byte from the UTF-8 text, so 特 gives three and 😀 four. A space
    // becomes %20 and not "+", and a "+" is escaped, since a form decoder would read it as a
    // space.
    const Case cases[] = {
        {"abcXYZ019-._~", "abcXYZ019-._~"},
        {"a b", "a%20b"},
        {"a+b", "a%2Bb"},
        {"&=?/#%", "%26%3D%3F%2F%23%25"},
        {"特萨罗", "%E7%89%B9%E8%90%A8%E7%BD%97"},
        {"😀", "%F0%9F%98%80"},
        {"\n", "%0A"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.in));
        EXPECT_EQ(urlEncode(c.in), c.out);
        EXPECT_EQ(platform::testing::percentDecode(c.out), c.in);
    }
    // Names are escaped like values, and an empty value keeps its "=".
    EXPECT_EQ(encodeForm({{"mod", "login"}, {"名", "a&b"}, {"empty", ""}}), "mod=login&%E5%90%8D=a%26b&empty=");
}

TEST(HttpClientUrls, JoinsPathsToTheBaseAsAFolder) {
    struct Case {
        std::string_view base;
        std::string_view path;
        std::string_view url;
    };
    // The base counts as a folder whether or not it ends in "/", and a path that begins with "/"
    // does not double it. A path that is a full URL replaces the base, which may then be empty.
    const Case cases[] = {
        {"http://h.example/api/", "member.php", "http://h.example/api/member.php"},
        {"http://h.example/api", "member.php", "http://h.example/api/member.php"},
        {"http://h.example", "create.php", "http://h.example/create.php"},
        {"http://h.example:8080/api/", "friend.php", "http://h.example:8080/api/friend.php"},
        {"http://sms.example", "/webservice/sms.php?method=Submit", "http://sms.example/webservice/sms.php?method=Submit"},
        {"http://h.example/api/", "http://other.example/a.jpg", "http://other.example/a.jpg"},
        {"", "http://other.example/a.jpg", "http://other.example/a.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + std::string(c.path));
        EXPECT_EQ(HttpClient::create(std::string(c.base))->urlFor(std::string(c.path)), c.url);
    }
}

TEST_F(HttpClientTest, FormPostArrivesWithItsFieldsInOrderAsUtf8) {
    // The values hold characters that mean something in a form, such as "&", "=", "+" and "%"; one
    // escaped wrongly would split a field or change its text.
    const Form form = {{"mod", "login"},       {"userName", "张三 李四"}, {"note", "a&b=c+d %/?#~"},
                       {"empty", ""},          {"emoji", "😀"},           {"clientType", "1"}};
    server_.setReply("/api/member.php", "login", FixtureReply::json(R"({"standardCode":"0","resultBody":{"n":1}})"));

    auto p = post("member.php", form);
    ASSERT_TRUE(waitFor(p));

    ASSERT_EQ(p->okCalls, 1) << (p->error ? p->error->message : "");
    EXPECT_EQ(p->json["resultBody"]["n"], 1);
    EXPECT_EQ(p->response.status, 200);
    EXPECT_EQ(p->response.contentType, "application/json");
    auto got = server_.lastRequest();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->method, "POST");
    EXPECT_EQ(got->path, "/api/member.php");
    EXPECT_EQ(got->contentType, "application/x-www-form-urlencoded; charset=utf-8");
    // The decoded fields show that the server understands the body; the next check compares the
    // bytes themselves.
    EXPECT_EQ(got->fields, form);
    EXPECT_EQ(got->body, encodeForm(form));
}

TEST_F(HttpClientTest, EveryAcceptedContentTypeYieldsTheDecodedJson) {
    // Case and parameters such as the charset must not matter when the type is compared.
    const std::string types[] = {"application/json", "text/json",        "text/javascript",
                                 "text/plain",       "text/html",        "application/json; charset=utf-8",
                                 "Text/HTML; charset=UTF-8"};
    for (const auto& type : types) {
        SCOPED_TRACE(type);
        server_.replyOnce("/api/member.php", FixtureReply::text(R"([{"a":"特"}])", type));
        auto p = post("member.php", {{"mod", "x"}});
        ASSERT_TRUE(waitFor(p));
        ASSERT_EQ(p->okCalls, 1) << (p->error ? p->error->message : "");
        // The reply's outermost value is an array here; arrays are accepted as well as objects.
        EXPECT_EQ(p->json[0]["a"], "特");
    }
}

TEST_F(HttpClientTest, EachFaultyReplyReachesTheFailureHandlerOnce) {
    struct Case {
        std::string_view name;
        FixtureReply reply;
        ErrorCode code;
        int status;
    };
    // The status is judged before the body: a 404 with sound JSON is still HttpStatus. Only that
    // error carries the status; the others report 0. "0" is valid JSON but neither object nor
    // array, so it is a BadReply. A reply that breaks off part way is a BadReply too, while a
    // connection dropped without one is NoReply.
    const Case cases[] = {
        {"http 500", FixtureReply::withStatus(500, "<h1>error</h1>"), ErrorCode::HttpStatus, 500},
        {"http 404 with json", FixtureReply::json(R"({"standardCode":"0"})", 404), ErrorCode::HttpStatus, 404},
        {"not json", FixtureReply::text("<html>maintenance</html>", "text/html"), ErrorCode::BadReply, 0},
        {"json scalar", FixtureReply::json("0"), ErrorCode::BadReply, 0},
        {"wrong content type", FixtureReply::text(R"({"a":1})", "image/png"), ErrorCode::BadReply, 0},
        {"no content type", FixtureReply::text(R"({"a":1})", ""), ErrorCode::BadReply, 0},
        {"empty", FixtureReply::json(""), ErrorCode::BadReply, 0},
        {"truncated json", FixtureReply::json(R"({"standardCode":"0","resu)"), ErrorCode::BadReply, 0},
        {"cut short", FixtureReply::cutShort(R"({"standardCode":)", 200), ErrorCode::BadReply, 0},
        {"dropped connection", FixtureReply::dropConnection(), ErrorCode::NoReply, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        server_.replyOnce("/api/fault.php", c.reply);
        auto p = post("fault.php", {{"mod", "x"}});
        ASSERT_TRUE(waitFor(p));
        // The wait ends at the first handler call; running the loop on brings out a second one, if
        // there were any.
        loop_.runUntilIdle();
        EXPECT_EQ(p->okCalls, 0);
        ASSERT_EQ(p->failCalls, 1);
        EXPECT_EQ(p->error->code, c.code) << p->error->message;
        EXPECT_EQ(p->error->status, c.status);
    }
    EXPECT_EQ(client_->pendingCount(), 0u);
}

TEST_F(HttpClientTest, RefusedConnectionIsUnreachable) {
    // Starting and stopping a server yields a port on which nothing listens any more, so the
    // connection is refused.
    FixtureServer gone;
    ASSERT_TRUE(gone.start());
    const std::string base = gone.url("/api/");
    gone.stop();

    auto client = HttpClient::create(base);
    auto p = std::make_shared<Probe>();
    client->postForm("member.php", {{"mod", "x"}}, jsonInto(p), failInto(p));
    ASSERT_TRUE(waitFor(p));
    ASSERT_EQ(p->failCalls, 1);
    EXPECT_EQ(p->error->code, ErrorCode::Unreachable);
}

TEST_F(HttpClientTest, TimesOutOnTheLoopClockWhenTheServerNeverAnswers) {
    server_.setReply("/api/slow.php", FixtureReply::neverAnswer());
    auto p = post("slow.php", {{"mod", "x"}});
    // The request has to be at the server before the clock moves, so that what runs out is the
    // wait for a reply.
    ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 1; }));

    // The limit without any setting is 60 s: at 59.9 the request is still pending, and the last
    // 0.1 ends it. advance() runs the failure handler itself, so no wait follows.
    advance(59.9);
    EXPECT_FALSE(p->done());
    EXPECT_EQ(client_->pendingCount(), 1u);
    advance(0.1);
    ASSERT_EQ(p->failCalls, 1);
    EXPECT_EQ(p->error->code, ErrorCode::TimedOut);
    EXPECT_EQ(client_->pendingCount(), 0u);

    // The held connection ending later changes nothing.
    server_.releaseHeld();
    ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 0; }));
    loop_.runUntilIdle();
    EXPECT_EQ(p->failCalls, 1);
    EXPECT_EQ(p->okCalls, 0);
}

// What the scenario runner waits for before it moves the clock: a request on its way keeps the
// network busy while the server holds another whose client has given it up; once each request
// in flight is held, the rest is left to the client's time-outs.
TEST_F(HttpClientTest, TheNetworkIsIdleOnlyWhenEachRequestInFlightIsHeld) {
    using platform::testing::HeldRequests;
    using platform::testing::networkIsIdle;
    server_.setReply("/api/slow.php", FixtureReply::neverAnswer());
    auto given = post("slow.php", {{"mod", "work"}});
    ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 1 && networkIsIdle(server_, HeldRequests::LeaveToTimeOut); }));
    // With Wait, a held request still counts as busy; with LeaveToTimeOut it does not.
    EXPECT_FALSE(networkIsIdle(server_, HeldRequests::Wait));
    // The time-out ends the request for the client only. The server goes on holding its side, so
    // one request is held while none is in flight.
    advance(60);
    ASSERT_EQ(given->failCalls, 1);
    EXPECT_EQ(server_.heldCount(), 1u);

    // Not yet answered, whether or not it has reached the server: the loop has not run.
    auto check = post("check.php", {{"mod", "check"}});
    // One request is in flight and one is held, but they are not the same one. Comparing the two
    // counts alone would call this network idle.
    EXPECT_FALSE(networkIsIdle(server_, HeldRequests::LeaveToTimeOut));
    ASSERT_TRUE(waitFor(check));
    EXPECT_TRUE(networkIsIdle(server_, HeldRequests::LeaveToTimeOut));

    server_.setReply("/api/check.php", FixtureReply::heldUntilReleased(FixtureReply::json(R"({"ok":1})")));
    auto held = post("check.php", {{"mod", "check"}});
    // The request given up earlier and the new one.
    ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 2; }));
    EXPECT_TRUE(networkIsIdle(server_, HeldRequests::LeaveToTimeOut));
    // Lets go of both; the first has no client waiting for it any more, so only the second brings
    // a handler call.
    server_.releaseHeld();
    ASSERT_TRUE(waitFor(held));
    EXPECT_EQ(held->okCalls, 1);
}

TEST_F(HttpClientTest, ATimeOutSetOnTheClientApplies) {
    server_.setReply("/api/slow.php", FixtureReply::neverAnswer());
    // Set before the post; the request below has its limit at 5 s, not at 60.
    client_->setTimeout(seconds(5));
    auto p = post("slow.php", {});
    advance(4.9);
    EXPECT_FALSE(p->done());
    advance(0.1);
    ASSERT_EQ(p->failCalls, 1);
    EXPECT_EQ(p->error->code, ErrorCode::TimedOut);

    client_->setTimeout(Duration::zero());   // none
    auto q = post("slow.php", {});
    // Thirty days on the loop's clock, which cost no real waiting.
    advance(30 * 24 * 3600.0);
    EXPECT_FALSE(q->done());
    // Without a limit and with a server that stays silent, only cancelling ends this request. Its
    // handler runs on the turn that follows.
    client_->cancelAll();
    runUntilIdle();
    ASSERT_EQ(q->failCalls, 1);
    EXPECT_EQ(q->error->code, ErrorCode::Cancelled);
}

TEST_F(HttpClientTest, MultipartSendsTextPartsThenFilePartsAsGiven) {
    const Form form = {{"mod", "handle"}, {"userId", "100001"}, {"名字", "特萨罗 & co"}, {"empty", ""}};
    // The first file is 70,014 bytes with a line that looks like a boundary inside, the second
    // holds NULs, so its length of 10 is given. A part cut at either would not compare equal.
    const std::vector<FilePart> files = {
        {"wishFile", "wishFile.amr", "audio/amr", binaryBytes(70'000)},
        {"imageContent1", "imageContent1.jpg", "image/jpeg", std::string("\xFF\xD8\xFF\xE0\0\0JFIF", 10)},
    };
    server_.setReply("/api/fruit.php", "handle", FixtureReply::json(R"({"standardCode":"0"})"));

    auto p = std::make_shared<Probe>();
    client_->postMultipart("fruit.php", form, files, jsonInto(p), failInto(p));
    ASSERT_TRUE(waitFor(p));
    ASSERT_EQ(p->okCalls, 1) << (p->error ? p->error->message : "");

    auto got = server_.lastRequest();
    ASSERT_TRUE(got);
    // The boundary itself is the client's choice, so only the start of the header is fixed.
    EXPECT_THAT(got->contentType, ::testing::StartsWith("multipart/form-data; boundary="));
    EXPECT_EQ(got->fields, form);
    ASSERT_EQ(got->files.size(), 2u);
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].name);
        EXPECT_EQ(got->files[i],
                  (FixtureFilePart{files[i].name, files[i].fileName, files[i].mimeType, files[i].data}));
    }
}

TEST_F(HttpClientTest, MultipartWithoutFilesSendsTheFieldsOnly) {
    const Form form = {{"mod", "storeupload"}, {"contacts", R"([{"contactName":"李"}])"}};
    server_.setReply("/api/member.php", FixtureReply::json("{}"));
    auto p = std::make_shared<Probe>();
    // An empty list of files still has to make a body from which the server reads the fields.
    client_->postMultipart("member.php", form, {}, jsonInto(p), failInto(p));
    ASSERT_TRUE(waitFor(p));
    EXPECT_EQ(p->okCalls, 1);
    auto got = server_.lastRequest();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->fields, form);
    EXPECT_TRUE(got->files.empty());
}

TEST_F(HttpClientTest, RawPostHandsBackTheReplyWhateverItsType) {
    const std::string xml = "<?xml version=\"1.0\"?><root><code>2</code><msg>提交成功</msg></root>";
    server_.replyOnce("/webservice/sms.php", FixtureReply::text(xml, "text/xml; charset=utf-8"));
    // Has no base, so each post names the full URL.
    auto client = HttpClient::create();
    auto p = std::make_shared<Probe>();
    client->postFormRaw(server_.url("/webservice/sms.php?method=Submit"), {{"account", "a"}, {"content", "您好"}},
                        rawInto(p), failInto(p));
    ASSERT_TRUE(waitFor(p));
    ASSERT_EQ(p->okCalls, 1);
    EXPECT_EQ(p->response.body, xml);
    // contentType is the bare type, while the header keeps its charset.
    EXPECT_EQ(p->response.contentType, "text/xml");
    EXPECT_EQ(p->response.headers["content-type"], "text/xml; charset=utf-8");
    auto got = server_.lastRequest();
    ASSERT_TRUE(got);
    // field() finds a name in the query as well as in the body: `method` came with the URL,
    // `content` with the form.
    EXPECT_EQ(got->field("method"), "Submit");
    EXPECT_EQ(got->field("content"), "您好");

    struct Case {
        std::string_view name;
        FixtureReply reply;
        bool ok;
    };
    // An empty 200 is a success here, whereas a JSON post reports it as BadReply. A bad status or
    // a dropped connection fails in both.
    const Case cases[] = {
        {"empty 200", FixtureReply::text("", ""), true},
        {"503", FixtureReply::withStatus(503, "busy"), false},
        {"dropped", FixtureReply::dropConnection(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        server_.replyOnce("/webservice/sms.php", c.reply);
        auto q = std::make_shared<Probe>();
        client->postFormRaw(server_.url("/webservice/sms.php"), {}, rawInto(q), failInto(q));
        ASSERT_TRUE(waitFor(q));
        EXPECT_EQ(q->okCalls, c.ok ? 1 : 0);
        EXPECT_EQ(q->failCalls, c.ok ? 0 : 1);
    }
}

TEST_F(HttpClientTest, ClientWithoutBaseUrlPostsToTheFullUrl) {
    server_.setReply("/create.php", FixtureReply::text(R"({"tinyurl":"http://t.example/x"})", "text/html"));
    auto client = HttpClient::create();
    auto p = std::make_shared<Probe>();
    // The value is a URL with its own "?", "&" and "="; unescaped, it would arrive as several
    // fields.
    client->postForm(server_.url("/create.php"), {{"url", "http://h.example/home.php?mod=space&uid=7"}},
                     jsonInto(p), failInto(p));
    ASSERT_TRUE(waitFor(p));
    ASSERT_EQ(p->okCalls, 1);
    EXPECT_EQ(p->json["tinyurl"], "http://t.example/x");
    EXPECT_EQ(server_.lastRequest()->field("url"), "http://h.example/home.php?mod=space&uid=7");
}

TEST_F(HttpClientTest, DownloadReplacesTheFileAndLeavesNoTemporaryFile) {
    const auto dir = home() / "Documents";
    std::filesystem::create_directories(dir);
    const auto dest = dir / "avatar.jpg";
    // An earlier file at the target must be replaced whole, with nothing of it mixed into the new
    // bytes.
    writeFile(dest, "an older, longer avatar file that must not survive in part");
    const std::string bytes = binaryBytes(300'000);
    server_.setReply("/images/a.jpg", FixtureReply::text(bytes, "image/jpeg"));

    auto p = std::make_shared<Probe>();
    client_->download(server_.url("/images/a.jpg"), dest, fileInto(p), failInto(p));
    ASSERT_TRUE(waitFor(p));
    ASSERT_EQ(p->okCalls, 1) << (p->error ? p->error->message : "");
    EXPECT_EQ(p->file, dest);
    EXPECT_EQ(readFile(dest), bytes);
    // Only the target is left in its folder, so the temporary file is gone as well.
    EXPECT_EQ(folderListing(dir), std::vector<std::string>{"avatar.jpg"});
    EXPECT_EQ(server_.lastRequest()->method, "GET");
}

TEST_F(HttpClientTest, FailedDownloadLeavesNeitherPartialFileNorChange) {
    struct Case {
        std::string_view name;
        FixtureReply reply;
        ErrorCode code;
    };
    const Case cases[] = {
        {"404", FixtureReply::withStatus(404, "<h1>not found</h1>"), ErrorCode::HttpStatus},
        {"cut short", FixtureReply::cutShort(binaryBytes(50'000), 100'000, "image/jpeg"), ErrorCode::BadReply},
        {"dropped", FixtureReply::dropConnection(), ErrorCode::NoReply},
    };
    const auto dir = home() / "Documents";
    std::filesystem::create_directories(dir);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        const auto kept = dir / "kept.jpg";
        const auto absent = dir / "absent.jpg";
        writeFile(kept, "old");
        // Each fault is tried on a file that exists and on one that does not: the first must keep
        // its bytes, the second must not appear. The one-shot reply is queued anew for each
        // download.
        for (const auto& dest : {kept, absent}) {
            server_.replyOnce("/images/b.jpg", c.reply);
            auto p = std::make_shared<Probe>();
            client_->download(server_.url("/images/b.jpg"), dest, fileInto(p), failInto(p));
            ASSERT_TRUE(waitFor(p));
            ASSERT_EQ(p->failCalls, 1);
            EXPECT_EQ(p->error->code, c.code);
        }
        EXPECT_EQ(readFile(kept), "old");
        EXPECT_EQ(folderListing(dir), std::vector<std::string>{"kept.jpg"});
    }
}

TEST_F(HttpClientTest, CancelledOrTimedOutDownloadRemovesItsTemporaryFile) {
    const auto dir = home() / "Caches";
    std::filesystem::create_directories(dir);
    server_.setReply("/images/slow.jpg", FixtureReply::neverAnswer());

    auto cancelled = std::make_shared<Probe>();
    RequestId id = client_->download(server_.url("/images/slow.jpg"), dir / "c.jpg", fileInto(cancelled),
                                     failInto(cancelled));
    auto timedOut = std::make_shared<Probe>();
    client_->download(server_.url("/images/slow.jpg"), dir / "t.jpg", fileInto(timedOut), failInto(timedOut));
    // Both requests must have reached the server, so that neither ends before it is cancelled or
    // times out.
    ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 2; }));
    // The temporary files lie in the target's own folder and exist before any byte of the reply
    // has come.
    EXPECT_EQ(folderListing(dir).size(), 2u);   // the two temporary files

    // Ends only the download with this id; the other stays pending and runs into its limit of 60 s
    // below.
    client_->cancel(id);
    runUntilIdle();
    ASSERT_EQ(cancelled->failCalls, 1);
    EXPECT_EQ(cancelled->error->code, ErrorCode::Cancelled);
    advance(60);
    ASSERT_EQ(timedOut->failCalls, 1);
    EXPECT_EQ(timedOut->error->code, ErrorCode::TimedOut);
    EXPECT_TRUE(folderListing(dir).empty());
}

TEST_F(HttpClientTest, DownloadIntoAMissingFolderFailsOnALaterTurn) {
    auto p = std::make_shared<Probe>();
    client_->download(server_.url("/images/a.jpg"), home() / "no" / "such" / "a.jpg", fileInto(p), failInto(p));
    EXPECT_FALSE(p->done());
    // The failure is clear before anything is sent, yet the request counts as pending until its
    // handler has run, so callers see the same order as with other failures.
    EXPECT_EQ(client_->pendingCount(), 1u);
    runUntilIdle();
    ASSERT_EQ(p->failCalls, 1);
    EXPECT_EQ(p->error->code, ErrorCode::IoError);
    // The server was not asked at all.
    EXPECT_EQ(server_.requestCount(), 0u);
}

TEST_F(HttpClientTest, CancelAnswersWithCancelledOnALaterTurnAndOnlyOnce) {
    server_.setReply("/api/slow.php", FixtureReply::neverAnswer());
    auto one = post("slow.php", {{"mod", "1"}});
    auto two = post("slow.php", {{"mod", "2"}});
    auto three = std::make_shared<Probe>();
    // Sent without post(), which does not return the id that cancel() needs.
    RequestId id3 = client_->postForm("slow.php", {{"mod", "3"}}, jsonInto(three), failInto(three));
    ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 3; }));

    EXPECT_EQ(HttpClient::requestsInFlight(), 3u);
    client_->cancel(id3);
    EXPECT_FALSE(three->done());   // never from inside cancel()
    // The counts drop at once, though the handler has yet to run. Both zero therefore does not
    // mean that all handlers were called.
    EXPECT_EQ(client_->pendingCount(), 2u);
    EXPECT_EQ(HttpClient::requestsInFlight(), 2u);
    // Takes the two still pending; the third, already cancelled, must not be told a second time.
    client_->cancelAll();
    EXPECT_EQ(client_->pendingCount(), 0u);
    EXPECT_EQ(HttpClient::requestsInFlight(), 0u);
    runUntilIdle();
    for (const auto& p : {one, two, three}) {
        ASSERT_EQ(p->failCalls, 1);
        EXPECT_EQ(p->error->code, ErrorCode::Cancelled);
    }

    // Neither the end of the held connections nor a late time-out reaches them again,
    // and cancelling a finished request does nothing.
    server_.releaseHeld();
    ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 0; }));
    // Well past the 60 s at which the requests would have timed out.
    advance(120);
    client_->cancel(id3);
    runUntilIdle();
    for (const auto& p : {one, two, three}) {
        EXPECT_EQ(p->failCalls, 1);
        EXPECT_EQ(p->okCalls, 0);
    }
}

TEST_F(HttpClientTest, HandlersRunOnTheMainLoopNeverInsideTheCall) {
    server_.setReply("/api/member.php", FixtureReply::json("{}"));
    auto p = post("member.php", {});
    // Even if the server has answered by now, nothing is reported until the loop runs.
    EXPECT_FALSE(p->done());
    EXPECT_EQ(client_->pendingCount(), 1u);
    ASSERT_TRUE(waitFor(p));
    // The test's own thread runs the loop, so the handler must have run on it too.
    EXPECT_EQ(p->thread, std::this_thread::get_id());
    EXPECT_EQ(client_->pendingCount(), 0u);
}

TEST_F(HttpClientTest, ADroppedClientStillCompletesAndThenReleasesTheCaptures) {
    server_.setReply("/api/member.php", FixtureReply::json(R"({"ok":true})"));
    // Handed to the success handler below. Once the test resets its own pointer, the capture alone
    // keeps the value alive, and `watch` tells when the handler is destroyed.
    auto owner = std::make_shared<int>(7);
    std::weak_ptr<int> watch = owner;
    auto p = std::make_shared<Probe>();
    {
        // The only pointer to this client goes away at the end of the block, while the request is
        // still on its way.
        auto client = HttpClient::create(server_.url("/api/"));
        client->postForm(
            "member.php", {},
            [p, owner](const HttpResponse&, const nlohmann::json& j) {
                ++p->okCalls;
                p->json = j;
            },
            failInto(p));
    }
    owner.reset();
    EXPECT_FALSE(watch.expired());   // the pending request keeps it
    EXPECT_EQ(HttpClient::requestsInFlight(), 1u);   // counted across clients, dropped ones too

    ASSERT_TRUE(waitFor(p));
    EXPECT_EQ(HttpClient::requestsInFlight(), 0u);
    EXPECT_EQ(p->okCalls, 1);
    EXPECT_EQ(p->json["ok"], true);
    // The handlers are let go once the request has ended; one kept longer would hold on to
    // whatever it captured.
    EXPECT_TRUE(watch.expired());
}

TEST_F(HttpClientTest, ConcurrentRequestsEachGetTheirOwnReplyOnce) {
    constexpr int kCount = 24;
    std::vector<std::shared_ptr<Probe>> probes;
    for (int i = 0; i < kCount; ++i) {
        // Each mod has its own number, so a reply handed to the wrong request shows as n != i.
        server_.setReply("/api/friend.php", "m" + std::to_string(i), FixtureReply::json(R"({"n":)" + std::to_string(i) + "}"));
    }
    for (int i = 0; i < kCount; ++i) probes.push_back(post("friend.php", {{"mod", "m" + std::to_string(i)}}));
    ASSERT_TRUE(waitFor([&] { return client_->pendingCount() == 0; }));
    // Runs what is still queued, so that a handler called twice is counted.
    runUntilIdle();
    for (int i = 0; i < kCount; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(probes[i]->okCalls, 1);
        EXPECT_EQ(probes[i]->failCalls, 0);
        EXPECT_EQ(probes[i]->json["n"], i);
    }
}

TEST_F(HttpClientTest, ARequestWhoseLoopWentAwayEndsQuietly) {
    server_.setReply("/api/member.php", FixtureReply::json("{}"));
    auto p = std::make_shared<Probe>();
    {
        // Makes `other` the main loop while the request is posted. At the end of the block the
        // scope goes first, then the loop, then its clock, so the request's loop is gone, perhaps
        // before the reply has come.
        VirtualClock otherClock;
        RunLoop other(otherClock);
        MainLoopScope scope(other);
        client_->postForm("member.php", {}, jsonInto(p), failInto(p));
    }
    // The transfer ends on its thread with nowhere to report; a later request on this loop
    // still works and the first one's handlers never run.
    EXPECT_EQ(client_->pendingCount(), 0u);
    // Waiting for this one runs the present loop for a while, which gives a stray call of the
    // first handlers the chance to show.
    auto q = post("member.php", {});
    ASSERT_TRUE(waitFor(q));
    EXPECT_EQ(q->okCalls, 1);
    EXPECT_FALSE(p->done());
}

}  // namespace

// A server that drops a connection once it has read a request may have acted on it. A client set
// to use fresh connections never sends that request again (on kept connections libcurl sends a
// request found dead once more, on a new one).
TEST_F(HttpClientTest, ARequestOnAFreshConnectionIsSentOnceWhenItsConnectionIsDropped) {
    // Set before the first request, so that none of this client's connections is used twice.
    client_->setFreshConnections(true);
    // A first request, which would leave a connection kept for the next one.
    server_.replyOnce("/api/warm.php", FixtureReply::json(R"({"standardCode":"0"})"));
    // Must have ended before the order is sent; only then could its connection be taken up again.
    auto warm = post("warm.php", {{"mod", "x"}});
    ASSERT_TRUE(waitFor(warm));
    ASSERT_EQ(warm->okCalls, 1);

    server_.replyOnce("/api/order.php", FixtureReply::dropConnection());
    // Bait: were the order sent a second time, it would get this reply and succeed, and the server
    // would count two requests. Sent once, it leaves the reply unused.
    server_.replyOnce("/api/order.php", FixtureReply::json(R"({"standardCode":"0"})"));
    // The dropped connection must come back as a failure for the caller to deal with, not be
    // hidden by a second try.
    auto order = post("order.php", {{"mod", "buy"}});
    ASSERT_TRUE(waitFor(order));
    loop_.runUntilIdle();
    EXPECT_EQ(server_.requestsTo("/api/order.php").size(), 1u);
    ASSERT_EQ(order->failCalls, 1);
    EXPECT_EQ(order->error->code, ErrorCode::NoReply);
}
