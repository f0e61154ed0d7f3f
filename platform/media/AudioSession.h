#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/Result.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::media {

enum class AudioCategory { Ambient, SoloAmbient, Playback, Record, PlayAndRecord };
enum class AudioRoute { Earpiece, Speaker };
enum class RecordPermission { Undetermined, Granted, Denied };

// Where recorders and players do their work.
// - File: records from a supplied WAV file (or silence) and plays into a silent sink, both
//   timed by the main loop's clock, so a virtual clock drives them. Tests and headless runs.
// - Sdl: the machine's audio devices through SDL2 (the desktop window).
enum class AudioBackend { File, Sdl };

// Something that records or plays and must stop when the session is interrupted.
class AudioActivity {
public:
    virtual ~AudioActivity() = default;
    virtual void interruptBySession() = 0;
};

// The process's audio session: category, activation, the output route (earpiece or
// loudspeaker), the microphone permission, the proximity sensor with its monitoring switch,
// interruptions, and which backend new recorders and players use. Main thread only.
//
// Settings: "audio.backend" ("file" or "sdl"; file when unset), "audio.inputWav" (the file
// the file backend records from; silence when unset), "audio.recordPermission" ("granted",
// "denied"; granted when unset).
class AudioSession {
public:
    static AudioSession& shared() { return instance().get(); }
    // Forgets the shared session now (observers, overrides, state): tests that start the
    // client again. ProcessState::resetAll() does it with the rest of the process's state.
    static void resetShared() { instance().reset(); }

    [[nodiscard]] Result<void> setCategory(AudioCategory category);
    AudioCategory category() const { return category_; }
    [[nodiscard]] Result<void> setActive(bool active);
    bool isActive() const { return active_; }

    // Earpiece or loudspeaker. The desktop has one output; the route is kept and reported.
    void setRoute(AudioRoute route) { route_ = route; }
    AudioRoute route() const { return route_; }

    // Microphone permission. The stored answer wins; otherwise the setting.
    RecordPermission recordPermission() const;
    void setRecordPermission(RecordPermission permission) { permission_ = permission; }
    // Asks for the microphone. A known answer runs `answer` before this returns. While the
    // answer is undetermined it arrives on a later main-loop turn (the setting's answer, then
    // remembered), as when a user answers a prompt.
    void requestRecordPermission(std::function<void(bool granted)> answer);

    // Proximity monitoring. proximityState() is true only while monitoring is on and the sensor
    // reports something near. Observers hear every change of proximityState(), synchronously.
    void setProximityMonitoringEnabled(bool enabled);
    bool isProximityMonitoringEnabled() const { return proximityMonitoring_; }
    bool proximityState() const { return proximityMonitoring_ && sensorNear_; }
    // The sensor itself: tests and the desktop window set it.
    void setProximitySensor(bool near);
    [[nodiscard]] ObserverToken addProximityObserver(std::function<void(bool near)> observer);

    // An interruption (a call, a lost device): every running recording and playback stops.
    void interrupt();

    AudioBackend backend() const;
    void setBackend(AudioBackend backend) { backend_ = backend; }
    // The WAV the file backend records from; empty: silence.
    std::filesystem::path fileInput() const;
    void setFileInput(std::filesystem::path path) { fileInput_ = std::move(path); }

    // Recorders and players register while they run, so an interruption reaches them.
    void addActivity(std::weak_ptr<AudioActivity> activity);
    // Whether some player is playing now (started, and neither finished, stopped nor gone).
    bool isPlaying() const;

private:
    static ProcessInstance<AudioSession>& instance();
    struct Observers;
    AudioSession();
    void notifyProximity(bool before);

    AudioCategory category_ = AudioCategory::SoloAmbient;
    bool active_ = false;
    AudioRoute route_ = AudioRoute::Speaker;
    std::optional<RecordPermission> permission_;
    bool proximityMonitoring_ = false;
    bool sensorNear_ = false;
    std::optional<AudioBackend> backend_;
    std::optional<std::filesystem::path> fileInput_;
    std::shared_ptr<Observers> observers_;
    std::vector<std::weak_ptr<AudioActivity>> activities_;
};

}  // namespace platform::media
