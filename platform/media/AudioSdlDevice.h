#pragma once

#include "platform/foundation/Result.h"

#include <memory>

namespace platform::media {

// Holds SDL's audio subsystem open while alive (counted, so recorders and players share it).
// SDL picks its driver as usual (SDL_AUDIODRIVER chooses one, "dummy" for machines without
// sound). Any thread may create one; SDL device calls stay on the main thread.
class AudioSdlDevice {
public:
    static Result<std::shared_ptr<AudioSdlDevice>> acquire();
    ~AudioSdlDevice();
    AudioSdlDevice(const AudioSdlDevice&) = delete;
    AudioSdlDevice& operator=(const AudioSdlDevice&) = delete;

private:
    AudioSdlDevice() = default;
};

}  // namespace platform::media
