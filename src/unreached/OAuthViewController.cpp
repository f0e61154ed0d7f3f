/*
 * Runs an OAuth 2.0 authorization-code login in a web view. Loading the page reads the settings,
 * draws a random state and opens the service's authorize page. The navigation callback then
 * watches for the redirect address, stops it from loading and takes the code from its query. That
 * code is exchanged for a token by a form post, and the resulting account is saved. The
 * configuration and the state must be in place before the first load, because the callback
 * compares against both. A page makes one exchange at most, even if that one fails.
 */
#include "unreached/OAuthViewController.h"

#include "core/Prompts.h"
#include "unreached/AccountTool.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Window.h"

#include <openssl/rand.h>

namespace {

constexpr const char* kLog = "OAuthViewController";

// https anywhere; plain http only on this machine (the sandbox).
bool isUsableAddress(const std::string& url) {
    // The scheme alone is 8 characters long, so something must follow it.
    if (url.rfind("https://", 0) == 0) return url.size() > 8;
    // Each prefix ends in a colon or slash, so a longer host name that merely begins like one of
    // these does not match. A loopback address with neither after the host is refused as well.
    for (const char* loopback : {"http://127.0.0.1:", "http://127.0.0.1/", "http://localhost:", "http://localhost/"}) {
        if (url.rfind(loopback, 0) == 0) return true;
    }
    return false;
}

std::string newState() {
    unsigned char bytes[16];
    // On failure the state is empty, which viewDidLoad() treats like a missing configuration, so
    // no login starts without one.
    if (RAND_bytes(bytes, sizeof bytes) != 1) return {};
    // The length is passed explicitly because a random byte may be zero, which would end a C
    // string early.
    return platform::digest::hex(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

// Whether `url` is a navigation to the redirect address itself (not a page whose address only
// contains it).
bool isRedirect(const std::string& url, const std::string& redirect) {
    // For a redirect ending in "/cb", "/cb" itself, "/cb?code=1" and "/cb#x" match, while "/cbx"
    // and "/cb/" do not.
    if (url.rfind(redirect, 0) != 0) return false;
    if (url.size() == redirect.size()) return true;
    const char next = url[redirect.size()];
    return next == '?' || next == '#';
}

}  // namespace

std::optional<OAuthViewController::Configuration> OAuthViewController::configuration() {
    Configuration c{platform::settings::string("weibo.appKey"), platform::settings::string("weibo.appSecret"),
                    platform::settings::string("weibo.apiBaseUrl"), platform::settings::string("weibo.redirectUri")};
    if (c.appKey.empty() || c.appSecret.empty() || !isUsableAddress(c.apiBaseUrl) || !isUsableAddress(c.redirectUri)) {
        return std::nullopt;
    }
    // One trailing slash is cut so that paths can be appended with their own; back() has a
    // character to read because the check above refuses an empty address. The redirect address is
    // left exactly as set, since it is both sent to the service and compared with navigations.
    if (c.apiBaseUrl.back() == '/') c.apiBaseUrl.pop_back();
    return c;
}

// Returns the first parameter of that name, undecoded names being compared. An absent one gives
// nullopt, while one without "=" gives an empty string, so callers can tell the two apart.
std::optional<std::string> OAuthViewController::queryParameter(const std::string& url, const std::string& name) {
    const auto question = url.find('?');
    if (question == std::string::npos) return std::nullopt;
    const auto fragment = url.find('#', question);
    const std::string query = url.substr(question + 1, fragment == std::string::npos ? std::string::npos
                                                                                   : fragment - question - 1);
    for (const auto& pair : platform::text::split(query, "&")) {
        const auto eq = pair.find('=');
        const std::string key = pair.substr(0, eq);
        if (key != name) continue;
        if (eq == std::string::npos) return std::string();
        std::string value = pair.substr(eq + 1);
        // Must come before the percent decoding: "a+b%2Bc" becomes "a b+c", whereas the other
        // order would turn the encoded plus into a space too.
        for (auto& c : value) {
            if (c == '+') c = ' ';
        }
        return platform::text::percentDecode(value);
    }
    return std::nullopt;
}

void OAuthViewController::viewDidLoad() {
    platform::ui::ViewController::viewDidLoad();
    webView_ = std::make_shared<platform::ui::WebView>(view()->bounds());
    webView_->setDelegate(this);
    webView_->setAccessibilityIdentifier("webView");
    // Placed below an opaque bar, the page follows the view, its foot in sight.
    webView_->setAutoresizingMask(platform::ui::Autoresizing::FlexibleSize);
    view()->addSubview(webView_);
    configuration_ = configuration();
    state_ = newState();
    if (!configuration_ || state_.empty()) {
        platform::logLine(kLog, "the web login is not configured (key, secret, service and redirect addresses)");
        return;
    }
    using platform::text::percentEncodeComponent;
    // The key and redirect address may contain reserved characters and are encoded; the state is
    // hex text and can be appended as it is.
    authorizeUrl_ = configuration_->apiBaseUrl + "/oauth2/authorize?client_id=" +
                    percentEncodeComponent(configuration_->appKey) +
                    "&redirect_uri=" + percentEncodeComponent(configuration_->redirectUri) + "&state=" + state_;
    webView_->loadRequest(authorizeUrl_);
}

bool OAuthViewController::webViewShouldStartLoadWithRequestNavigationType(platform::ui::WebView&,
                                                                          const std::string& url,
                                                                          platform::ui::WebViewNavigationType) {
    if (!configuration_ || !isRedirect(url, configuration_->redirectUri)) return true;
    // The way back from the service: take the code only with our own state, and only once.
    const auto state = queryParameter(url, "state");
    const auto code = queryParameter(url, "code");
    if (!state || *state != state_) {
        platform::logLine(kLog, "a redirect without this login's state was ignored");
    } else if (code && !code->empty() && !tokenRequested_) {
        accessTokenWithCode(*code);
    }
    // The redirect is never loaded in the web view, whether its code was taken or not.
    return false;
}

void OAuthViewController::webViewDidStartLoad(platform::ui::WebView&) {
    Prompts::showWindowHud("正在加载中...");
}

// Static of necessity: the token request's callbacks capture nothing and still call it.
void OAuthViewController::hideHud() {
    Prompts::hideWindowHud(true);
}

void OAuthViewController::webViewDidFinishLoad(platform::ui::WebView&) { hideHud(); }

void OAuthViewController::webViewDidFailLoadWithError(platform::ui::WebView&, const platform::Error&) { hideHud(); }

void OAuthViewController::accessTokenWithCode(const std::string& code) {
    if (!configuration_ || tokenRequested_) return;
    // Set before the request goes out, so a second redirect arriving during the exchange sends
    // nothing.
    tokenRequested_ = true;
    // Puts back the slash that configuration() cut, as the path below has none in front. The
    // client is kept in a member so that it outlives this call.
    http_ = platform::net::HttpClient::create(configuration_->apiBaseUrl + "/");
    // OAuth requires the redirect address here to be identical to the one in the authorize
    // request; both come from the same configuration.
    const platform::net::Form form{{"client_id", configuration_->appKey},
                                   {"client_secret", configuration_->appSecret},
                                   {"grant_type", "authorization_code"},
                                   {"code", code},
                                   {"redirect_uri", configuration_->redirectUri}};
    http_->postForm(
        "oauth2/access_token", form,
        [](const platform::net::HttpResponse&, const nlohmann::json& reply) {
            auto account = Account::accountWithDict(reply);
            // A reply without a token, such as an error object, must not be stored as the account.
            if (account->access_token && !account->access_token->empty()) AccountTool::saveAccount(*account);
            else platform::logLine(kLog, "the token reply carries no token");
            hideHud();
        },
        [](const platform::Error& error) {
            // Only the numeric error code and status are logged, so neither the authorization code
            // nor the app secret gets into the log.
            platform::logLine(kLog, "no token: " + std::to_string(int(error.code)) + " " + std::to_string(error.status));
            hideHud();
        });
}
