/*
 * Plays without a device: the position is computed from the main loop's clock since the start, and
 * a single timer reports the end.
 */
#include "platform/media/AudioFilePlayer.h"

namespace platform::media {

std::shared_ptr<AudioFilePlayer> AudioFilePlayer::make(const std::filesystem::path& file, AudioClip clip) {
    return std::shared_ptr<AudioFilePlayer>(new AudioFilePlayer(file, std::move(clip)));
}

AudioFilePlayer::AudioFilePlayer(std::filesystem::path file, AudioClip clip) : AudioPlayer(std::move(file), std::move(clip)) {}

AudioFilePlayer::~AudioFilePlayer() {
    if (auto* loop = RunLoop::mainIfAny(); loop && endTimer_) loop->cancel(endTimer_);
}

Result<void> AudioFilePlayer::startOutput(double fromSeconds) {
    auto& loop = RunLoop::main();
    startedAt_ = loop.now();
    from_ = fromSeconds;
    std::weak_ptr<AudioPlayer> weak = weak_from_this();
    // The delay is what remains of the sound: a 10 s clip started at 4 s ends after 6 s.
    endTimer_ = loop.schedule(seconds(duration() - fromSeconds), [this, weak] {
        auto self = weak.lock();
        if (!self) return;
        // Cleared before outputEnded(), which calls stopOutput(); that would otherwise cancel the
        // timer now firing.
        endTimer_ = 0;
        outputEnded(true);
    });
    return {};
}

double AudioFilePlayer::stopOutput() {
    double reached = outputPosition();
    if (endTimer_) {
        RunLoop::main().cancel(endTimer_);
        endTimer_ = 0;
    }
    return reached;
}

double AudioFilePlayer::outputPosition() const { return from_ + toSeconds(RunLoop::main().now() - startedAt_); }

}  // namespace platform::media
