#pragma once

#include <gtest/gtest.h>

#include <random>
#include <source_location>
#include <string>

namespace platform::testing {

// The random generator of a model-based test: seeded afresh on each run, the seed named in
// every failure reported while it lives (at the line that made it), so that a failing run can
// be replayed with that seed. Lives on the test's stack, like SCOPED_TRACE.
class SeededRandom {
public:
    using result_type = std::mt19937::result_type;

    explicit SeededRandom(unsigned seed = std::random_device{}(),
                          std::source_location where = std::source_location::current())
        : trace_(where.file_name(), static_cast<int>(where.line()), "seed " + std::to_string(seed)), engine_(seed) {}
    SeededRandom(const SeededRandom&) = delete;
    SeededRandom& operator=(const SeededRandom&) = delete;

    result_type operator()() { return engine_(); }
    static constexpr result_type min() { return std::mt19937::min(); }
    static constexpr result_type max() { return std::mt19937::max(); }

private:
    ::testing::ScopedTrace trace_;
    std::mt19937 engine_;
};

}  // namespace platform::testing
