#pragma once

#include "platform/modules/Module.h"

#include <SDL.h>

// SDL_syswm.h brings Xlib's macros with it: its one function called here is declared as it
// declares it (what a window shows on: the X display's connection).
struct SDL_SysWMinfo;
extern "C" SDL_bool SDLCALL SDL_GetWindowWMInfo(SDL_Window* window, SDL_SysWMinfo* info);

// SDL: the desktop window and its events (platform/render's window host), the sound devices and
// SDL's WAV reading and sample conversion (platform/media). A headless run never loads it.
#define TSR_SDL_FUNCTIONS(X)                                                                          \
    X(SDL_GetError) X(SDL_SetHint) X(SDL_InitSubSystem) X(SDL_QuitSubSystem) X(SDL_free)               \
    X(SDL_GetCurrentVideoDriver)                                                                       \
    X(SDL_CreateWindow) X(SDL_DestroyWindow) X(SDL_GetWindowSize) X(SDL_GetWindowPosition)                \
    X(SDL_GetKeyboardFocus) X(SDL_CreateRenderer) X(SDL_EventState)  \
    X(SDL_DestroyRenderer) X(SDL_CreateTexture) X(SDL_DestroyTexture) X(SDL_UpdateTexture)             \
    X(SDL_RenderClear) X(SDL_RenderCopy) X(SDL_RenderPresent) X(SDL_PollEvent)                         \
    X(SDL_PumpEvents) X(SDL_HasEvents) X(SDL_WaitEventTimeout) X(SDL_PushEvent) X(SDL_RegisterEvents)   \
    X(SDL_GetWindowWMInfo)                                                                             \
    X(SDL_StartTextInput) X(SDL_StopTextInput) X(SDL_IsTextInputActive) X(SDL_SetTextInputRect)        \
    X(SDL_GetClipboardText) X(SDL_SetClipboardText)                                                    \
    X(SDL_OpenAudioDevice) X(SDL_CloseAudioDevice) X(SDL_PauseAudioDevice) X(SDL_QueueAudio)           \
    X(SDL_GetQueuedAudioSize) X(SDL_GetAudioDeviceStatus)                                              \
    X(SDL_RWFromConstMem) X(SDL_LoadWAV_RW) X(SDL_FreeWAV) X(SDL_NewAudioStream) X(SDL_FreeAudioStream) \
    X(SDL_AudioStreamPut) X(SDL_AudioStreamGet) X(SDL_AudioStreamFlush) X(SDL_AudioStreamAvailable)

namespace platform::modules {

struct SdlLibrary {
    TSR_MODULE_TABLE(TSR_SDL_FUNCTIONS)
};

inline Result<const SdlLibrary*> sdlLibrary() { return table<SdlLibrary>("sdl"); }

}  // namespace platform::modules
