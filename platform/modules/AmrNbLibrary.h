#pragma once

#include "platform/modules/Module.h"

#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>

// The AMR-NB voice codec: voices go out and come in as AMR (the client's VoiceConverter).
// Loaded by the first voice converted.
#define TSR_AMRNB_FUNCTIONS(X)                                                                     \
    X(Encoder_Interface_init) X(Encoder_Interface_Encode) X(Encoder_Interface_exit)                  \
    X(Decoder_Interface_init) X(Decoder_Interface_Decode) X(Decoder_Interface_exit)

namespace platform::modules {

struct AmrNbLibrary {
    TSR_MODULE_TABLE(TSR_AMRNB_FUNCTIONS)
};

inline Result<const AmrNbLibrary*> amrNbLibrary() { return table<AmrNbLibrary>("amrnb"); }

}  // namespace platform::modules
