/*
 * Plays one voice file at a time and ties the proximity sensor to it: on once playback has
 * started, off when the current player ends or stop() is called.
 */
#include "orchard/home/WishVoicePlayer.h"

#include "platform/media/AudioSession.h"

void WishVoicePlayer::play(const std::filesystem::path& wavFile) {
    if (player_ && player_->isPlaying()) player_->stop();
    auto player = platform::media::AudioPlayer::create(wavFile);
    if (!player) {
        player_.reset();
        return;
    }
    player_ = *player;
    player_->setVolume(1.0f);
    player_->prepareToPlay();
    // Both are weak, so the callback prolongs neither object. Once `life_` is gone the test ends
    // before it touches `player_`, a member of the destroyed object, and monitoring is still
    // switched off.
    std::weak_ptr<char> alive = life_;
    std::weak_ptr<platform::media::AudioPlayer> played = player_;
    if (player_->play([this, alive, played](platform::media::PlaybackEnd) {
            // A newer playback keeps the sensor on.
            if (!alive.expired() && player_ != played.lock()) return;
            platform::media::AudioSession::shared().setProximityMonitoringEnabled(false);
        })) {
        platform::media::AudioSession::shared().setProximityMonitoringEnabled(true);
    }
}

void WishVoicePlayer::stop() {
    if (player_) player_->stop();
    platform::media::AudioSession::shared().setProximityMonitoringEnabled(false);
}
