/*
 * Makes up the microphone's samples on demand: startCapture() loads and converts the input and
 * notes the time, and takeCaptured() works out from the clock how many samples are due and returns
 * those not yet delivered. Once stopCapture() has run nothing more is returned, so the last take
 * has to come before it.
 */
#include "platform/media/AudioFileRecorder.h"

#include "platform/foundation/RunLoop.h"
#include "platform/media/AudioWav.h"

#include <algorithm>

namespace platform::media {

std::shared_ptr<AudioFileRecorder> AudioFileRecorder::make(const std::filesystem::path& file,
                                                            const RecorderSettings& settings) {
    return std::shared_ptr<AudioFileRecorder>(new AudioFileRecorder(file, settings));
}

AudioFileRecorder::AudioFileRecorder(std::filesystem::path file, RecorderSettings settings)
    : AudioRecorder(std::move(file), settings) {}

Result<void> AudioFileRecorder::startCapture() {
    // Dropped first, so that a start without a file input does not replay the previous recording's
    // sound.
    source_.clear();
    auto input = AudioSession::shared().fileInput();
    if (!input.empty()) {
        auto clip = readWavFile(input);
        if (!clip) return Error(clip.error().code, "recording input: " + clip.error().message);
        auto converted = convertClip(*clip, sampleRate(), 1);
        if (!converted) return Error(converted.error().code, "recording input: " + converted.error().message);
        source_ = std::move(converted->samples);
    }
    startedAt_ = RunLoop::main().now();
    delivered_ = 0;
    capturing_ = true;
    return {};
}

std::vector<std::int16_t> AudioFileRecorder::takeCaptured() {
    if (!capturing_) return {};
    auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(RunLoop::main().now() - startedAt_).count();
    if (elapsed <= 0) return {};
    // Whole samples heard by now; integer arithmetic keeps long recordings exact.
    std::int64_t heard = elapsed / 1000 * sampleRate() / 1'000'000;
    // At 8000 Hz, 1.5 ms gives 1500 * 8000 / 1000000 = 12 samples. A call too early for another
    // sample leaves delivered_ alone, and the time counts towards the next call.
    if (heard <= delivered_) return {};
    std::vector<std::int16_t> out(std::size_t(heard - delivered_), 0);
    std::int64_t available = std::int64_t(source_.size());
    if (delivered_ < available) {
        std::int64_t end = std::min(heard, available);
        std::copy(source_.begin() + delivered_, source_.begin() + end, out.begin());
    }
    delivered_ = heard;
    return out;
}

void AudioFileRecorder::stopCapture() { capturing_ = false; }

}  // namespace platform::media
