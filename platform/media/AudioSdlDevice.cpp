#include "platform/media/AudioSdlDevice.h"

#include "platform/modules/SdlLibrary.h"

#include <mutex>

namespace platform::media {

namespace {
std::mutex gSdlMutex;
}  // namespace

Result<std::shared_ptr<AudioSdlDevice>> AudioSdlDevice::acquire() {
    auto library = modules::sdlLibrary();
    if (!library) return library.error();
    std::lock_guard l(gSdlMutex);
    // SDL counts subsystem initialisations itself; each device object pairs one Init with one Quit.
    if ((*library)->SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return Error(ErrorCode::Unsupported, std::string("no audio device: ") + (*library)->SDL_GetError());
    }
    return std::shared_ptr<AudioSdlDevice>(new AudioSdlDevice(**library));
}

AudioSdlDevice::~AudioSdlDevice() {
    std::lock_guard l(gSdlMutex);
    library_.SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace platform::media
