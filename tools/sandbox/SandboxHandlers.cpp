/*
 * Holds API handlers and routes in two ordered maps and hands out pointers into them, which later
 * registrations leave valid because map nodes do not move.
 */
#include "tools/sandbox/SandboxHandlers.h"

#include "platform/foundation/Result.h"

namespace sandbox {

void SandboxHandlers::addApi(const std::string& script, const std::string& mod, ApiHandler handler) {
    // On a duplicate key emplace keeps the first handler and yields false, which the check
    // catches.
    const bool added = api_.emplace(std::make_pair(script, mod), std::move(handler)).second;
    TSR_CHECK(added);
}

void SandboxHandlers::addRoute(const std::string& path, Route route) {
    const bool added = routes_.emplace(path, std::move(route)).second;
    TSR_CHECK(added);
}

const SandboxHandlers::ApiHandler* SandboxHandlers::api(const std::string& script, const std::string& mod) const {
    auto it = api_.find({script, mod});
    return it == api_.end() ? nullptr : &it->second;
}

const SandboxHandlers::Route* SandboxHandlers::route(const std::string& path) const {
    if (auto exact = routes_.find(path); exact != routes_.end()) return &exact->second;
    // For "/a/b/c" this tries "/a/b/", "/a/", then "/"; stopping at end 0 keeps end - 1 from
    // wrapping.
    for (std::size_t end = path.size(); end > 0;) {
        const auto slash = path.rfind('/', end - 1);
        if (slash == std::string::npos) break;
        if (auto folder = routes_.find(path.substr(0, slash + 1)); folder != routes_.end()) return &folder->second;
        // The next search starts left of this slash, so each turn tries a shorter folder.
        end = slash;
    }
    return nullptr;
}

}  // namespace sandbox
