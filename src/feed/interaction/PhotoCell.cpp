/*
 * Shows one photo inset by 3 points on each side, framed at construction and again at each layout
 * pass, so the margin holds when the cell is resized.
 */
#include "feed/interaction/PhotoCell.h"

#include "platform/ui/Layer.h"

using platform::ui::Rect;

namespace {

Rect photoFrameIn(const Rect& b) { return Rect(b.x() + 3, b.y() + 3, b.width() - 6, b.height() - 6); }

}  // namespace

PhotoCell::PhotoCell(const Rect& frame) : CollectionViewCell(frame) {
    setBackgroundColor(platform::ui::Color::white());
    showImageView_ = std::make_shared<platform::ui::ImageView>(photoFrameIn(bounds()));
    showImageView_->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
    // Aspect fill can draw past the frame; the mask cuts that off and keeps the margin white.
    showImageView_->layer()->setMasksToBounds(true);
    addSubview(showImageView_);
}

void PhotoCell::layoutSubviews() {
    CollectionViewCell::layoutSubviews();
    // Cells are made before the grid gives them their size.
    showImageView_->setFrame(photoFrameIn(bounds()));
}
