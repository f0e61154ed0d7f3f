/*
 * Exports the addresses of the FFmpeg functions that the header lists.
 */
#include "platform/modules/FfmpegLibrary.h"

TSR_MODULE_EXPORT(platform::modules::FfmpegLibrary, TSR_FFMPEG_FUNCTIONS)
