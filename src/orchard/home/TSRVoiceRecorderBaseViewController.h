#pragma once

#include "platform/ui/ViewController.h"

#include <nlohmann/json.hpp>

#include <string>

// The base of the voice recorder the wish-bottle screens keep as a plain object (it is never
// shown): the name and WAV path of the current recording, and where recordings live: the
// "Voice" folder of the caches, one "<yyyyMMddHHmmss>.wav" file each. Main thread.
class TSRVoiceRecorderBaseViewController : public platform::ui::ViewController {
public:
    const std::string& recordFileName() const { return recordFileName_; }
    void setRecordFileName(std::string name) { recordFileName_ = std::move(name); }
    const std::string& recordFilePath() const { return recordFilePath_; }
    void setRecordFilePath(std::string path) { recordFilePath_ = std::move(path); }

    // The local date and time now, "yyyyMMddHHmmss": the name of a new recording (two started
    // within one second share it).
    static std::string getCurrentTimeString();
    // The caches' "Voice" folder (not made here).
    static std::string getCacheDirectory();
    // That folder joined with `name` and the extension `type`.
    static std::string getPathByFileName(const std::string& name, const std::string& type);
    // The recorder's settings: 8000 Hz, linear PCM, 16 bits, one channel; these four keys only.
    static nlohmann::json getAudioRecorderSettingDict();

private:
    std::string recordFileName_;
    std::string recordFilePath_;
};
