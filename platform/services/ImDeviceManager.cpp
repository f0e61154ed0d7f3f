/*
 * Connects voice messages to the platform's audio: it holds at most one recorder and one player,
 * turns a finished recording into a voice body, and turns media failures into IM error codes.
 * Stopping or cancelling a recording drops the recorder, and the answer is posted to the main run
 * loop. A playback ends through the player's callback, which is matched against a running number.
 * Output route and proximity monitoring are state of the shared audio session, so they are set and
 * read there.
 */
#include "platform/services/ImDeviceManager.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioRecorder.h"
#include "platform/media/AudioSession.h"
#include "platform/services/ImClient.h"
#include "platform/services/ImError.h"
#include "platform/services/ImNames.h"

#include <cmath>

namespace platform::im {

namespace {

int codeOf(media::RecordingFailure f) {
    switch (f) {
    case media::RecordingFailure::TooShort: return kImErrorRecordingTooShort;
    case media::RecordingFailure::NotBegun: return kImErrorRecordingNotBegun;
    case media::RecordingFailure::Failed: break;
    }
    return kImErrorRecordingFailed;
}

}  // namespace

// By now weak_from_this() can no longer be locked, so a callback set off by these two calls
// returns early: no delegate hears of it and no completion runs.
ImDeviceManager::~ImDeviceManager() {
    if (recorder_) recorder_->cancel();
    if (player_) player_->stop();
}

// Runs `f` on a later turn with the manager, held weakly: if the manager is gone by then, `f` is
// dropped, together with the completion it carries.
template <typename F>
void ImDeviceManager::post(F&& f) {
    RunLoop::main().post([weak = weak_from_this(), f = std::forward<F>(f)]() mutable {
        if (auto self = weak.lock()) f(*self);
    });
}

// --- recording -----------------------------------------------------------------------------

Result<void> ImDeviceManager::startRecordingAudio() {
    client_.record("startRecordingAudio");
    if (recorder_ && recorder_->isRecording()) return imError(kImErrorRecordingFailed, "a recording is in progress");
    auto folder = client_.folder() / "recordings";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The random name gives each recording its own file, so a voice body handed out earlier keeps
    // its sound when the next recording starts.
    auto recorder = media::AudioRecorder::create(folder / (randomHex(8) + ".wav"));
    if (!recorder) return imError(kImErrorRecordingFailed, recorder.error().message);
    auto r = *recorder;
    r->setMeteringEnabled(true);
    // The manager owns the recorder and the recorder owns this callback, so a strong pointer here
    // would keep both alive for good.
    r->onInterrupted = [weak = weak_from_this()] {
        if (auto self = weak.lock()) {
            self->client_.record("recordingInterrupted");
            self->delegates_.forEach([](ImDeviceManagerDelegate& d) { d.didInterruptionRecordAudio(); });
        }
    };
    recorder_ = r;
    if (!r->record()) {
        // Nothing records now: the stop that follows the touch answers "not begun".
        auto why = r->lastError() ? r->lastError()->message : std::string("the microphone did not start");
        return imError(kImErrorRecordingFailed, why);
    }
    return {};
}

void ImDeviceManager::asyncStopRecordingAudio(ImVoiceCompletion completion) {
    client_.record("stopRecordingAudio");
    Result<media::Recording> result = imError(kImErrorRecordingNotBegun);
    if (recorder_) result = recorder_->finish(kMinimumRecordingSeconds);
    // Dropped whatever finish() said, so a second stop finds no recorder and answers with the "not
    // begun" error set above.
    recorder_.reset();
    std::shared_ptr<ImMessageBody> voice;
    std::optional<Error> error;
    if (result) {
        // Rounded to whole seconds and never below 1: 2.4 s gives 2, 2.5 s gives 3, and 0.5 s, the
        // shortest accepted, gives 1.
        int seconds = std::max(1, int(std::lround(result->duration)));
        voice = ImMessageBody::voice(result->file, seconds, result->file.filename().string());
    } else {
        auto failure = media::recordingFailureOf(result.error());
        // A failure the media layer can name gets its IM code but keeps the media layer's own
        // text; another error is passed on unchanged.
        error = failure ? imError(codeOf(*failure), result.error().message) : result.error();
    }
    post([voice, error, completion = std::move(completion)](ImDeviceManager&) {
        if (completion) completion(voice, error);
    });
}

void ImDeviceManager::asyncCancelRecordingAudio(std::function<void()> completion) {
    client_.record("cancelRecordingAudio");
    if (recorder_) recorder_->cancel();
    recorder_.reset();
    if (completion) post([completion = std::move(completion)](ImDeviceManager&) { completion(); });
}

bool ImDeviceManager::isRecording() const { return recorder_ && recorder_->isRecording(); }

double ImDeviceManager::peekRecorderVoiceMeter() {
    if (!recorder_ || !recorder_->isRecording()) return 0;
    return std::clamp(recorder_->peekLevel(), 0.0, 1.0);
}

// --- playback ------------------------------------------------------------------------------

void ImDeviceManager::asyncPlayAudio(const std::shared_ptr<ImMessageBody>& voice, ImPlaybackCompletion completion) {
    client_.record("playAudio");
    // A running voice stops without its completion: see the class comment.
    std::uint64_t mine = ++playback_;
    // The number was raised before this stop. If playback 4 was running, playback_ is now 5, so
    // the callback of 4 sees a different number and returns without its completion. Raised
    // afterwards, a callback made during stop() would still count as current.
    if (player_) player_->stop();
    player_.reset();
    auto fail = [&](std::string why) {
        post([completion = std::move(completion), e = imError(kImErrorPlaybackFailed, std::move(why))](ImDeviceManager&) {
            if (completion) completion(e);
        });
    };
    if (!voice || voice->localPath().empty()) return fail("the voice is not on this device");
    auto player = media::AudioPlayer::create(voice->localPath());
    if (!player) return fail(player.error().message);
    player_ = *player;
    // The completion is copied, not moved, into the callback, because fail() below still needs it
    // when play() returns false.
    bool started = player_->play([weak = weak_from_this(), mine, completion](media::PlaybackEnd end) {
        auto self = weak.lock();
        if (!self || self->playback_ != mine) return;
        self->player_.reset();
        std::optional<Error> error;
        // An end that is neither a failure nor an interruption, such as a stop, reaches the
        // completion without an error.
        if (end == media::PlaybackEnd::Failed || end == media::PlaybackEnd::Interrupted)
            error = imError(kImErrorPlaybackFailed, end == media::PlaybackEnd::Failed ? "the device failed" : "interrupted");
        if (completion) completion(error);
    });
    if (!started) {
        player_.reset();
        fail("the device did not start");
    }
}

void ImDeviceManager::stopPlayingAudio() {
    client_.record("stopPlayingAudio");
    // playback_ stays as it is here, unlike in asyncPlayAudio(), which is why the callback still
    // accepts this end.
    if (player_) player_->stop();   // its completion runs (stopped), once
}

bool ImDeviceManager::isPlayingAudio() const { return player_ && player_->isPlaying(); }

// --- output and proximity ------------------------------------------------------------------

void ImDeviceManager::switchAudioOutputDevice(ImAudioOutputDevice device) {
    client_.record(device == ImAudioOutputDevice::Speaker ? "audioOutput=speaker" : "audioOutput=earpiece");
    media::AudioSession::shared().setRoute(device == ImAudioOutputDevice::Speaker ? media::AudioRoute::Speaker
                                                                                  : media::AudioRoute::Earpiece);
}

ImAudioOutputDevice ImDeviceManager::audioOutputDevice() const {
    return media::AudioSession::shared().route() == media::AudioRoute::Speaker ? ImAudioOutputDevice::Speaker
                                                                               : ImAudioOutputDevice::Earpiece;
}

void ImDeviceManager::enableProximitySensor() {
    auto& session = media::AudioSession::shared();
    // Listening first: a phone already at the ear is reported as the sensor comes on.
    if (!proximity_) {
        // Added only while no token is held, so enabling twice does not make delegates hear each
        // change twice.
        proximity_ = session.addProximityObserver([weak = weak_from_this()](bool near) {
            // Heard synchronously from the session; delegates hear it on a later turn.
            if (auto self = weak.lock()) self->post([near](ImDeviceManager& me) {
                me.delegates_.forEach([&](ImDeviceManagerDelegate& d) { d.proximitySensorChanged(near); });
            });
        });
    }
    session.setProximityMonitoringEnabled(true);
}

void ImDeviceManager::disableProximitySensor() {
    proximity_.reset();   // switching off is not a change the user made
    media::AudioSession::shared().setProximityMonitoringEnabled(false);
}

bool ImDeviceManager::isProximitySensorEnabled() const {
    return media::AudioSession::shared().isProximityMonitoringEnabled();
}

}  // namespace platform::im
