/*
 * Wraps the platform decoder and turns its failure into an empty string.
 */
#include "unreached/Base64.h"

#include "platform/foundation/Digest.h"

namespace Base64 {

std::string decodeString(std::string_view text) {
    return platform::digest::base64Decode(text).value_or(std::string());
}

}  // namespace Base64
