/*
 * Loads a picture into the view itself and keeps a badge above it: setPhoto decides whether the
 * badge shows, layoutSubviews where it sits.
 */
#include "feed/meet/TSRPhotoView.h"

#include "core/ImageQv.h"
#include "core/RemoteImageShowing.h"

#include "platform/ui/Layer.h"

TSRPhotoView::TSRPhotoView(const platform::ui::Rect& frame) : ImageView(frame) {
    auto badge = ImageQv::imageWithName("timeline_image_gif");
    gifView_ = std::make_shared<platform::ui::ImageView>(badge);
    addSubview(gifView_);
}

void TSRPhotoView::setPhoto(const std::string& photo) {
    photo_ = photo;
    // Case matters: "a.gif" shows the badge, "a.GIF" does not.
    gifView_->setHidden(!photo.ends_with("gif"));
    RemoteImageShowing::showInImageView(*this, photo, ImageQv::imageWithName("timeline_image_placeholder"));
}

void TSRPhotoView::layoutSubviews() {
    ImageView::layoutSubviews();
    // With the anchor at (1, 1), the position names the badge's bottom-right corner: (70, 70) in a
    // 70 x 70 view.
    gifView_->layer()->setAnchorPoint({1, 1});
    gifView_->layer()->setPosition({frame().width(), frame().height()});
}
