/*
 * Exports tessaroRun from the client's module and hands its options to runTessaro.
 */
#include "apps/tessaro/TessaroProgram.h"

#include "apps/tessaro/TessaroRun.h"

TSR_MODULE_EXPORT(TessaroProgram, TSR_TESSARO_FUNCTIONS)

int tessaroRun(const TessaroOptions& options) { return runTessaro(options); }
