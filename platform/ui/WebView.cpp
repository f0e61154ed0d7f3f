/*
 * Plays the events of a page load without fetching anything. A request passes the delegate's veto
 * in navigate(), start() records the address and reports the start, and a closure posted to the
 * main loop reports the end. HTML strings go straight to start(), so the delegate is not asked
 * about them.
 */
#include "platform/ui/WebView.h"

#include "platform/foundation/RunLoop.h"

namespace platform::ui {

WebView::WebView(const Rect& frame) : View(frame) { setBackgroundColor(Color::white()); }

void WebView::loadRequest(const std::string& url) { navigate(url, WebViewNavigationType::Other); }

void WebView::loadHTMLString(const std::string& html, const std::string& baseUrl) {
    html_ = html;
    start(baseUrl.empty() ? "about:blank" : baseUrl);
}

bool WebView::navigate(const std::string& url, WebViewNavigationType type) {
    // Holds the view through the delegate's calls, in case a delegate drops the last other
    // reference to it.
    auto keep = weak_from_this().lock();
    if (auto d = delegate_.lock(); d && !d->webViewShouldStartLoadWithRequestNavigationType(*this, url, type)) return false;
    html_.clear();
    start(url);
    return true;
}

void WebView::start(const std::string& url) {
    url_ = url;
    history_.push_back(url);
    loading_ = true;
    setNeedsDisplay();
    if (auto d = delegate_.lock()) d->webViewDidStartLoad(*this);
    std::uint64_t serial = ++serial_;
    std::weak_ptr<Responder> weak = weak_from_this();
    auto finish = [weak, serial] {
        auto self = std::dynamic_pointer_cast<WebView>(weak.lock());
        // With two loads in one turn, serials 1 and 2, the first closure finds 2 and returns, so
        // only the second reports an end. A stopLoading() made inside webViewDidStartLoad comes
        // before the serial is taken; the loading_ test catches that one.
        if (!self || self->serial_ != serial || !self->loading_) return;
        self->loading_ = false;
        auto failure = std::move(self->failure_);
        self->failure_.reset();
        auto d = self->delegate_.lock();
        if (!d) return;
        if (failure) d->webViewDidFailLoadWithError(*self, *failure);
        else d->webViewDidFinishLoad(*self);
    };
    if (auto* loop = RunLoop::mainIfAny()) loop->post(finish);
    else finish();
}

void WebView::stopLoading() {
    ++serial_;
    loading_ = false;
}

void WebView::reload() {
    if (!url_.empty()) navigate(url_, WebViewNavigationType::Reload);
}

void WebView::drawRect(GraphicsContext& ctx, const Rect&) {
    Rect b = bounds();
    ctx.drawText(url_, {10, 10, b.width() - 20, b.height() - 20}, Font::systemFont(12), Color::grey(0.5),
                 TextAlignment::Left, LineBreakMode::CharWrap);
}

std::vector<std::string> WebView::visibleTexts() const {
    if (url_.empty()) return {};
    return {url_};
}

}  // namespace platform::ui
