/*
 * Exports the ibus and GLib functions together in one table.
 */
#include "platform/modules/IbusLibrary.h"

TSR_MODULE_EXPORT(platform::modules::IbusLibrary, TSR_IBUS_FUNCTIONS)
