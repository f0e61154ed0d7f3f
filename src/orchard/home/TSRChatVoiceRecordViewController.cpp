/*
 * Turns a bare name into a WAV path, makes a recorder for it from the shared settings and starts
 * it once the audio session has been set up. The recorder is kept as a member because endRecord, a
 * separate call, has to reach it.
 */
#include "orchard/home/TSRChatVoiceRecordViewController.h"

#include "core/TSRFileManagerTools.h"

#include "platform/media/AudioSession.h"

void TSRChatVoiceRecordViewController::beginRecordByFileName(const std::string& name) {
    setRecordFileName(name);
    setRecordFilePath(getPathByFileName(name, "wav"));
    TSRFileManagerTools::createVoiceTempFolder(getCacheDirectory());

    const auto dict = getAudioRecorderSettingDict();
    platform::media::RecorderSettings settings;
    settings.sampleRate = dict["AVSampleRateKey"].get<double>();
    settings.formatId = dict["AVFormatIDKey"].get<std::uint32_t>();
    settings.bitDepth = dict["AVLinearPCMBitDepthKey"].get<int>();
    settings.channels = dict["AVNumberOfChannelsKey"].get<int>();
    // Reads back the path stored above, so the path has to be set first. A failed creation clears
    // the member, so an earlier recorder is never started again by the call below.
    auto made = platform::media::AudioRecorder::create(recordFilePath(), settings);
    recorder_ = made ? *made : nullptr;
    if (recorder_) {
        recorder_->setMeteringEnabled(true);
        recorder_->prepareToRecord();
    }
    auto& session = platform::media::AudioSession::shared();
    (void)session.setCategory(platform::media::AudioCategory::PlayAndRecord);
    (void)session.setActive(true);
    if (recorder_) recorder_->record();
}

void TSRChatVoiceRecordViewController::endRecord() {
    if (recorder_ && recorder_->isRecording()) recorder_->stop();
}
