/*
 * Defines the entry point that returns the AMR-NB encoder and decoder table.
 */
#include "platform/modules/AmrNbLibrary.h"

TSR_MODULE_EXPORT(platform::modules::AmrNbLibrary, TSR_AMRNB_FUNCTIONS)
