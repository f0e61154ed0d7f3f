#include "tools/sandbox/SandboxServer.h"

#include "tools/sandbox/SandboxSupport.h"

// The me tab's operations: the daily sign-in of "/api/friend.php" (the check answers whether
// the member has signed in on the server's day, China Standard Time, and the sign keeps it;
// a user who is no member gets the fixture reply) and the feedback of "/api/member.php", kept
// in the state. The announcements come from the fixture reply.

namespace sandbox {

void SandboxServer::addMeHandlers() {
    addOperations({
        {"friend", "signin", &SandboxServer::friendSignIn},
        {"member", "feedback", &SandboxServer::memberFeedback},
    });
}

SandboxServer::Answer SandboxServer::friendSignIn(const Request& r) {
    Member* m = findMember(r.field("userId"));
    if (!m) return std::nullopt;
    const std::string today = serverDay();
    const bool signedToday = m->signedInDay == today;
    if (r.field("operation") == "sign") {
        if (signedToday) return resultCode("1");
        m->signedInDay = today;
        saveLocked();
        return resultCode("0");
    }
    // The check also says whether the ten-year offer runs and whether the member is an agency.
    nlohmann::json body = {{"resultCode", signedToday ? "1" : "0"}, {"activity", "0"}, {"isAgency", "0"}};
    const auto fixture = fixtureBody("friend", "signin");
    for (const char* key : {"activity", "isAgency"}) {
        if (fixture.contains(key)) body[key] = fixture[key];
    }
    return body;
}

SandboxServer::Answer SandboxServer::memberFeedback(const Request& r) {
    state_.feedback.push_back({{"userId", r.field("userId")}, {"feedBackContent", r.field("feedBackContent")}});
    saveLocked();
    return resultCode("0");
}

}  // namespace sandbox
