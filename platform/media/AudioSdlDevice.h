#pragma once

#include "platform/foundation/Result.h"

#include <memory>

namespace platform::modules {
struct SdlLibrary;
}

namespace platform::media {

// Holds SDL's audio subsystem open while alive (counted, so recorders and players share it),
// loading SDL with the first device (a missing SDL is an error of acquire()). SDL picks its driver as usual (SDL_AUDIODRIVER chooses one, "dummy" for machines without
// sound). Any thread may create one; SDL device calls stay on the main thread.
class AudioSdlDevice {
public:
    static Result<std::shared_ptr<AudioSdlDevice>> acquire();
    ~AudioSdlDevice();
    AudioSdlDevice(const AudioSdlDevice&) = delete;
    AudioSdlDevice& operator=(const AudioSdlDevice&) = delete;

    // SDL's functions, for the devices opened while this is held.
    const modules::SdlLibrary& library() const { return library_; }

private:
    explicit AudioSdlDevice(const modules::SdlLibrary& library) : library_(library) {}
    const modules::SdlLibrary& library_;
};

}  // namespace platform::media
