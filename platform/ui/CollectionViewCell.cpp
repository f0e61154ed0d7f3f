/*
 * Keeps a cell's layers stacked as background, selected background, then content, and sizes them
 * to the bounds on layout. The selected and highlighted setters and the selected-background setter
 * all go through updateBackground, which keeps the selected background in the view tree only while
 * either state is on.
 */
#include "platform/ui/CollectionViewCell.h"

namespace platform::ui {

CollectionViewCell::CollectionViewCell(const Rect& frame) : CollectionReusableView(frame) {
    contentView_ = std::make_shared<View>(bounds());
    contentView_->setAccessibilityIdentifier("contentView");
    addSubview(contentView_);
}

void CollectionViewCell::setBackgroundView(std::shared_ptr<View> v) {
    // The old view is detached only if it is still in this cell; one that has since moved to
    // another parent stays there.
    if (backgroundView_ && backgroundView_->superview() == this) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(v);
    if (backgroundView_) insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

void CollectionViewCell::setSelectedBackgroundView(std::shared_ptr<View> v) {
    if (selectedBackgroundView_ && selectedBackgroundView_->superview() == this) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(v);
    updateBackground();
}

void CollectionViewCell::setSelected(bool s) {
    selected_ = s;
    updateBackground();
}

void CollectionViewCell::setHighlighted(bool h) {
    highlighted_ = h;
    updateBackground();
}

void CollectionViewCell::updateBackground() {
    if (!selectedBackgroundView_) return;
    bool on = selected_ || highlighted_;
    // Going in just below the content view puts it above the background view, which is inserted at
    // index 0. The superview test stops a second state from inserting it again.
    if (on && selectedBackgroundView_->superview() != this) insertSubviewBelow(selectedBackgroundView_, contentView_.get());
    if (!on && selectedBackgroundView_->superview() == this) selectedBackgroundView_->removeFromSuperview();
    setNeedsLayout();
}

void CollectionViewCell::layoutSubviews() {
    Rect b = bounds();
    contentView_->setFrame(b);
    if (backgroundView_) backgroundView_->setFrame(b);
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(b);
}

std::string CollectionViewCell::debugDetails() const {
    std::string s;
    if (!reuseIdentifier().empty()) s += " reuse=" + reuseIdentifier();
    if (selected_) s += " selected";
    return s;
}

}  // namespace platform::ui
