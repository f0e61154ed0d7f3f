/*
 * Exports the four Xlib functions for key lookup and the connection's descriptor.
 */
#include "platform/modules/X11Library.h"

TSR_MODULE_EXPORT(platform::modules::X11Library, TSR_X11_FUNCTIONS)
