/*
 * Lays an add-photo button into a white footer and passes its taps on to the delegate.
 * Construction and each layout pass frame the button with the same function, so it follows the
 * footer's size.
 */
#include "feed/interaction/ResuableView.h"

#include "platform/ui/Image.h"
#include "platform/ui/Layer.h"

using platform::ui::Rect;

namespace {

// As wide as the footer and 3 points more, not inset.
Rect addButtonFrameIn(const Rect& b) { return Rect(b.x() + 3, b.y() + 12, b.width() + 3, b.height() - 24); }

}  // namespace

ResuableView::ResuableView(const Rect& frame) : CollectionReusableView(frame) {
    setBackgroundColor(platform::ui::Color::white());
    addPhotoBtn_ = std::make_shared<platform::ui::Button>(addButtonFrameIn(bounds()));
    addPhotoBtn_->setAccessibilityIdentifier("addPhotoBtn");
    addPhotoBtn_->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
    addPhotoBtn_->setImage(platform::ui::Image::named("addImage.png"));
    addPhotoBtn_->layer()->setMasksToBounds(true);
    addPhotoBtn_->addTarget(this, &ResuableView::buttonAction, platform::ui::ControlEvent::TouchUpInside);
    addSubview(addPhotoBtn_);
}

void ResuableView::layoutSubviews() {
    CollectionReusableView::layoutSubviews();
    // A footer 100 high gives a button 76 high, from 12 to 88.
    addPhotoBtn_->setFrame(addButtonFrameIn(bounds()));
}

void ResuableView::buttonAction(platform::ui::Button&) {
    // The delegate is held weakly: with none set, or once it has gone, the tap does nothing.
    if (auto d = delegate_.lock()) d->clickAddPhotoBtnAction();
}
