#pragma once

#include "platform/media/AudioRecorder.h"
#include "platform/media/AudioSdlDevice.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::media {

// The recorder of the SDL backend: captures the default input device at the recorder's rate,
// one channel (SDL converts from what the device offers). SDL's audio thread only appends to a
// locked buffer; everything else runs on the main thread.
class AudioSdlRecorder final : public AudioRecorder {
public:
    static std::shared_ptr<AudioSdlRecorder> make(const std::filesystem::path& file, const RecorderSettings& settings);
    ~AudioSdlRecorder() override;

private:
    struct Buffer {
        std::mutex m;
        std::vector<std::int16_t> samples;
    };

    AudioSdlRecorder(std::filesystem::path file, RecorderSettings settings);
    Result<void> startCapture() override;
    std::vector<std::int16_t> takeCaptured() override;
    void stopCapture() override;
    static void capture(void* userdata, std::uint8_t* stream, int length);

    std::shared_ptr<AudioSdlDevice> sdl_;
    std::uint32_t device_ = 0;
    std::unique_ptr<Buffer> buffer_ = std::make_unique<Buffer>();
};

}  // namespace platform::media
