#pragma once

#include "platform/ui/PhotoBrowser.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// The full-screen photo browser of the pay tab's details: the photos at a list of addresses,
// each opening from the picture view that shows it on the detail, opened at one of them,
// presented over the key window's screens in a navigation screen of its own. An address the
// remote-image loader cannot fetch (an entry that is no address included) keeps what its
// picture view shows: the placeholder. Main thread.
class TSRUrlPhotoBrowser final : public platform::ui::PhotoBrowserDataSource {
public:
    using SourceViews = std::vector<std::shared_ptr<platform::ui::ImageView>>;

    // Shows the photos, starting at `index`; entry i opens from `sourceViews[i]`. Nothing when
    // there are no photos or no window.
    static void show(std::vector<std::string> urls, const SourceViews& sourceViews, std::size_t index);

    TSRUrlPhotoBrowser(std::vector<std::string> urls, const SourceViews& sourceViews);

    std::size_t numberOfPhotosInPhotoBrowser(platform::ui::PhotoBrowser&) override { return urls_.size(); }
    std::optional<platform::ui::PhotoBrowserPhoto> photoBrowserPhotoAtIndex(platform::ui::PhotoBrowser&,
                                                                            std::size_t index) override;

private:
    std::vector<std::string> urls_;
    std::vector<std::shared_ptr<const platform::ui::Image>> placeholders_;
};
