#pragma once

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/AudioPlayer.h"

namespace platform::media {

// The player of the file backend: plays into a silent sink for exactly the sound's duration
// on the main loop's clock, so a virtual clock decides when playback ends. Main thread only.
class AudioFilePlayer final : public AudioPlayer {
public:
    static std::shared_ptr<AudioFilePlayer> make(const std::filesystem::path& file, AudioClip clip);
    ~AudioFilePlayer() override;

private:
    AudioFilePlayer(std::filesystem::path file, AudioClip clip);
    Result<void> startOutput(double fromSeconds) override;
    double stopOutput() override;
    double outputPosition() const override;

    TimePoint startedAt_{};
    double from_ = 0;
    TimerId endTimer_ = 0;
};

}  // namespace platform::media
