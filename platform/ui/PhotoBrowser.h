#pragma once

#include "platform/foundation/WeakRef.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform::ui {

class ActivityIndicatorView;
class Button;
class Image;
class ImageView;
class Label;
class PhotoBrowser;

// One picture of a photo browser: the image itself, or the address it is loaded from (a
// "file://" URL, or any address the browser's image loader takes). A photo given by address
// may bring the picture it opens from (what its thumbnail shows): shown while the address
// loads, and kept when the address cannot be had.
struct PhotoBrowserPhoto {
    std::shared_ptr<const Image> image;
    std::string url;
    std::shared_ptr<const Image> placeholder = nullptr;
};

// What a photo browser shows. Asked again by every reloadData().
class PhotoBrowserDataSource {
public:
    virtual ~PhotoBrowserDataSource() = default;
    virtual std::size_t numberOfPhotosInPhotoBrowser(PhotoBrowser& browser) = 0;
    // nullopt when there is no photo at `index`.
    virtual std::optional<PhotoBrowserPhoto> photoBrowserPhotoAtIndex(PhotoBrowser& browser, std::size_t index) = 0;
};

// A full-screen photo browser: one photo at a time on black, laid out under translucent black
// bars (it lives in a navigation screen of its own; the status bar turns light while it shows
// and back as it goes), with the position ("2 / 3") as the title,
// a close control ("完成") that dismisses the navigation screen it is presented in, and
// previous/next arrows in a bar along the foot, each disabled at its end of the list. A swipe
// left or right also turns the page while the photo is not zoomed in; a double tap zooms in
// (twice the resting scale, about the tapped point) and back. The bars stay on screen.
//
// A photo rests zoomed to fit the screen; with zoomPhotosToFill it fills the screen instead
// when its shape is close to the screen's (so that little of it is cut off), and fits
// otherwise. A photo given by address shows a spinner (over its placeholder, if any) until it
// is loaded: "file://" addresses are read from disk, others go to the image loader, and one
// that cannot be had keeps its placeholder, or without one shows "图片无法显示". Main thread.
class PhotoBrowser final : public ViewController, public ScrollViewDelegate {
public:
    // Hands the loaded image (nullptr: none could be had) to `done`, once, on the main thread.
    using ImageLoaded = std::function<void(std::shared_ptr<const Image>)>;
    using ImageLoader = std::function<void(const std::string& url, ImageLoaded done)>;

    // Within this difference of width/height ratios a photo fills the screen (zoomPhotosToFill).
    static constexpr double kFillRatioTolerance = 0.17;
    static constexpr double kToolbarHeight = 44;

    explicit PhotoBrowser(WeakRef<PhotoBrowserDataSource> dataSource = nullptr);
    ~PhotoBrowser() override;

    void setDataSource(WeakRef<PhotoBrowserDataSource> dataSource) { dataSource_ = std::move(dataSource); }
    // Loads addresses other than "file://" ones; without one they cannot be shown.
    void setImageLoader(ImageLoader loader) { imageLoader_ = std::move(loader); }

    bool displayNavArrows() const { return displayNavArrows_; }
    void setDisplayNavArrows(bool display);
    bool zoomPhotosToFill() const { return zoomPhotosToFill_; }
    void setZoomPhotosToFill(bool fill);

    // Asks the data source again: the count, then the current photo (the index kept, moved
    // back onto the last photo when the list got shorter).
    void reloadData();
    std::size_t numberOfPhotos() const { return count_; }
    std::size_t currentIndex() const { return index_; }
    // Shows the photo at `index` (the last one when `index` is past it).
    void setCurrentPhotoIndex(std::size_t index);
    void showNextPhoto();
    void showPreviousPhoto();
    // The close control's action: dismisses the presentation the browser is part of.
    void done();

    // What is on screen, for tests and tools.
    std::shared_ptr<const Image> displayedImage() const;
    ScrollView* zoomingScrollView() const { return page_.get(); }
    Button* previousButton() const { return previousButton_.get(); }
    Button* nextButton() const { return nextButton_.get(); }
    bool isLoadingPhoto() const;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    StatusBarStyle preferredStatusBarStyle() const override { return StatusBarStyle::LightContent; }

    std::shared_ptr<View> viewForZoomingInScrollView(ScrollView& scrollView) override;

private:
    void showCurrentPhoto();
    void displayImage(std::shared_ptr<const Image> image);
    void displayFailure();
    void layoutPhoto();
    void centrePhoto();
    void updateControls();
    void toggleZoom(Point where);

    WeakRef<PhotoBrowserDataSource> dataSource_;
    ImageLoader imageLoader_;
    bool displayNavArrows_ = true;
    bool zoomPhotosToFill_ = false;
    std::size_t count_ = 0;
    std::size_t index_ = 0;
    std::uint64_t loadSerial_ = 0;   // which load the current page waits for
    StatusBarStyle statusBarStyleBefore_ = StatusBarStyle::Default;   // put back when the browser goes

    std::shared_ptr<ScrollView> page_;
    std::shared_ptr<ImageView> photoView_;
    std::shared_ptr<ActivityIndicatorView> spinner_;
    std::shared_ptr<Label> failureLabel_;
    std::shared_ptr<View> toolbar_;
    std::shared_ptr<Button> previousButton_;
    std::shared_ptr<Button> nextButton_;
};

}  // namespace platform::ui
