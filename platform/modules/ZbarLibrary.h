#pragma once

#include "platform/modules/Module.h"

#include <zbar.h>

// zbar: finding bar codes and QR codes in camera frames and pictures (the client's
// ZBarImageScanner). Loaded by the first scanner made.
#define TSR_ZBAR_FUNCTIONS(X)                                                                       \
    X(zbar_image_scanner_create) X(zbar_image_scanner_destroy) X(zbar_image_scanner_set_config)      \
    X(zbar_image_create) X(zbar_image_destroy) X(zbar_image_set_format) X(zbar_image_set_size)        \
    X(zbar_image_set_data) X(zbar_scan_image) X(zbar_image_first_symbol) X(zbar_symbol_next)          \
    X(zbar_symbol_get_data) X(zbar_symbol_get_data_length) X(zbar_symbol_get_type)

// zbar's header declares its C functions in namespace zbar when read as C++: name them where C
// code finds them.
#define TSR_ZBAR_USING(function) using zbar::function;
TSR_ZBAR_FUNCTIONS(TSR_ZBAR_USING)
#undef TSR_ZBAR_USING

namespace platform::modules {

struct ZbarLibrary {
    TSR_MODULE_TABLE(TSR_ZBAR_FUNCTIONS)
};

inline Result<const ZbarLibrary*> zbarLibrary() { return table<ZbarLibrary>("zbar"); }

}  // namespace platform::modules
