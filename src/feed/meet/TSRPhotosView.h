#pragma once

#include "feed/meet/TSRPhotoView.h"

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The picture grid of a status: nine picture views made once and shown, hidden and placed for
// up to nine addresses (one picture 150 x 150 and fitted, more as 70 x 70 squares on a 75-point
// pitch, two columns for exactly four, else three). A tapped picture opens the photo browser at
// its index with the larger renditions ("thumbnail" read as "bmiddle" in each address). A
// status holding more than nine addresses shows, lays out and browses the first nine.
// Main thread.
class TSRPhotosView : public platform::ui::View {
public:
    static constexpr std::size_t kCapacity = 9;

    // One picture handed to the browser: its larger address and the view it grows from.
    struct BrowserPhoto {
        std::string url;
        std::weak_ptr<platform::ui::ImageView> sourceImageView;
    };
    // How the photo browser is shown; the application installs it. Without one, the tapped
    // picture is shown full screen as it is. Process-wide; reset by ProcessState::resetAll().
    using BrowserPresenter = std::function<void(const std::vector<BrowserPhoto>& photos, std::size_t currentIndex)>;
    static void setBrowserPresenter(BrowserPresenter presenter);

    explicit TSRPhotosView(const platform::ui::Rect& frame = {});

    // The grid's size for that many pictures (counted up to nine).
    static platform::ui::Size photosViewSizeWithPhotosCount(std::size_t count);

    const std::vector<std::string>& photos() const { return photos_; }
    void setPhotos(std::vector<std::string> photos);
    const std::vector<std::shared_ptr<TSRPhotoView>>& photoViews() const { return photoViews_; }

    // Opens the browser at picture `index`.
    void photoTap(std::size_t index);
    // The browser's photos: one per picture shown.
    std::vector<BrowserPhoto> browserPhotos() const;

private:
    std::vector<std::string> photos_;
    std::vector<std::shared_ptr<TSRPhotoView>> photoViews_;
};
