#pragma once

#include "orchard/home/TSRVoiceRecorderBaseViewController.h"

#include "platform/media/AudioRecorder.h"

#include <memory>
#include <string>

// The voice recorder of the wish-bottle screens: one recording at a time into a WAV file of
// the caches' "Voice" folder, through the platform's recorder with its level meter on, the
// audio session set to play and record. Reports nothing: a recorder that cannot be made leaves
// `recorder` empty, and the owning screen judges the file (its length, its conversion to AMR).
// Main thread.
class TSRChatVoiceRecordViewController : public TSRVoiceRecorderBaseViewController {
public:
    // Starts a new recording under `name` (no folder, no extension), replacing any earlier
    // recorder; the folder is made when missing.
    void beginRecordByFileName(const std::string& name);
    // Stops the recording; nothing when none runs. The file, the name and the path stay.
    void endRecord();

    const std::shared_ptr<platform::media::AudioRecorder>& recorder() const { return recorder_; }

private:
    std::shared_ptr<platform::media::AudioRecorder> recorder_;
};
