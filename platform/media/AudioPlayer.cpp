/*
 * Keeps the playback state shared by the backends and drives them through startOutput(),
 * stopOutput() and outputPosition(). While playing, the backend knows the position; otherwise
 * position_ holds it. A stop, an interruption, the end of the sound and a failed seek all meet in
 * end(), which takes the completion out so that it cannot be answered twice.
 */
#include "platform/media/AudioPlayer.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/AudioFilePlayer.h"
#include "platform/media/AudioSdlPlayer.h"

#include <algorithm>

namespace platform::media {

Result<std::shared_ptr<AudioPlayer>> AudioPlayer::create(const std::filesystem::path& file) {
    auto clip = readWavFile(file);
    if (!clip) return clip.error();
    std::shared_ptr<AudioPlayer> player;
    if (AudioSession::shared().backend() == AudioBackend::Sdl) {
        player = AudioSdlPlayer::make(file, std::move(*clip));
    } else {
        player = AudioFilePlayer::make(file, std::move(*clip));
    }
    return player;
}

AudioPlayer::AudioPlayer(std::filesystem::path file, AudioClip clip) : file_(std::move(file)), clip_(std::move(clip)) {}

AudioPlayer::~AudioPlayer() {
    // The derived part (the device) is gone already; the promise to answer play() still holds.
    auto* loop = RunLoop::mainIfAny();
    if (playing_ && completion_ && loop) {
        loop->post([done = std::move(completion_)] { done(PlaybackEnd::Stopped); });
    }
}

bool AudioPlayer::play(Completion completion) {
    if (playing_) return false;
    // After a seek to the very end nothing would be left to play, so playback starts over.
    if (position_ >= duration()) position_ = 0;
    auto started = startOutput(position_);
    if (!started) {
        logLine("audio", "playback did not start: " + started.error().message);
        return false;
    }
    // Set only once the output runs: when the start fails, the false result is the only answer and
    // the completion is dropped.
    playing_ = true;
    completion_ = std::move(completion);
    AudioSession::shared().addActivity(weak_from_this());
    return true;
}

void AudioPlayer::stop() {
    if (!playing_) return;
    position_ = std::clamp(stopOutput(), 0.0, duration());
    end(PlaybackEnd::Stopped, false);
}

void AudioPlayer::interruptBySession() {
    if (!playing_) return;
    position_ = std::clamp(stopOutput(), 0.0, duration());
    end(PlaybackEnd::Interrupted, false);
}

void AudioPlayer::outputEnded(bool ok) {
    if (!playing_) return;
    (void)stopOutput();
    position_ = 0;
    // Backends report the end from a timer or a posted task: already a later turn.
    end(ok ? PlaybackEnd::Finished : PlaybackEnd::Failed, true);
}

void AudioPlayer::end(PlaybackEnd how, bool deliverNow) {
    playing_ = false;
    // Moved to a local first, because the completion may call play() again, which stores a new one
    // in completion_.
    auto done = std::move(completion_);
    completion_ = nullptr;
    if (!done) return;
    if (deliverNow) {
        done(how);
    } else {
        RunLoop::main().post([done = std::move(done), how] { done(how); });
    }
}

// The backend's clock can pass the end before the end is reported, hence the limit.
double AudioPlayer::currentTime() const { return playing_ ? std::min(outputPosition(), duration()) : position_; }

void AudioPlayer::setCurrentTime(double seconds) {
    double target = std::clamp(seconds, 0.0, duration());
    if (!playing_) {
        position_ = target;
        return;
    }
    (void)stopOutput();
    // A seek during playback restarts the output but keeps the completion, which still waits for
    // the real end.
    position_ = target;
    auto restarted = startOutput(position_);
    if (!restarted) {
        logLine("audio", "playback lost on seek: " + restarted.error().message);
        end(PlaybackEnd::Failed, false);
    }
}

void AudioPlayer::setVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }

}  // namespace platform::media
