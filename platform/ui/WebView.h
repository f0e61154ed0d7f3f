#pragma once

#include "platform/foundation/Result.h"
#include "platform/foundation/WeakRef.h"
#include "platform/ui/View.h"

#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

class WebView;

enum class WebViewNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

// Decides which navigations a web view follows and hears how loads end.
class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    virtual bool webViewShouldStartLoadWithRequestNavigationType(WebView&, const std::string& url, WebViewNavigationType) {
        return true;
    }
    virtual void webViewDidStartLoad(WebView&) {}
    virtual void webViewDidFinishLoad(WebView&) {}
    virtual void webViewDidFailLoadWithError(WebView&, const Error&) {}
};

// A web page area as a model of navigation events: there is no browser engine here. Loading a
// URL asks the delegate, reports the start and, on the next turn of the main loop, the finish
// (or a failure set up by a test); the page itself is drawn as its address. Tests and hosts
// feed further navigations (a link followed, a redirect) through navigate(). Main thread.
class WebView : public View {
public:
    explicit WebView(const Rect& frame = {});

    void setDelegate(WeakRef<WebViewDelegate> d) { delegate_ = std::move(d); }
    void loadRequest(const std::string& url);
    void loadHTMLString(const std::string& html, const std::string& baseUrl = {});
    // A navigation the page starts (a link, a redirect); false when the delegate refused it.
    bool navigate(const std::string& url, WebViewNavigationType type = WebViewNavigationType::LinkClicked);
    void stopLoading();
    void reload();
    // The next load fails with this error instead of finishing.
    void failNextLoad(Error error) { failure_ = std::move(error); }

    const std::string& currentUrl() const { return url_; }
    bool isLoading() const { return loading_; }
    const std::vector<std::string>& history() const { return history_; }
    bool scalesPageToFit() const { return scales_; }
    void setScalesPageToFit(bool s) { scales_ = s; }

    void drawRect(GraphicsContext& context, const Rect& rect) override;
    std::vector<std::string> visibleTexts() const override;

private:
    void start(const std::string& url);

    WeakRef<WebViewDelegate> delegate_;
    std::string url_;
    std::string html_;
    bool loading_ = false;
    bool scales_ = false;
    std::vector<std::string> history_;
    std::optional<Error> failure_;
    std::uint64_t serial_ = 0;
};

}  // namespace platform::ui
