#pragma once

#include "platform/net/HttpClient.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

#include <memory>
#include <optional>
#include <string>

// Signs a user in to the outside microblog service with its web login: the service's
// authorisation page in a web view, the authorisation code taken from the redirect back to the
// registered address, exchanged once at the service's token endpoint for a token record that
// AccountTool keeps. The application key and secret, the service's address and the redirect
// address are settings ("weibo.appKey", "weibo.appSecret", "weibo.apiBaseUrl",
// "weibo.redirectUri"); without all four, or with an address that is neither https nor on
// loopback, the page loads nothing. The page sends a random `state` with the authorisation
// and takes a code only from a navigation to the redirect address carrying that state; it
// stops that navigation. Codes and tokens are never logged. Main thread.
class OAuthViewController : public platform::ui::ViewController, public platform::ui::WebViewDelegate {
public:
    struct Configuration {
        std::string appKey;
        std::string appSecret;
        std::string apiBaseUrl;
        std::string redirectUri;
    };
    // The settings, when complete and usable.
    static std::optional<Configuration> configuration();

    const std::shared_ptr<platform::ui::WebView>& webView() const { return webView_; }
    // The address of the authorisation page (empty before the view loads or when unconfigured).
    const std::string& authorizeUrl() const { return authorizeUrl_; }
    const std::string& state() const { return state_; }
    bool hasRequestedToken() const { return tokenRequested_; }

    void viewDidLoad() override;

    bool webViewShouldStartLoadWithRequestNavigationType(platform::ui::WebView&, const std::string& url,
                                                         platform::ui::WebViewNavigationType) override;
    void webViewDidStartLoad(platform::ui::WebView&) override;
    void webViewDidFinishLoad(platform::ui::WebView&) override;
    void webViewDidFailLoadWithError(platform::ui::WebView&, const platform::Error&) override;

    void accessTokenWithCode(const std::string& code);

    // The value of one query parameter of `url` (before any fragment), decoded; nullopt when
    // the parameter is absent.
    static std::optional<std::string> queryParameter(const std::string& url, const std::string& name);

private:
    static void hideHud();

    std::shared_ptr<platform::ui::WebView> webView_;
    std::optional<Configuration> configuration_;
    std::string authorizeUrl_;
    std::string state_;
    bool tokenRequested_ = false;
    std::shared_ptr<platform::net::HttpClient> http_;
};
