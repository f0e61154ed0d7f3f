/*
 * Names and places voice recordings and fixes the format they are recorded in: the time string
 * serves as the file name, and getPathByFileName() joins it to the cache folder.
 */
#include "orchard/home/TSRVoiceRecorderBaseViewController.h"

#include "core/TSRTimeTools.h"

#include "platform/foundation/Dates.h"
#include "platform/foundation/Paths.h"
#include "platform/media/AudioRecorder.h"

std::string TSRVoiceRecorderBaseViewController::getCurrentTimeString() {
    return platform::DateFormatter::format(TSRTimeTools::now(), "yyyyMMddHHmmss");
}

std::string TSRVoiceRecorderBaseViewController::getCacheDirectory() { return (platform::paths::caches() / "Voice").string(); }

std::string TSRVoiceRecorderBaseViewController::getPathByFileName(const std::string& name, const std::string& type) {
    // The dot is added here, so `type` comes without one: "abc" and "wav" give "Voice/abc.wav"
    // under the caches.
    return (std::filesystem::path(getCacheDirectory()) / (name + "." + type)).string();
}

nlohmann::json TSRVoiceRecorderBaseViewController::getAudioRecorderSettingDict() {
    return {{"AVSampleRateKey", 8000.0},
            {"AVFormatIDKey", platform::media::kLinearPcmFormat},
            {"AVLinearPCMBitDepthKey", 16},
            {"AVNumberOfChannelsKey", 1}};
}
