// Reducing a 200 KB reply to its body (JSON decode plus the envelope) against decoding the
// same bytes with nlohmann alone.
#include "core/TSRUserProfileHttpRequest.h"

#include "platform/foundation/RunLoop.h"
#include "platform/testing/ApiSupport.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace {

// A feed-like reply of about 200 KB.
std::string makeReply() {
    nlohmann::json list = nlohmann::json::array();
    // The size is that of the UTF-8 text, checked before each entry is added, so the list ends
    // with the entry that reaches 204,800 bytes and the envelope comes on top. Dumping the whole
    // list every round is slow, but reply() does it only once.
    for (int i = 0; list.dump().size() < 200 * 1024; ++i) {
        list.push_back({{"doid", std::to_string(90000 + i)},
                        {"uid", std::to_string(100000 + i % 97)},
                        {"username", "用户" + std::to_string(i)},
                        {"userAvatar", "https://img.tessaro.example/avatar/" + std::to_string(i) + ".jpg"},
                        {"dateline", std::to_string(1700000000 + i * 37)},
                        {"message", "今天的果园收成不错，来看看吧 #" + std::to_string(i)},
                        {"vipState", std::to_string(i % 6)},
                        {"likeUserList", nlohmann::json::array({{{"uid", "1"}, {"username", "a"}}})}});
    }
    return platform::testing::apiEnvelope({{"resultCode", "0"}, {"list", list}});
}

// Built on the first call and then kept, so both benchmarks decode identical bytes. Each calls it
// before its loop, which leaves the building untimed.
const std::string& reply() {
    static const std::string r = makeReply();
    return r;
}

void BM_NlohmannParse(benchmark::State& state) {
    const std::string& bytes = reply();
    for (auto _ : state) {
        // With exceptions turned off, malformed input would give a discarded value rather than
        // throw.
        auto j = nlohmann::json::parse(bytes, nullptr, false);
        benchmark::DoNotOptimize(j);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

void BM_ReplyEnvelope(benchmark::State& state) {
    // Static because the library may call this function several times while it settles the
    // iteration count. The loop uses the clock and the scope uses the loop, so this order matters.
    static platform::SystemClock clock;
    static platform::RunLoop loop(clock);
    static platform::MainLoopScope scope(loop);
    const std::string& bytes = reply();
    auto request = std::make_shared<TSRUserProfileHttpRequest>();
    for (auto _ : state) {
        // The same decode as in BM_NlohmannParse, so the gap between the two results is the cost
        // of parseResponseBody().
        auto j = nlohmann::json::parse(bytes, nullptr, false);
        const nlohmann::json* body = request->parseResponseBody(j);
        if (!body) state.SkipWithError("no body");
        benchmark::DoNotOptimize(body);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

}  // namespace

BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReplyEnvelope)->Unit(benchmark::kMicrosecond);
