#pragma once

#include "platform/foundation/Result.h"
#include "platform/media/AudioLevelMeter.h"
#include "platform/media/AudioSession.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::media {

// The four-character code of linear PCM ('lpcm'), as recorder settings name the format.
inline constexpr std::uint32_t kLinearPcmFormat = 0x6c70636d;

// What a recorder is created with. Only 16-bit linear PCM in one channel is recorded; the rate
// may be 8000 to 48000 Hz (voice messages use 8000).
struct RecorderSettings {
    double sampleRate = 8000.0;
    std::uint32_t formatId = kLinearPcmFormat;
    int bitDepth = 16;
    int channels = 1;
};

// Why a voice recording produced nothing; carried in Error::status by AudioRecorder::finish().
enum class RecordingFailure { NotBegun = 1, TooShort = 2, Failed = 3 };
std::optional<RecordingFailure> recordingFailureOf(const Error& error);

struct Recording {
    std::filesystem::path file;
    double duration = 0;
};

// Records the microphone into a WAV file (16-bit mono PCM at the chosen rate) with a level
// meter. One recording at a time; record() after stop() starts a new file. The samples are kept
// until stop() writes the file (atomically). The meter covers the samples that arrived since the
// previous updateMeters(), so a reader polling every 0.05 s sees the level of the last 0.05 s.
// Main thread only; callbacks run on the main loop.
class AudioRecorder : public AudioActivity, public std::enable_shared_from_this<AudioRecorder> {
public:
    // A recorder on the audio session's current backend. Unsupported settings are an error.
    static Result<std::shared_ptr<AudioRecorder>> create(const std::filesystem::path& file,
                                                         const RecorderSettings& settings = {});
    ~AudioRecorder() override;

    const std::filesystem::path& file() const { return file_; }
    const RecorderSettings& settings() const { return settings_; }

    // Checks that the file can be written (its folder must exist) and writes an empty WAV there.
    bool prepareToRecord();
    // Starts a recording. False (lastError() tells why) when the microphone is refused, the
    // input cannot be read or the device fails; nothing is then recording.
    bool record();
    // Ends the recording and writes the file; onFinish runs on a later turn. Does nothing when
    // not recording.
    void stop();
    bool isRecording() const { return recording_; }
    // Seconds recorded so far in the current recording (or in the last one, once stopped).
    double currentTime();

    void setMeteringEnabled(bool enabled) { metering_ = enabled; }
    bool isMeteringEnabled() const { return metering_; }
    // Takes in what arrived since the last call and refreshes the meter.
    void updateMeters();
    // Decibels, -160 (silence) to 0 (full scale); -160 while metering is off.
    double peakPower(int channel = 0) const;
    double averagePower(int channel = 0) const;
    // updateMeters(), then the linear peak level 0-1 of what arrived since the previous reading.
    double peekLevel();

    // For voice messages: ends the recording and judges it. NotBegun when nothing is recording
    // (e.g. after a refused microphone); TooShort below `minimumSeconds` (the file is removed);
    // Failed when the file cannot be written.
    Result<Recording> finish(double minimumSeconds);
    // Ends the recording and removes its file; onFinish does not run.
    void cancel();

    const std::optional<Error>& lastError() const { return lastError_; }

    // After stop(): true when the file is complete.
    std::function<void(bool successfully)> onFinish;
    // The session interrupted a running recording; what was recorded is in the file.
    std::function<void()> onInterrupted;

    void interruptBySession() override;

protected:
    AudioRecorder(std::filesystem::path file, RecorderSettings settings);

    int sampleRate() const { return int(settings_.sampleRate); }
    // Backend: begin capturing at the recorder's rate, one channel.
    virtual Result<void> startCapture() = 0;
    // Backend: the samples captured since the previous call, in order.
    virtual std::vector<std::int16_t> takeCaptured() = 0;
    virtual void stopCapture() = 0;

private:
    void drain();
    bool endRecording();
    bool stopAndReport();

    std::filesystem::path file_;
    RecorderSettings settings_;
    bool recording_ = false;
    bool metering_ = false;
    std::vector<std::int16_t> samples_;
    AudioLevelMeter meter_;
    std::optional<Error> lastError_;
};

}  // namespace platform::media
