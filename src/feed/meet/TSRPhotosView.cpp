/*
 * Lays out a status's pictures and opens a browser on the one tapped. One index ties everything
 * together: view i shows address i, its tap passes i to photoTap, and the browser asks for its
 * photos by the same number. photos_ keeps the full list it was given, so code that counts or
 * indexes it first limits the count to kCapacity.
 */
#include "feed/meet/TSRPhotosView.h"

#include "core/RemoteImageShowing.h"

#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace {

// The pitch is the side plus a gap of 5, the same 5 that photosViewSizeWithPhotosCount adds
// between pictures; change them together.
constexpr double kPhotoSide = 70;
constexpr double kPitch = 75;

// Used for both the grid's size and its placing, so the two agree on columns. Four pictures form a
// 2 x 2 block instead of a row of three and one left over.
std::size_t columnsFor(std::size_t count) { return count == 4 ? 2 : 3; }

// Replaces each occurrence, going on after the inserted word: "thumbnail/a.jpg" becomes
// "bmiddle/a.jpg". An address without the word comes back unchanged.
std::string largerRendition(std::string url) {
    static const std::string from = "thumbnail";
    static const std::string to = "bmiddle";
    for (auto pos = url.find(from); pos != std::string::npos; pos = url.find(from, pos + to.size())) {
        url.replace(pos, from.size(), to);
    }
    return url;
}

}  // namespace

TSRPhotosView::TSRPhotosView(const platform::ui::Rect& frame) : View(frame) {
    for (std::size_t i = 0; i < kCapacity; ++i) {
        auto photo = std::make_shared<TSRPhotoView>();
        photo->setTag(static_cast<int>(i));
        photo->setUserInteractionEnabled(true);
        auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
        // The index is captured by value and stays right for good, because the views are never
        // reordered; setPhotos only changes what they show.
        tap->addAction([this, i](platform::ui::GestureRecognizer&) { photoTap(i); });
        photo->addGestureRecognizer(tap);
        addSubview(photo);
        photoViews_.push_back(photo);
    }
}

platform::ui::Size TSRPhotosView::photosViewSizeWithPhotosCount(std::size_t count) {
    count = std::min(count, kCapacity);
    const std::size_t columns = columnsFor(count);
    // Division rounded up. Five pictures take 3 columns and (5 + 2) / 3 = 2 rows, so the grid is 3
    // * 70 + 2 * 5 = 220 wide and 2 * 70 + 5 = 145 high.
    const std::size_t rows = (count + columns - 1) / columns;
    const auto used = static_cast<double>(std::min(count, columns));
    return {kPhotoSide * used + 5 * (used - 1), kPhotoSide * static_cast<double>(rows) + 5 * (static_cast<double>(rows) - 1)};
}

void TSRPhotosView::setPhotos(std::vector<std::string> photos) {
    photos_ = std::move(photos);
    const std::size_t count = std::min(photos_.size(), kCapacity);
    const std::size_t columns = columnsFor(count);
    for (std::size_t i = 0; i < kCapacity; ++i) {
        auto& view = *photoViews_[i];
        // Views beyond the count are hidden, not removed, so a later and longer list can use them
        // again.
        if (i >= count) {
            view.setHidden(true);
            continue;
        }
        view.setHidden(false);
        view.setPhoto(photos_[i]);
        // Fills row by row, with whole-number division before the cast. Of six pictures, index 4
        // is in column 1 of row 1, at (75, 75); of four, index 2 starts the second row, at (0,
        // 75).
        const double x = static_cast<double>(i % columns) * kPitch;
        const double y = static_cast<double>(i / columns) * kPitch;
        // Both branches set frame, content mode and clipping, since the first view may go from a
        // single picture to a grid and back.
        if (count == 1) {
            view.setFrame({x, y, 150, 150});
            view.setContentMode(platform::ui::ContentMode::ScaleAspectFit);
            view.setClipsToBounds(false);
        } else {
            view.setFrame({x, y, kPhotoSide, kPhotoSide});
            view.setContentMode(platform::ui::ContentMode::ScaleAspectFill);
            view.setClipsToBounds(true);
        }
    }
}

std::vector<TSRPhotosView::BrowserPhoto> TSRPhotosView::browserPhotos() const {
    std::vector<BrowserPhoto> photos;
    for (std::size_t i = 0; i < std::min(photos_.size(), kCapacity); ++i) {
        photos.push_back({largerRendition(photos_[i]), photoViews_[i]});
    }
    return photos;
}

// Must use the same limit as photoBrowserPhotoAtIndex, or the browser would count photos that it
// then cannot get.
std::size_t TSRPhotosView::numberOfPhotosInPhotoBrowser(platform::ui::PhotoBrowser&) {
    return std::min(photos_.size(), kCapacity);
}

std::optional<platform::ui::PhotoBrowserPhoto> TSRPhotosView::photoBrowserPhotoAtIndex(platform::ui::PhotoBrowser&,
                                                                                      std::size_t index) {
    if (index >= std::min(photos_.size(), kCapacity)) return std::nullopt;
    return platform::ui::PhotoBrowserPhoto{nullptr, largerRendition(photos_[index])};
}

void TSRPhotosView::photoTap(std::size_t index) {
    // A hidden view has no address behind it, so an index past the shown pictures opens nothing.
    if (index >= std::min(photos_.size(), kCapacity)) return;
    auto* app = platform::ui::Application::sharedIfAny();
    auto* window = app ? app->keyWindow() : nullptr;
    platform::ui::ViewController* root = window ? window->rootViewController().get() : nullptr;
    // Without an application, key window or root screen there is nothing to present on.
    if (!root) return;
    auto browser = std::make_shared<platform::ui::PhotoBrowser>(this);
    browser->setDisplayNavArrows(true);
    browser->setImageLoader(RemoteImageShowing::loadImage);
    browser->reloadData();
    browser->setCurrentPhotoIndex(index);
    auto navigation = std::make_shared<platform::ui::NavigationController>(browser);
    navigation->setModalTransitionStyle(platform::ui::ModalTransitionStyle::CrossDissolve);
    // The screen on top presents it (the root itself may already present another screen).
    platform::ui::ViewController* top = root;
    while (top->presentedViewController()) top = top->presentedViewController();
    top->presentViewController(navigation, true);
}
