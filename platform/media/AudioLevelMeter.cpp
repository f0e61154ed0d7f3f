/*
 * Reduces one window of 16-bit samples to a peak and a root-mean-square level, replacing the
 * previous window's values.
 */
#include "platform/media/AudioLevelMeter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform::media {

double AudioLevelMeter::toDecibels(double linear) {
    if (linear <= 0.0) return kSilenceDb;
    return std::clamp(20.0 * std::log10(linear), kSilenceDb, 0.0);
}

void AudioLevelMeter::feed(std::span<const std::int16_t> samples) {
    if (samples.empty()) return;
    int peak = 0;
    double sumSquares = 0;
    for (std::int16_t s : samples) {
        // Widened to int first, as the magnitude of -32768 does not fit in 16 bits.
        int magnitude = std::abs(int(s));
        peak = std::max(peak, magnitude);
        sumSquares += double(s) * double(s);
    }
    // A peak of 16384 gives 0.5, about -6 dB.
    level_ = std::min(1.0, peak / 32768.0);
    peakDb_ = toDecibels(level_);
    averageDb_ = toDecibels(std::sqrt(sumSquares / double(samples.size())) / 32768.0);
}

void AudioLevelMeter::reset() {
    peakDb_ = kSilenceDb;
    averageDb_ = kSilenceDb;
    level_ = 0.0;
}

}  // namespace platform::media
