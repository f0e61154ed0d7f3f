#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform::ui {
class Image;
class ImageView;
class View;
}  // namespace platform::ui

// How a view shows a picture from an address (avatars in rows, on buttons): the placeholder at
// once, then the picture once the shared remote-image loader has it, while the view lives. Only
// http(s) and file:// addresses are fetched; any other keeps the placeholder and cancels what the
// view was loading. A picture loaded is named by its address. Main thread.
namespace RemoteImageShowing {

using Apply = std::function<void(platform::ui::View& view, std::shared_ptr<const platform::ui::Image> image)>;

// `apply` puts an image on the view (the placeholder first).
void show(platform::ui::View& view, const std::optional<std::string>& url,
          std::shared_ptr<const platform::ui::Image> placeholder, Apply apply);
// The same for an image view's image.
void showInImageView(platform::ui::ImageView& view, const std::optional<std::string>& url,
                     std::shared_ptr<const platform::ui::Image> placeholder);

// The picture at `url` (http(s) or file://) from the shared remote-image loader, handed to
// `done` once on the main thread: nullptr when it cannot be had (any other address included).
// What a photo browser loads its addresses with.
void loadImage(const std::string& url, std::function<void(std::shared_ptr<const platform::ui::Image>)> done);

}  // namespace RemoteImageShowing
