/*
 * Exports zbar's scanner, image and symbol functions as one table.
 */
#include "platform/modules/ZbarLibrary.h"

TSR_MODULE_EXPORT(platform::modules::ZbarLibrary, TSR_ZBAR_FUNCTIONS)
