// A form POST round trip to the loopback fixture server: through HttpClient (transfer thread,
// completion on the main run loop, JSON decoding) and, side by side in the same run, the same
// request on a bare libcurl easy handle. Both reuse their connection, as the client does in use.
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/testing/FixtureServer.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

using namespace platform;
using namespace platform::net;
using platform::testing::FixtureReply;
using platform::testing::FixtureServer;

namespace {

// Sent by both benchmarks, so they carry the same body. The remark needs real form encoding: left
// as it is, its ampersand would end the field and start another.
const Form kForm = {{"mod", "getuserprofile"}, {"userId", "100001"}, {"targetUserId", "100002"},
                    {"remark", "特萨罗 & co"},  {"clientType", "1"},   {"clientVersion", "1.0.0"}};

constexpr const char* kReply =
    R"({"standardCode":"0","standardMsg":"","resultBody":{"resultCode":"0","userNickName":"特萨罗","userVIPState":"1"}})";

// Both benchmarks share this one server. The second static's initializer runs once, on the first
// call, and registers the reply only when the start succeeded.
FixtureServer& server() {
    static FixtureServer s;
    static const bool started = [] {
        if (!s.start()) return false;
        s.setReply("/api/member.php", FixtureReply::json(kReply));
        return true;
    }();
    (void)started;
    return s;
}

void BM_HttpClientFormPost(benchmark::State& state) {
    FixtureServer& srv = server();
    // The order matters: the loop uses the clock, the scope the loop, and the client is made
    // inside the scope. Destruction runs the other way, so the client goes first.
    SystemClock clock;
    RunLoop loop(clock);
    MainLoopScope scope(loop);
    auto client = HttpClient::create(srv.url("/api/"));
    for (auto _ : state) {
        // Either callback sets done and so ends the wait, but ok needs a reply with a resultBody.
        // An error, a reply without that key and a wait of five seconds thus all end as a failed
        // request.
        bool done = false;
        bool ok = false;
        client->postForm(
            "member.php", kForm,
            [&](const HttpResponse&, const nlohmann::json& j) {
                ok = j.contains("resultBody");
                done = true;
            },
            [&](const Error&) { done = true; });
        loop.runUntil([&] { return done; }, std::chrono::seconds(5));
        if (!ok) {
            state.SkipWithError("request failed");
            break;
        }
    }
}

// libcurl may deliver one reply in several pieces, so each is appended. The return value must
// equal the bytes handed in; any other count makes libcurl abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

void BM_BareCurlFormPost(benchmark::State& state) {
    FixtureServer& srv = server();
    const std::string url = srv.url("/api/member.php");
    const std::string body = encodeForm(kForm);
    std::string reply;
    CURL* easy = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded; charset=utf-8");
    // A header name with nothing after the colon tells libcurl not to send that header, so no
    // request waits for a 100 Continue.
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    // libcurl keeps this pointer and doesn't copy the text, so body must stay alive and unchanged
    // until the last request.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &reply);
    for (auto _ : state) {
        // The write callback appends, so without this the replies of all iterations would add up
        // in one string.
        reply.clear();
        long status = 0;
        // curl_easy_perform also returns CURLE_OK for an HTTP error such as 404, hence the
        // separate look at the status.
        if (curl_easy_perform(easy) != CURLE_OK || curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK ||
            status != 200) {
            state.SkipWithError("request failed");
            break;
        }
        benchmark::DoNotOptimize(reply.data());
    }
    // The handle refers to this list during each request, so it can be freed only after the loop.
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
}

// The work happens on other threads (server, transfer thread): measure wall time.
BENCHMARK(BM_BareCurlFormPost)->UseRealTime();
BENCHMARK(BM_HttpClientFormPost)->UseRealTime();

}  // namespace
