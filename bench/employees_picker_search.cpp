// The hire-friends picker's search over 5,000 candidates: one keystroke (a pinyin query, a
// Chinese query, a query that finds nothing) over a search begun beforehand, and the beginning
// of a search (each candidate's note looked up and its name spelt in pinyin once). Notes come
// from a map here, as the friend store would give them.

#include "orchard/employees/HireCandidateSearch.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <unordered_map>

namespace {

constexpr int kCandidates = 5000;

TSREmployeeList candidates() {
    static const std::array<const char*, 8> kNames = {"花园", "晴天", "果园老王", "桃花岛主", "阿香", "Lucy", "大树", "小溪"};
    TSREmployeeList list;
    for (int i = 0; i < kCandidates; ++i) {
        auto c = std::make_shared<TSREmployeeElement>();
        c->userId = std::to_string(300000 + i);
        c->userNickName = std::string(kNames[static_cast<std::size_t>(i) % kNames.size()]) + std::to_string(i);
        list.push_back(c);
    }
    return list;
}

std::string noteOf(const std::string& userId) {
    static const std::unordered_map<std::string, std::string> notes = {{"300007", "老同学"}, {"300042", "表姐"}};
    auto it = notes.find(userId);
    return it == notes.end() ? std::string() : it->second;
}

void BM_PickerSearchKeystroke(benchmark::State& state) {
    static const std::array<const char*, 3> kQueries = {"hua", "晴", "zzz"};
    const auto list = candidates();
    HireCandidateSearch search(list, noteOf);
    const std::string query = kQueries[static_cast<std::size_t>(state.range(0))];
    std::size_t found = 0;
    for (auto _ : state) {
        found = search.search(query).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
}

void BM_PickerSearchBegin(benchmark::State& state) {
    const auto list = candidates();
    for (auto _ : state) {
        HireCandidateSearch search(list, noteOf);
        benchmark::DoNotOptimize(&search);
    }
}

BENCHMARK(BM_PickerSearchKeystroke)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PickerSearchBegin)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
