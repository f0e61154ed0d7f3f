#pragma once

#include "platform/ui/PhotoBrowser.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// The full-screen photo browser of the pay tab's details: the photos at a list of addresses,
// opened at one of them, presented over the key window's screens in a navigation screen of its
// own. An address the remote-image loader cannot fetch shows the browser's failure text. Main
// thread.
class TSRUrlPhotoBrowser final : public platform::ui::PhotoBrowserDataSource {
public:
    // Shows the photos, starting at `index`; nothing when there are none or no window.
    static void show(std::vector<std::string> urls, std::size_t index);

    explicit TSRUrlPhotoBrowser(std::vector<std::string> urls) : urls_(std::move(urls)) {}

    std::size_t numberOfPhotosInPhotoBrowser(platform::ui::PhotoBrowser&) override { return urls_.size(); }
    std::optional<platform::ui::PhotoBrowserPhoto> photoBrowserPhotoAtIndex(platform::ui::PhotoBrowser&,
                                                                            std::size_t index) override;

private:
    std::vector<std::string> urls_;
};
