/*
 * Collects microphone samples through SDL and hands them over in batches. startCapture() opens the
 * device and unpauses it, SDL's callback then appends to a mutex-guarded buffer, and
 * takeCaptured() empties that buffer by swapping it out. stopCapture() ends the callbacks but
 * leaves the last samples in place for a final takeCaptured().
 */
#include "platform/media/AudioSdlRecorder.h"

#include "platform/modules/SdlLibrary.h"

namespace platform::media {

std::shared_ptr<AudioSdlRecorder> AudioSdlRecorder::make(const std::filesystem::path& file,
                                                          const RecorderSettings& settings) {
    return std::shared_ptr<AudioSdlRecorder>(new AudioSdlRecorder(file, settings));
}

AudioSdlRecorder::AudioSdlRecorder(std::filesystem::path file, RecorderSettings settings)
    : AudioRecorder(std::move(file), settings) {}

// Has to close the device before the members go: the callback holds a raw pointer into buffer_.
AudioSdlRecorder::~AudioSdlRecorder() { stopCapture(); }

void AudioSdlRecorder::capture(void* userdata, std::uint8_t* stream, int length) {
    auto* buffer = static_cast<Buffer*>(userdata);
    const auto* samples = reinterpret_cast<const std::int16_t*>(stream);
    std::lock_guard l(buffer->m);
    // `length` counts bytes, so a 512-byte block adds 256 samples.
    buffer->samples.insert(buffer->samples.end(), samples, samples + length / int(sizeof(std::int16_t)));
}

Result<void> AudioSdlRecorder::startCapture() {
    if (!sdl_) {
        auto sdl = AudioSdlDevice::acquire();
        if (!sdl) return sdl.error();
        sdl_ = *sdl;
    }
    SDL_AudioSpec want{};
    want.freq = sampleRate();
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 256;
    want.callback = &AudioSdlRecorder::capture;
    want.userdata = buffer_.get();
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts the device's format to ours.
    device_ = sdl_->library().SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
    // A failed open leaves device_ at 0, which makes stopCapture() do nothing.
    if (device_ == 0) return Error(ErrorCode::Unsupported, std::string("no microphone: ") + sdl_->library().SDL_GetError());
    {
        // Drops samples left from an earlier run. The device opens paused, so no new ones are lost
        // here.
        std::lock_guard l(buffer_->m);
        buffer_->samples.clear();
    }
    sdl_->library().SDL_PauseAudioDevice(device_, 0);
    return {};
}

std::vector<std::int16_t> AudioSdlRecorder::takeCaptured() {
    std::vector<std::int16_t> out;
    std::lock_guard l(buffer_->m);
    out.swap(buffer_->samples);
    return out;
}

void AudioSdlRecorder::stopCapture() {
    if (device_ == 0) return;
    // Closing waits for SDL's audio thread, so the buffer is ours again afterwards.
    sdl_->library().SDL_CloseAudioDevice(device_);
    device_ = 0;
}

}  // namespace platform::media
