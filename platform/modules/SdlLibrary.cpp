/*
 * Exports SDL's window, event, clipboard and audio functions as one table.
 */
#include "platform/modules/SdlLibrary.h"

TSR_MODULE_EXPORT(platform::modules::SdlLibrary, TSR_SDL_FUNCTIONS)
