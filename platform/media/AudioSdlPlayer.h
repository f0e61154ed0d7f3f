#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioSdlDevice.h"

#include <cstdint>

namespace platform::media {

// The player of the SDL backend: queues the sound (scaled by the volume) on the default output
// device and watches the queue drain from main-loop timers. Main thread only.
class AudioSdlPlayer final : public AudioPlayer {
public:
    static std::shared_ptr<AudioSdlPlayer> make(const std::filesystem::path& file, AudioClip clip);
    ~AudioSdlPlayer() override;

private:
    AudioSdlPlayer(std::filesystem::path file, AudioClip clip);
    Result<void> startOutput(double fromSeconds) override;
    double stopOutput() override;
    double outputPosition() const override;
    void watch(Duration after);
    void closeDevice();

    std::shared_ptr<AudioSdlDevice> sdl_;
    std::uint32_t device_ = 0;
    double from_ = 0;
    std::uint32_t queuedBytes_ = 0;
    TimerId watchTimer_ = 0;
};

}  // namespace platform::media
