#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Result.h"
#include "platform/services/ImDelegateList.h"
#include "platform/services/ImDeviceManagerDelegate.h"
#include "platform/services/ImMessageBody.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace platform::media {
class AudioPlayer;
class AudioRecorder;
}  // namespace platform::media

namespace platform::im {

class ImClient;

enum class ImAudioOutputDevice : int {
    Earpiece = 0,
    Speaker = 1,
};

using ImVoiceCompletion =
    std::function<void(const std::shared_ptr<ImMessageBody>& voice, const std::optional<Error>& error)>;
using ImPlaybackCompletion = std::function<void(const std::optional<Error>& error)>;

// Voice messages on this device: recording (with its level meter), playback, the output route
// and the proximity sensor, on the platform's audio session. Part of ImClient
// (client.deviceManager()); the chat manager's voice calls come here.
//
// Recording errors carry their text as the message and one of the codes 1031 (shorter than
// 0.5 s), 1032 (no recording in progress, as after a refused microphone) or 1045 (the
// recording failed). Completions run once, on the main run loop, never inside the call. A
// playback replaced by another one ends silently: its completion does not run, so it cannot
// clear the marks of the voice that replaced it. Main thread only.
class ImDeviceManager final : public std::enable_shared_from_this<ImDeviceManager> {
public:
    static constexpr double kMinimumRecordingSeconds = 0.5;

    explicit ImDeviceManager(ImClient& client) : client_(client) {}
    ImDeviceManager(const ImDeviceManager&) = delete;
    ImDeviceManager& operator=(const ImDeviceManager&) = delete;
    ~ImDeviceManager();

    void addDelegate(WeakRef<ImDeviceManagerDelegate> delegate) { delegates_.add(std::move(delegate)); }
    void removeDelegate(const ImDeviceManagerDelegate* delegate) { delegates_.remove(delegate); }

    // Starts a recording (8000 Hz, 16-bit mono WAV) in the client's folder. An error (1045)
    // when the microphone is refused or the device fails; nothing is recording then.
    [[nodiscard]] Result<void> startRecordingAudio();
    // Ends the recording: a voice body (the file, whole seconds) or an error.
    void asyncStopRecordingAudio(ImVoiceCompletion completion);
    // Ends the recording and drops its file.
    void asyncCancelRecordingAudio(std::function<void()> completion = {});
    bool isRecording() const;
    // The level 0-1 of what the microphone heard since the previous reading; 0 when idle.
    double peekRecorderVoiceMeter();

    // Plays a voice body's local file; the completion runs when it ends, is stopped or fails.
    void asyncPlayAudio(const std::shared_ptr<ImMessageBody>& voice, ImPlaybackCompletion completion);
    void stopPlayingAudio();
    bool isPlayingAudio() const;

    void switchAudioOutputDevice(ImAudioOutputDevice device);
    ImAudioOutputDevice audioOutputDevice() const;
    void enableProximitySensor();
    void disableProximitySensor();
    bool isProximitySensorEnabled() const;

private:
    template <typename F>
    void post(F&& f);

    ImClient& client_;
    ImDelegateList<ImDeviceManagerDelegate> delegates_;
    std::shared_ptr<media::AudioRecorder> recorder_;
    std::shared_ptr<media::AudioPlayer> player_;
    std::uint64_t playback_ = 0;   // which playback's completion may still run
    ObserverToken proximity_;
};

}  // namespace platform::im
