/*
 * Applies the image once, when the page loads, so a picture or view set afterwards is not picked
 * up here.
 */
#include "unreached/DetailViewController.h"

void DetailViewController::viewDidLoad() {
    platform::ui::ViewController::viewDidLoad();
    if (!imageView_) return;
    imageView_->setImage(image_);
    imageView_->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    imageView_->setAutoresizingMask(platform::ui::Autoresizing::FlexibleWidth);
}

void DetailViewController::dismiss() { dismissViewController(true); }
