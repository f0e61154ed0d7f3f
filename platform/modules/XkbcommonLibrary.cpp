/*
 * Exports xkbcommon's context, key symbol and compose functions as one table.
 */
#include "platform/modules/XkbcommonLibrary.h"

TSR_MODULE_EXPORT(platform::modules::XkbcommonLibrary, TSR_XKBCOMMON_FUNCTIONS)
