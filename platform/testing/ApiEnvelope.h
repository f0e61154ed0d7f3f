#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace platform::testing {

// The application server's reply to a successful operation: `body` as "resultBody" under
// standard code "0". What the fixture-driven tests and the sandbox answer with.
inline std::string apiEnvelope(const nlohmann::json& body) {
    return nlohmann::json{{"standardCode", "0"}, {"standardMsg", ""}, {"resultBody", body}}.dump();
}

}  // namespace platform::testing
