#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"

#include <memory>

// A page showing one image, presented modally. Whoever presents it gives it its image view
// (placed in the page's view) and the image before it shows; the page fits the image into
// the view with its aspect ratio kept. dismiss() closes it. Main thread.
class DetailViewController : public platform::ui::ViewController {
public:
    const std::shared_ptr<const platform::ui::Image>& image() const { return image_; }
    void setImage(std::shared_ptr<const platform::ui::Image> image) { image_ = std::move(image); }
    const std::shared_ptr<platform::ui::ImageView>& imageView() const { return imageView_; }
    void setImageView(std::shared_ptr<platform::ui::ImageView> imageView) { imageView_ = std::move(imageView); }

    void viewDidLoad() override;
    void dismiss();

private:
    std::shared_ptr<const platform::ui::Image> image_;
    std::shared_ptr<platform::ui::ImageView> imageView_;
};
