/*
 * Builds and presents a photo browser for a list of addresses. The show method makes the data
 * source first, hands it to the browser, then wraps the browser in a navigation screen that takes
 * over ownership of the source. The browser asks the source for a photo by index, and the answer
 * pairs an address with the placeholder taken from the matching view at construction.
 */
#include "reimbursement/TSRUrlPhotoBrowser.h"

#include "core/RemoteImageShowing.h"

#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace {

// The browser holds its data source weakly; the data source lives as long as the browser's
// navigation screen, which the presenting screen keeps while it shows.
class UrlBrowserScreen final : public platform::ui::NavigationController {
public:
    UrlBrowserScreen(std::shared_ptr<platform::ui::PhotoBrowser> browser, std::shared_ptr<TSRUrlPhotoBrowser> source)
        : NavigationController(std::move(browser)), source_(std::move(source)) {}

private:
    std::shared_ptr<TSRUrlPhotoBrowser> source_;
};

}  // namespace

TSRUrlPhotoBrowser::TSRUrlPhotoBrowser(std::vector<std::string> urls, const SourceViews& sourceViews)
    : urls_(std::move(urls)) {
    // A null view still adds a null entry, which keeps placeholder i in step with address i. The
    // picture is read here once, so a later change of the view's image does not reach the browser.
    for (const auto& view : sourceViews) placeholders_.push_back(view ? view->image() : nullptr);
}

void TSRUrlPhotoBrowser::show(std::vector<std::string> urls, const SourceViews& sourceViews, std::size_t index) {
    auto* app = platform::ui::Application::sharedIfAny();
    auto* window = app ? app->keyWindow() : nullptr;
    // Tested before anything is built, because the search for a presenter below starts from the
    // root screen.
    if (urls.empty() || !window || !window->rootViewController()) return;
    auto source = std::make_shared<TSRUrlPhotoBrowser>(std::move(urls), sourceViews);
    auto browser = std::make_shared<platform::ui::PhotoBrowser>(source);
    browser->setDisplayNavArrows(true);
    browser->setImageLoader(RemoteImageShowing::loadImage);
    browser->reloadData();
    browser->setCurrentPhotoIndex(index);
    // Without this hand-over the source would die when show returns, and the browser's weak
    // reference would find nothing to ask.
    auto screen = std::make_shared<UrlBrowserScreen>(browser, std::move(source));
    screen->setModalTransitionStyle(platform::ui::ModalTransitionStyle::CrossDissolve);
    // The topmost screen presents, so that a browser opens above whatever is shown.
    platform::ui::ViewController* presenter = window->rootViewController().get();
    while (presenter->presentedViewController()) presenter = presenter->presentedViewController();
    presenter->presentViewController(std::move(screen), true);
}

std::optional<platform::ui::PhotoBrowserPhoto> TSRUrlPhotoBrowser::photoBrowserPhotoAtIndex(platform::ui::PhotoBrowser&,
                                                                                          std::size_t index) {
    if (index >= urls_.size()) return std::nullopt;
    // The views may be fewer than the addresses: with three addresses and two views, photo 2 gets
    // its address and a null placeholder.
    const auto placeholder = index < placeholders_.size() ? placeholders_[index] : nullptr;
    return platform::ui::PhotoBrowserPhoto{nullptr, urls_[index], placeholder};
}
