/*
 * Applies pictures to views in two steps: the placeholder goes on at once, and the loaded picture
 * follows through the same apply function if the load succeeds and the view still exists. Both the
 * view path and the plain load go through the shared loader and turn its bitmap into an image
 * named by its address. The image-view variant is the general one with a fixed apply function.
 */
#include "core/RemoteImageShowing.h"

#include "platform/foundation/Text.h"
#include "platform/services/RemoteImageLoader.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

namespace RemoteImageShowing {

namespace {

// A loaded picture, named by the address it came from.
std::shared_ptr<const platform::ui::Image> namedByAddress(const platform::media::Bitmap& pixels, const std::string& address) {
    return platform::ui::Image::fromBitmap(pixels, 1, platform::ui::Image::Orientation::Up, address);
}

}  // namespace

void show(platform::ui::View& view, const std::optional<std::string>& url,
          std::shared_ptr<const platform::ui::Image> placeholder, Apply apply) {
    auto& loader = platform::services::RemoteImageLoader::shared();
    // Comes before the address check, so a rejected address still replaces the picture of a reused
    // row.
    apply(view, std::move(placeholder));
    if (!url || !(platform::text::isHttpUrl(*url) || url->starts_with("file://"))) {
        loader.cancelFor(&view);
        return;
    }
    // Held weakly so that a running load does not keep a closed view alive.
    std::weak_ptr<platform::ui::Responder> weak = view.weak_from_this();
    loader.setImage(&view, *url, nullptr,
                    [weak, apply = std::move(apply), address = *url](platform::services::RemoteImageLoader::Image image) {
                        // A failed load hands over no image, and the placeholder then stays.
                        auto target = std::dynamic_pointer_cast<platform::ui::View>(weak.lock());
                        if (target && image) apply(*target, namedByAddress(*image, address));
                    });
}

void showInImageView(platform::ui::ImageView& view, const std::optional<std::string>& url,
                     std::shared_ptr<const platform::ui::Image> placeholder) {
    show(view, url, std::move(placeholder), [](platform::ui::View& target, std::shared_ptr<const platform::ui::Image> image) {
        // The cast holds because show() passes apply the very view it was given.
        static_cast<platform::ui::ImageView&>(target).setImage(std::move(image));
    });
}

void loadImage(const std::string& url, std::function<void(std::shared_ptr<const platform::ui::Image>)> done) {
    platform::services::RemoteImageLoader::shared().load(
        url, [done = std::move(done), url](platform::Result<platform::services::RemoteImageLoader::Image> image,
                                           platform::services::ImageCacheType) {
            // A failed result and a successful one without an image both reach the caller as
            // nullptr.
            done(image && *image ? namedByAddress(**image, url) : nullptr);
        });
}

}  // namespace RemoteImageShowing
