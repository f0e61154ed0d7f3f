#pragma once

#include "platform/foundation/Result.h"
#include "platform/media/AudioSession.h"
#include "platform/media/AudioWav.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace platform::media {

// How one playback ended.
enum class PlaybackEnd { Finished, Stopped, Interrupted, Failed };

// Plays a WAV file. Creating the player reads and checks the file, so a missing or unreadable
// file is an error at once and duration() is known before playing.
//
// Every play() that returns true is answered exactly once, on the main loop and never inside
// the call that caused it: Finished at the end of the sound (the position returns to 0),
// Stopped by stop() or by the player's destruction, Interrupted by the audio session, Failed
// when the device gave up. play() while playing returns false and keeps the running playback.
// Main thread only.
class AudioPlayer : public AudioActivity, public std::enable_shared_from_this<AudioPlayer> {
public:
    using Completion = std::function<void(PlaybackEnd)>;

    // A player on the audio session's current backend.
    static Result<std::shared_ptr<AudioPlayer>> create(const std::filesystem::path& file);
    ~AudioPlayer() override;

    const std::filesystem::path& file() const { return file_; }
    double duration() const { return clip_.duration(); }

    bool prepareToPlay() { return true; }
    // Plays from currentTime(). See the class comment for the completion.
    bool play(Completion completion = {});
    // Stops; the position stays where it was. Does nothing when not playing.
    void stop();
    bool isPlaying() const { return playing_; }
    double currentTime() const;
    void setCurrentTime(double seconds);
    void setVolume(float volume);
    float volume() const { return volume_; }

    void interruptBySession() override;

protected:
    AudioPlayer(std::filesystem::path file, AudioClip clip);

    const AudioClip& clip() const { return clip_; }
    // Backend: start sounding from `fromSeconds`.
    virtual Result<void> startOutput(double fromSeconds) = 0;
    // Backend: stop sounding; returns the position reached.
    virtual double stopOutput() = 0;
    // Backend: where the running output is.
    virtual double outputPosition() const = 0;
    // Backend: the output reached the end (`ok`) or failed.
    void outputEnded(bool ok);

private:
    void end(PlaybackEnd how, bool deliverNow);

    std::filesystem::path file_;
    AudioClip clip_;
    bool playing_ = false;
    double position_ = 0;
    float volume_ = 1.0f;
    Completion completion_;
};

}  // namespace platform::media
