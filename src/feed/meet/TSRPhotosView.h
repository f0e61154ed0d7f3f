#pragma once

#include "feed/meet/TSRPhotoView.h"

#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

// The picture grid of a status: nine picture views made once and shown, hidden and placed for
// up to nine addresses (one picture 150 x 150 and fitted, more as 70 x 70 squares on a 75-point
// pitch, two columns for exactly four, else three). A tapped picture opens the full-screen
// photo browser at its index over the key window's screen, on the larger renditions
// ("thumbnail" read as "bmiddle" in each address); the grid answers the browser's questions
// while it shows. A status holding more than nine addresses shows, lays out and browses the
// first nine. Main thread.
class TSRPhotosView : public platform::ui::View, public platform::ui::PhotoBrowserDataSource {
public:
    static constexpr std::size_t kCapacity = 9;

    // One picture handed to the browser: its larger address and the view it is shown in.
    struct BrowserPhoto {
        std::string url;
        std::weak_ptr<platform::ui::ImageView> sourceImageView;
    };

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

    std::size_t numberOfPhotosInPhotoBrowser(platform::ui::PhotoBrowser& browser) override;
    std::optional<platform::ui::PhotoBrowserPhoto> photoBrowserPhotoAtIndex(platform::ui::PhotoBrowser& browser,
                                                                           std::size_t index) override;

private:
    std::vector<std::string> photos_;
    std::vector<std::shared_ptr<TSRPhotoView>> photoViews_;
};
