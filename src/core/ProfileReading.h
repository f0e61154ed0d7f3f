#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>

// One read of a user's profile ("getinfo") in a member's name for someone who is no screen (an
// order's check): the body of a reply that says "0", handed once to `done` on the main loop,
// whoever else has gone meanwhile; nullopt when the ask fails or is refused. The request class
// keeps what the reply brings first (the profile store, the friend store's note and relation, the
// session's own figures), as for any profile reply. Main thread.
namespace ProfileReading {

void read(const std::string& memberId, const std::string& targetUserId,
          std::function<void(std::optional<nlohmann::json> body)> done);

}  // namespace ProfileReading
