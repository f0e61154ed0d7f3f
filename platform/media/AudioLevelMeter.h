#pragma once

#include <cstdint>
#include <span>

namespace platform::media {

// The level meter of a recorder: peak and average power of the samples fed since the last
// reading, in decibels (-160 for silence, 0 for full scale) and as a linear level 0-1.
// A reading with no new samples keeps the previous values. Not thread-safe: its owner feeds
// and reads it on one thread.
class AudioLevelMeter {
public:
    static constexpr double kSilenceDb = -160.0;

    // One metering window: the samples that arrived since the previous window.
    void feed(std::span<const std::int16_t> samples);
    void reset();

    double peakPower() const { return peakDb_; }
    double averagePower() const { return averageDb_; }
    // Linear peak amplitude, 0 (silent) to 1 (full scale): 10^(peakPower / 20).
    double level() const { return level_; }

    static double toDecibels(double linear);

private:
    double peakDb_ = kSilenceDb;
    double averageDb_ = kSilenceDb;
    double level_ = 0.0;
};

}  // namespace platform::media
