#include "platform/media/AudioSdlDevice.h"

#include <SDL.h>

#include <mutex>

namespace platform::media {

namespace {
std::mutex gSdlMutex;
}  // namespace

Result<std::shared_ptr<AudioSdlDevice>> AudioSdlDevice::acquire() {
    std::lock_guard l(gSdlMutex);
    // SDL counts subsystem initialisations itself; each device object pairs one Init with one Quit.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return Error(ErrorCode::Unsupported, std::string("no audio device: ") + SDL_GetError());
    }
    return std::shared_ptr<AudioSdlDevice>(new AudioSdlDevice());
}

AudioSdlDevice::~AudioSdlDevice() {
    std::lock_guard l(gSdlMutex);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace platform::media
