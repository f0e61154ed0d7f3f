#pragma once

#include "tools/sandbox/SandboxHandlers.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace sandbox {

// The outside microblog service's web login, on loopback: its authorisation page
// ("/oauth2/authorize", a page whose "授权" link goes back to the redirect address with a
// one-time code and the state it was given), its token endpoint ("/oauth2/access_token": a
// form post with the application key, the sandbox's own secret, the grant type, the code and
// the same redirect address; a token record for a code it issued, an OAuth error otherwise)
// and the redirect page itself. The secret is made afresh for each sandbox and handed to the
// client among its settings. Routes run on the server's threads; the issued codes are locked.
class SandboxOAuth {
public:
    static constexpr const char* kRedirectPath = "/oauth2/default.html";

    SandboxOAuth();
    void registerRoutes(SandboxHandlers& handlers);
    // The settings that point the client's web login at `baseUrl` (the sandbox's address, without
    // a final "/"): its address, the secret and the redirect page.
    std::vector<std::pair<std::string, std::string>> clientSettings(const std::string& baseUrl) const;
    const std::string& secret() const { return secret_; }

private:
    struct Grant {
        std::string clientId;
        std::string redirectUri;
    };
    std::string secret_;
    std::mutex m_;
    std::map<std::string, Grant> codes_;   // issued and not yet used
};

}  // namespace sandbox
