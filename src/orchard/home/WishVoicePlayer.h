#pragma once

#include "platform/media/AudioPlayer.h"

#include <filesystem>
#include <memory>

// Plays the voice of a shaken wish bottle, from the start on every play: a playback already
// running stops first. Proximity monitoring is on only while a voice plays, so that the screen
// does not stay darkened at the ear after it: the end of the latest playback, or stop(),
// switches it off. A file that cannot be opened plays nothing. Owned by the screen showing the
// bottle; main thread.
class WishVoicePlayer {
public:
    WishVoicePlayer() = default;
    ~WishVoicePlayer() { stop(); }
    WishVoicePlayer(const WishVoicePlayer&) = delete;
    WishVoicePlayer& operator=(const WishVoicePlayer&) = delete;

    void play(const std::filesystem::path& wavFile);
    void stop();
    platform::media::AudioPlayer* player() const { return player_.get(); }

private:
    std::shared_ptr<platform::media::AudioPlayer> player_;
    std::shared_ptr<char> life_ = std::make_shared<char>(0);
};
