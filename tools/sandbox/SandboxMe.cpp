#include "tools/sandbox/SandboxServer.h"

#include "tools/sandbox/SandboxSupport.h"

#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"

#include <chrono>
#include <cmath>

// The me tab's operations: the daily sign-in of "/api/friend.php" (the check answers whether
// the member has signed in on the server's day, China Standard Time, and the sign keeps it;
// a user who is no member gets the fixture reply) and the feedback of "/api/member.php", kept
// in the state. The announcements come from the fixture reply.

namespace sandbox {

using platform::testing::FixtureRequest;

namespace {

using Answer = std::optional<nlohmann::json>;

// The server's day (UTC+8) on the client's clock: the main loop's when there is one (a
// scenario's virtual clock), else the system's.
long long serverDay() {
    const auto* loop = platform::RunLoop::mainIfAny();
    const double now = loop ? platform::unixSeconds(loop->clock().wallNow())
                            : platform::unixSeconds(std::chrono::time_point_cast<platform::Duration>(
                                  std::chrono::system_clock::now()));
    return static_cast<long long>(std::floor((now + 8 * 3600) / 86400));
}

}  // namespace

// Handlers run with mutex_ held.
void SandboxServer::addMeHandlers() {
    handlers_.addApi("friend", "signin", [this](const FixtureRequest& r) -> Answer {
        const std::string userId = r.field("userId");
        if (!findMember(userId)) return std::nullopt;
        const std::string today = std::to_string(serverDay());
        auto& signins = state_["signins"];
        const bool signedToday = signins.contains(userId) && signins[userId] == today;
        if (r.field("operation") == "sign") {
            if (signedToday) return resultCode("1");
            signins[userId] = today;
            saveLocked();
            return resultCode("0");
        }
        // The check also says whether the ten-year offer runs and whether the member is an agency.
        nlohmann::json body = {{"resultCode", signedToday ? "1" : "0"}, {"activity", "0"}, {"isAgency", "0"}};
        if (auto fixture = platform::files::read(options_.fixtures / "friend" / "signin.json")) {
            const auto parsed = nlohmann::json::parse(*fixture, nullptr, false);
            if (parsed.is_object() && parsed.contains("resultBody")) {
                for (const char* key : {"activity", "isAgency"}) {
                    if (parsed["resultBody"].contains(key)) body[key] = parsed["resultBody"][key];
                }
            }
        }
        return body;
    });
    handlers_.addApi("member", "feedback", [this](const FixtureRequest& r) -> Answer {
        state_["feedback"].push_back({{"userId", r.field("userId")}, {"feedBackContent", r.field("feedBackContent")}});
        saveLocked();
        return resultCode("0");
    });
}

}  // namespace sandbox
