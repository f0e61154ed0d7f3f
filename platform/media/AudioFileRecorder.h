#pragma once

#include "platform/foundation/Clock.h"
#include "platform/media/AudioRecorder.h"

namespace platform::media {

// The recorder of the file backend: the "microphone" is the audio session's file input, read
// when a recording starts (converted to the
// recorder's rate, mono), heard from its start as the main loop's clock moves; after its end,
// or without one, the microphone hears silence. A virtual clock therefore records exactly
// advance() seconds. An unreadable input file makes record() fail. Main thread only.
class AudioFileRecorder final : public AudioRecorder {
public:
    static std::shared_ptr<AudioFileRecorder> make(const std::filesystem::path& file, const RecorderSettings& settings);

private:
    AudioFileRecorder(std::filesystem::path file, RecorderSettings settings);
    Result<void> startCapture() override;
    std::vector<std::int16_t> takeCaptured() override;
    void stopCapture() override;

    std::vector<std::int16_t> source_;
    TimePoint startedAt_{};
    std::int64_t delivered_ = 0;
    bool capturing_ = false;
};

}  // namespace platform::media
