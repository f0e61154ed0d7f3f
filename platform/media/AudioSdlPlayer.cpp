/*
 * Hands SDL the whole remaining sound at once and follows progress by the bytes still queued. Each
 * start opens a device and each stop closes it, while sdl_ is kept for the next start. watch()
 * waits for the expected end, then polls until the queue is empty and reports through
 * outputEnded().
 */
#include "platform/media/AudioSdlPlayer.h"

#include "platform/modules/SdlLibrary.h"

#include <algorithm>
#include <cmath>

namespace platform::media {

std::shared_ptr<AudioSdlPlayer> AudioSdlPlayer::make(const std::filesystem::path& file, AudioClip clip) {
    return std::shared_ptr<AudioSdlPlayer>(new AudioSdlPlayer(file, std::move(clip)));
}

AudioSdlPlayer::AudioSdlPlayer(std::filesystem::path file, AudioClip clip) : AudioPlayer(std::move(file), std::move(clip)) {}

// The device must be closed while sdl_ is still held; members are released only after this body.
AudioSdlPlayer::~AudioSdlPlayer() { closeDevice(); }

Result<void> AudioSdlPlayer::startOutput(double fromSeconds) {
    if (!sdl_) {
        auto sdl = AudioSdlDevice::acquire();
        if (!sdl) return sdl.error();
        sdl_ = *sdl;
    }
    const AudioClip& sound = clip();
    SDL_AudioSpec want{};
    want.freq = sound.sampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = Uint8(sound.channels);
    want.samples = 1024;
    SDL_AudioSpec have{};
    // The final 0 allows no change of format, so SDL converts where the hardware differs and the
    // queue stays in the clip's own rate and channels, on which outputPosition() relies.
    device_ = sdl_->library().SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) return Error(ErrorCode::Unsupported, std::string("no audio output: ") + sdl_->library().SDL_GetError());

    // Rounded to a whole frame, so channels stay paired; the limit keeps the copy inside the clip.
    std::size_t firstFrame = std::min(sound.frames(), std::size_t(std::llround(fromSeconds * sound.sampleRate)));
    std::vector<std::int16_t> samples(sound.samples.begin() + std::ptrdiff_t(firstFrame * std::size_t(sound.channels)),
                                      sound.samples.end());
    if (volume() < 1.0f) {
        // Only the copy is scaled, so a later start works from the full-volume samples again.
        for (auto& s : samples) s = std::int16_t(std::lround(s * double(volume())));
    }
    queuedBytes_ = std::uint32_t(samples.size() * sizeof(std::int16_t));
    if (queuedBytes_ > 0 && sdl_->library().SDL_QueueAudio(device_, samples.data(), queuedBytes_) != 0) {
        auto error = Error(ErrorCode::IoError, std::string("audio output: ") + sdl_->library().SDL_GetError());
        closeDevice();
        return error;
    }
    from_ = double(firstFrame) / sound.sampleRate;
    // SDL opens a device paused; sound begins here, with the queue already filled.
    sdl_->library().SDL_PauseAudioDevice(device_, 0);
    watch(seconds(std::max(0.0, duration() - from_)));
    return {};
}

void AudioSdlPlayer::watch(Duration after) {
    std::weak_ptr<AudioPlayer> weak = weak_from_this();
    watchTimer_ = RunLoop::main().schedule(after, [this, weak] {
        auto self = weak.lock();
        if (!self) return;
        watchTimer_ = 0;
        if (device_ == 0) return;
        // Tested before the queue, as a stopped device may hold bytes that never drain, and the
        // polling would go on.
        if (sdl_->library().SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED) {
            outputEnded(false);
        } else if (sdl_->library().SDL_GetQueuedAudioSize(device_) > 0) {
            watch(std::chrono::milliseconds(20));
        } else {
            outputEnded(true);
        }
    });
}

double AudioSdlPlayer::outputPosition() const {
    if (device_ == 0) return from_;
    std::uint32_t left = sdl_->library().SDL_GetQueuedAudioSize(device_);
    // Unsigned values: without the comparison a larger remainder would wrap round to a huge count.
    std::uint32_t played = queuedBytes_ > left ? queuedBytes_ - left : 0;
    double bytesPerSecond = double(clip().sampleRate) * clip().channels * sizeof(std::int16_t);
    // Mono at 8000 Hz is 16000 bytes a second: 32000 queued with 24000 left is 0.5 s past from_.
    return from_ + played / bytesPerSecond;
}

double AudioSdlPlayer::stopOutput() {
    // Read before closing, since without a device outputPosition() falls back to from_.
    double reached = outputPosition();
    closeDevice();
    return reached;
}

void AudioSdlPlayer::closeDevice() {
    if (watchTimer_) {
        if (auto* loop = RunLoop::mainIfAny()) loop->cancel(watchTimer_);
        watchTimer_ = 0;
    }
    if (device_ != 0) {
        sdl_->library().SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
}

}  // namespace platform::media
