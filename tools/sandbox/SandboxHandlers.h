#pragma once

#include "platform/testing/FixtureServer.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace sandbox {

// What the sandbox answers, by address. An API operation ("/api/<script>.php" with a "mod") has
// a handler keyed by script and mod, which gives the "resultBody" of a successful envelope, or
// nullopt to leave the operation to its fixture reply. The other services are routes keyed by
// path: an exact path, or a folder ending in "/" that serves every path below it; a route
// gives the whole reply, or nullopt for a 404. Each subsystem with server state registers its
// handlers in a function of its own (SandboxServer::registerHandlers lists them). Filled before
// the server starts and only read afterwards, from the server's threads.
class SandboxHandlers {
public:
    using ApiHandler = std::function<std::optional<nlohmann::json>(const platform::testing::FixtureRequest&)>;
    using Route =
        std::function<std::optional<platform::testing::FixtureReply>(const platform::testing::FixtureRequest&)>;

    // One handler an operation, one route a path: registering one twice is a programming error.
    void addApi(const std::string& script, const std::string& mod, ApiHandler handler);
    void addRoute(const std::string& path, Route route);

    // Null when nothing is registered for it.
    const ApiHandler* api(const std::string& script, const std::string& mod) const;
    // The exact path's route, else the route of the innermost folder holding the path.
    const Route* route(const std::string& path) const;

private:
    std::map<std::pair<std::string, std::string>, ApiHandler> api_;
    std::map<std::string, Route> routes_;
};

}  // namespace sandbox
