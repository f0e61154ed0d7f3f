/*
 * Plays the authorisation server for the client's web login, from the login page to the token. The
 * authorise route stores a Grant in codes_ under a fresh code, and the token route takes it out
 * again, so codes_ is the only state passed between the two requests. clientSettings must reach
 * the client first, as the token route compares against the secret it hands out.
 */
#include "tools/sandbox/SandboxOAuth.h"

#include "tools/sandbox/SandboxSupport.h"

#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"

namespace sandbox {

using platform::testing::FixtureReply;
using platform::testing::FixtureRequest;

namespace {

// Works character by character, so an ampersand it has just written is not escaped again: a&b
// becomes a&amp;b.
std::string escapeHtml(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Every refusal of the token route goes out through here, with HTTP status 400.
FixtureReply oauthError(const char* error, int code, const char* description) {
    return FixtureReply::json(
        nlohmann::json{{"error", error}, {"error_code", code}, {"error_description", description}}.dump(), 400);
}

}  // namespace

SandboxOAuth::SandboxOAuth() : secret_(randomHex(16)) {}

std::vector<std::pair<std::string, std::string>> SandboxOAuth::clientSettings(const std::string& baseUrl) const {
    return {{"weibo.apiBaseUrl", baseUrl}, {"weibo.appSecret", secret_}, {"weibo.redirectUri", baseUrl + kRedirectPath}};
}

void SandboxOAuth::registerRoutes(SandboxHandlers& handlers) {
    handlers.addRoute("/oauth2/authorize", [this](const FixtureRequest& r) -> std::optional<FixtureReply> {
        const std::string clientId = r.field("client_id");
        const std::string redirect = r.field("redirect_uri");
        // An empty client id is refused explicitly; otherwise it would match an application key
        // that is not set.
        if (clientId.empty() || clientId != platform::settings::string("weibo.appKey") || !platform::text::isHttpUrl(redirect)) {
            return FixtureReply::text("<html><body>无效的应用</body></html>", "text/html", 400);
        }
        const std::string code = randomHex(16);
        {
            std::lock_guard l(m_);
            codes_[code] = {clientId, redirect};
        }
        std::string back = redirect + "?code=" + code;
        // The state is percent-encoded, so an & inside it cannot start another parameter;
        // escapeHtml then fits the whole address into the href.
        if (r.hasField("state")) back += "&state=" + platform::text::percentEncodeComponent(r.field("state"));
        return FixtureReply::text("<html><body><p>特萨罗沙盒：授权登录</p><a id=\"authorize\" href=\"" + escapeHtml(back) +
                                      "\">授权</a></body></html>",
                                  "text/html");
    });
    handlers.addRoute("/oauth2/access_token", [this](const FixtureRequest& r) -> std::optional<FixtureReply> {
        if (r.method != "POST") return oauthError("invalid_request", 21323, "POST only");
        if (r.field("client_id") != platform::settings::string("weibo.appKey") || r.field("client_secret") != secret_) {
            return oauthError("invalid_client", 21324, "unknown application");
        }
        if (r.field("grant_type") != "authorization_code") {
            return oauthError("unsupported_grant_type", 21329, "grant type not supported");
        }
        // Copied out under the lock, because erasing the entry ends the iterator's life and the
        // address is compared after the lock is released.
        Grant grant;
        {
            std::lock_guard l(m_);
            auto it = codes_.find(r.field("code"));
            if (it == codes_.end()) return oauthError("invalid_grant", 21325, "invalid authorization code");
            grant = it->second;
            codes_.erase(it);   // a code is good once
        }
        // The code is already spent at this point, so a mismatch means authorising again.
        if (grant.redirectUri != r.field("redirect_uri")) {
            return oauthError("redirect_uri_mismatch", 21322, "redirect address mismatch");
        }
        return FixtureReply::json(nlohmann::json{{"access_token", "2.00" + randomHex(16)},
                                                 {"expires_in", 157679999},
                                                 {"remind_in", "157679999"},
                                                 {"uid", "5912" + randomDigits(6)}}
                                      .dump());
    });
    handlers.addRoute(kRedirectPath, [](const FixtureRequest&) -> std::optional<FixtureReply> {
        return FixtureReply::text("<html><body>特萨罗沙盒：授权完成</body></html>", "text/html");
    });
}

}  // namespace sandbox
