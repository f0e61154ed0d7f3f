/*
 * Exports libcurl's easy, multi, mime and URL functions as one table.
 */
#include "platform/modules/CurlLibrary.h"

TSR_MODULE_EXPORT(platform::modules::CurlLibrary, TSR_CURL_FUNCTIONS)
