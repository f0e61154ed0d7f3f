/*
 * Keeps the audio state shared across the process and tells interested parties when it changes.
 * Permission, backend and input file each resolve the same way: a value set in code wins,
 * otherwise the setting is read at the time of the call. Proximity changes go through
 * notifyProximity(), which calls observers only when the combined state flips. Recorders and
 * players are held weakly, so the session can interrupt them without keeping them alive.
 */
#include "platform/media/AudioSession.h"

#include "platform/media/AudioPlayer.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"

#include <algorithm>

namespace platform::media {

// Ids only count up, so a token cannot remove a later observer by mistake. The callables are
// shared so that copying the list does not copy them.
struct AudioSession::Observers {
    std::uint64_t nextId = 1;
    std::vector<std::pair<std::uint64_t, std::shared_ptr<std::function<void(bool)>>>> list;
};

AudioSession::AudioSession() : observers_(std::make_shared<Observers>()) {}

ProcessInstance<AudioSession>& AudioSession::instance() {
    static ProcessInstance<AudioSession> kept(
        "media.audioSession", [] { return std::shared_ptr<AudioSession>(new AudioSession()); });
    return kept;
}

Result<void> AudioSession::setCategory(AudioCategory category) {
    category_ = category;
    return {};
}

Result<void> AudioSession::setActive(bool active) {
    active_ = active;
    return {};
}

RecordPermission AudioSession::recordPermission() const {
    if (permission_) return *permission_;
    // Anything but the two words tested below counts as granted, including a misspelt value.
    std::string answer = settings::string("audio.recordPermission", "granted");
    if (answer == "denied") return RecordPermission::Denied;
    if (answer == "undetermined") return RecordPermission::Undetermined;
    return RecordPermission::Granted;
}

void AudioSession::requestRecordPermission(std::function<void(bool granted)> answer) {
    RecordPermission known = recordPermission();
    if (known != RecordPermission::Undetermined) {
        if (answer) answer(known == RecordPermission::Granted);
        return;
    }
    // The prompt's answer comes later; a setting of "undetermined" means a user who grants.
    RunLoop::main().post([answer = std::move(answer)] {
        // Looks the session up again instead of capturing `this`, since it may have been reset
        // before this turn. The permission is checked again too: an answer stored meanwhile must
        // not be overwritten.
        auto& session = AudioSession::shared();
        if (session.recordPermission() == RecordPermission::Undetermined) {
            session.setRecordPermission(RecordPermission::Granted);
        }
        if (answer) answer(session.recordPermission() == RecordPermission::Granted);
    });
}

void AudioSession::setProximityMonitoringEnabled(bool enabled) {
    // Taken before the change so the two states can be compared. With the sensor already near,
    // switching monitoring on goes from false to true and notifies; moving the sensor while
    // monitoring is off does not.
    bool before = proximityState();
    proximityMonitoring_ = enabled;
    notifyProximity(before);
}

void AudioSession::setProximitySensor(bool near) {
    bool before = proximityState();
    sensorNear_ = near;
    notifyProximity(before);
}

void AudioSession::notifyProximity(bool before) {
    bool now = proximityState();
    if (now == before) return;
    // Copy: an observer may add or drop observers while being told.
    auto snapshot = observers_->list;
    // An observer may reset the shared session and destroy this object, so the loop below touches
    // no members and ends once the list is gone.
    std::weak_ptr<Observers> alive = observers_;
    for (auto& [id, fn] : snapshot) {
        auto observers = alive.lock();
        if (!observers) return;
        // Skips an observer that an earlier one removed during this round. One added during the
        // round is not in the snapshot and first hears the next change.
        bool stillThere = std::any_of(observers->list.begin(), observers->list.end(),
                                      [id = id](const auto& e) { return e.first == id; });
        if (stillThere && *fn) (*fn)(now);
    }
}

ObserverToken AudioSession::addProximityObserver(std::function<void(bool near)> observer) {
    auto id = observers_->nextId++;
    observers_->list.emplace_back(id, std::make_shared<std::function<void(bool)>>(std::move(observer)));
    std::weak_ptr<Observers> weak = observers_;
    return ObserverToken([weak, id] {
        if (auto observers = weak.lock()) {
            std::erase_if(observers->list, [id](const auto& e) { return e.first == id; });
        }
    });
}

void AudioSession::interrupt() {
    // The list is emptied before anyone is told, so an activity that registers from its
    // interruption handler neither disturbs this loop nor gets interrupted by it.
    auto running = std::move(activities_);
    activities_.clear();
    logLine("audio", "session interrupted");
    for (auto& weak : running) {
        if (auto activity = weak.lock()) activity->interruptBySession();
    }
}

AudioBackend AudioSession::backend() const {
    if (backend_) return *backend_;
    return settings::string("audio.backend", "file") == "sdl" ? AudioBackend::Sdl : AudioBackend::File;
}

std::filesystem::path AudioSession::fileInput() const {
    // An empty path that was set explicitly still wins over the setting.
    if (fileInput_) return *fileInput_;
    return settings::string("audio.inputWav");
}

void AudioSession::addActivity(std::weak_ptr<AudioActivity> activity) {
    // Clears out entries of destroyed activities, so the list does not grow with each one that
    // ever ran.
    std::erase_if(activities_, [](const auto& w) { return w.expired(); });
    activities_.push_back(std::move(activity));
}

bool AudioSession::isPlaying() const {
    return std::any_of(activities_.begin(), activities_.end(), [](const std::weak_ptr<AudioActivity>& weak) {
        const auto activity = weak.lock();
        // An expired entry gives a null pointer, and the cast turns both that and a non-player
        // into null.
        const auto* player = dynamic_cast<const AudioPlayer*>(activity.get());
        return player && player->isPlaying();
    });
}

}  // namespace platform::media
