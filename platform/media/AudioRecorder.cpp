/*
 * Carries a recording from record() to a WAV file on top of a backend that captures. Samples come
 * in through drain(), which the time and level readings call as well as the end of the recording,
 * so polling also moves data into samples_. stop(), finish() and an interruption end in
 * endRecording(), which writes the file; cancel() goes round it and discards the samples.
 */
#include "platform/media/AudioRecorder.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/AudioFileRecorder.h"
#include "platform/media/AudioSdlRecorder.h"
#include "platform/media/AudioWav.h"

#include <span>

namespace platform::media {

namespace {
// The kind travels as a number in the error's status, where recordingFailureOf() finds it again.
Error recordingError(RecordingFailure kind, ErrorCode code, std::string message) {
    return Error(code, std::move(message), int(kind));
}
}  // namespace

std::optional<RecordingFailure> recordingFailureOf(const Error& error) {
    switch (error.status) {
    case int(RecordingFailure::NotBegun): return RecordingFailure::NotBegun;
    case int(RecordingFailure::TooShort): return RecordingFailure::TooShort;
    case int(RecordingFailure::Failed): return RecordingFailure::Failed;
    default: return std::nullopt;
    }
}

Result<std::shared_ptr<AudioRecorder>> AudioRecorder::create(const std::filesystem::path& file,
                                                             const RecorderSettings& settings) {
    // The last test refuses fractional rates: 8000.5 becomes 8000 as an int and differs. The range
    // tests stand before it, so a huge rate never reaches that cast.
    if (settings.formatId != kLinearPcmFormat || settings.bitDepth != 16 || settings.channels != 1 ||
        settings.sampleRate < 8000 || settings.sampleRate > 48000 ||
        settings.sampleRate != double(int(settings.sampleRate))) {
        return Error(ErrorCode::Unsupported, "recorder settings other than 16-bit linear PCM mono, 8000-48000 Hz");
    }
    if (file.empty()) return Error(ErrorCode::InvalidArgument, "recorder without a file");
    std::shared_ptr<AudioRecorder> recorder;
    if (AudioSession::shared().backend() == AudioBackend::Sdl) {
        recorder = AudioSdlRecorder::make(file, settings);
    } else {
        recorder = AudioFileRecorder::make(file, settings);
    }
    return recorder;
}

AudioRecorder::AudioRecorder(std::filesystem::path file, RecorderSettings settings)
    : file_(std::move(file)), settings_(settings) {}

AudioRecorder::~AudioRecorder() = default;

bool AudioRecorder::prepareToRecord() {
    bool isDirectory = false;
    if (!files::exists(file_.parent_path(), &isDirectory) || !isDirectory) {
        lastError_ = Error(ErrorCode::NotFound, "no folder for " + file_.string());
        return false;
    }
    if (recording_) return true;
    // Writing a clip without samples shows before any capture whether the file can be written.
    auto written = writeWavFile(file_, AudioClip{sampleRate(), 1, {}});
    if (!written) {
        lastError_ = written.error();
        return false;
    }
    return true;
}

bool AudioRecorder::record() {
    if (recording_) return true;
    lastError_.reset();
    if (AudioSession::shared().recordPermission() != RecordPermission::Granted) {
        lastError_ = Error(ErrorCode::PermissionDenied, "microphone access refused");
        return false;
    }
    if (!prepareToRecord()) return false;
    auto started = startCapture();
    if (!started) {
        lastError_ = started.error();
        logLine("audio", "recording did not start: " + started.error().message);
        return false;
    }
    // Cleared only after a successful start; until then currentTime() still tells the length of
    // the last recording.
    samples_.clear();
    meter_.reset();
    recording_ = true;
    AudioSession::shared().addActivity(weak_from_this());
    return true;
}

// The backend hands out each sample once, so the meter and samples_ must both be fed from the same
// batch.
void AudioRecorder::drain() {
    if (!recording_) return;
    auto fresh = takeCaptured();
    if (fresh.empty()) return;
    if (metering_) meter_.feed(std::span<const std::int16_t>(fresh));
    samples_.insert(samples_.end(), fresh.begin(), fresh.end());
}

double AudioRecorder::currentTime() {
    drain();
    // 12000 samples at 8000 Hz are 1.5 s.
    return double(samples_.size()) / settings_.sampleRate;
}

void AudioRecorder::updateMeters() {
    if (metering_) drain();
}

double AudioRecorder::peakPower(int) const { return metering_ ? meter_.peakPower() : AudioLevelMeter::kSilenceDb; }
double AudioRecorder::averagePower(int) const { return metering_ ? meter_.averagePower() : AudioLevelMeter::kSilenceDb; }

// Switches metering on for this one drain, so the level can be read with metering off. When
// nothing new arrived, the level of the last batch fed is returned.
double AudioRecorder::peekLevel() {
    bool wasMetering = metering_;
    metering_ = true;
    drain();
    metering_ = wasMetering;
    return meter_.level();
}

bool AudioRecorder::endRecording() {
    // Must run while recording_ is still true, or drain() does nothing, and before stopCapture(),
    // after which the file backend returns no samples.
    drain();
    stopCapture();
    // What arrived between the last drain and the device's stop belongs to the recording.
    auto tail = takeCaptured();
    samples_.insert(samples_.end(), tail.begin(), tail.end());
    // Cleared before the write, so the recording is over even when writing fails.
    recording_ = false;
    auto written = writeWavFile(file_, AudioClip{sampleRate(), 1, samples_});
    if (!written) {
        lastError_ = written.error();
        logLine("audio", "recording not written: " + written.error().message);
        return false;
    }
    return true;
}

void AudioRecorder::stop() {
    if (recording_) stopAndReport();
}

bool AudioRecorder::stopAndReport() {
    bool ok = endRecording();
    std::weak_ptr<AudioRecorder> weak = weak_from_this();
    // The weak pointer lets a recorder released in the meantime go without its callback. onFinish
    // is looked up when the task runs, so one set after stop() but before that turn is still
    // called.
    RunLoop::main().post([weak, ok] {
        auto self = weak.lock();
        if (self && self->onFinish) self->onFinish(ok);
    });
    return ok;
}

Result<Recording> AudioRecorder::finish(double minimumSeconds) {
    if (!recording_) {
        return recordingError(RecordingFailure::NotBegun, ErrorCode::InvalidArgument, "Recording has not yet begun");
    }
    drain();
    double duration = double(samples_.size()) / settings_.sampleRate;
    if (!stopAndReport()) {
        return recordingError(RecordingFailure::Failed, ErrorCode::IoError, "Recording failure");
    }
    // At 8000 Hz with a minimum of 1 s, 7999 samples are too short and 8000 pass. The file has
    // been written by now, so it has to be removed again.
    if (duration < minimumSeconds) {
        (void)files::remove(file_);
        return recordingError(RecordingFailure::TooShort, ErrorCode::InvalidArgument, "Recording time is too short");
    }
    return Recording{file_, duration};
}

// No onFinish is posted, as stopAndReport() is not called. The removal happens even when nothing
// is recording, so it also takes away the file of a recording already stopped.
void AudioRecorder::cancel() {
    if (recording_) {
        stopCapture();
        (void)takeCaptured();
        recording_ = false;
    }
    samples_.clear();
    (void)files::remove(file_);
}

void AudioRecorder::interruptBySession() {
    if (!recording_) return;
    // Stopping first means the file has been dealt with before onInterrupted runs; onFinish, with
    // the outcome, follows on a later turn.
    stop();
    if (onInterrupted) onInterrupted();
}

}  // namespace platform::media
