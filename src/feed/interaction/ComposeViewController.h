#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

// The compose screen. Main thread.
class ComposeViewController : public platform::ui::ViewController {
public:
    using ImageList = std::vector<std::shared_ptr<const platform::ui::Image>>;

    const ImageList& imageArray() const { return imageArray_; }
    // What an opener that brings photos does once the screen is presented.
    void takePhotos(const ImageList& photos) { imageArray_.insert(imageArray_.end(), photos.begin(), photos.end()); }

    void viewDidLoad() override;

private:
    ImageList imageArray_;
};
