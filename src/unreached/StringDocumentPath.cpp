/*
 * Checks a name before joining it to the Documents path; ".." is looked for anywhere, so "a..b" is
 * refused too.
 */
#include "unreached/StringDocumentPath.h"

#include "platform/foundation/Paths.h"

namespace StringDocumentPath {

std::optional<std::filesystem::path> documentPathWith(const std::string& name) {
    if (name.empty() || name == "." || name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
        return std::nullopt;
    }
    return platform::paths::documents() / name;
}

}  // namespace StringDocumentPath
