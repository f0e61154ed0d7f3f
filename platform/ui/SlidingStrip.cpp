/*
 * Lines views up in a horizontal scroll view and brings one of them to rest at the centre. The
 * constructor computes the positions once from the given frame. A tap, a drag that stops dead and
 * the end of deceleration all lead to select, which scrolls the view to the middle and reports it.
 */
#include "platform/ui/SlidingStrip.h"

#include <cmath>
#include <limits>

namespace platform::ui {

SlidingStrip::SlidingStrip(const Rect& frame, std::vector<std::shared_ptr<View>> views, Selection onSelect)
    : View(frame), views_(std::move(views)), onSelect_(std::move(onSelect)) {
    setBackgroundColor(Color::clear());
    scrollView_ = std::make_shared<ScrollView>(Rect({0, 0}, frame.size));
    scrollView_->setClipsToBounds(true);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setBackgroundColor(Color::clear());
    scrollView_->setAlwaysBounceHorizontal(true);
    scrollView_->setDelegate(this);
    addSubview(scrollView_);

    const double width = frame.width();
    // Half the spare width goes before the first view, so it is centred at offset 0: in a 320 wide
    // strip a 100 wide view starts at 110.
    double x = views_.empty() ? 0 : (width - views_.front()->frame().width()) / 2;
    double end = x;
    for (const auto& v : views_) {
        Rect f = v->frame();
        f.origin = {x, (frame.height() - f.height()) / 2};
        v->setFrame(f);
        scrollView_->addSubview(v);
        end = x + f.width();
        x = end + kGap;
    }
    const double lastWidth = views_.empty() ? 0 : views_.back()->frame().width();
    // The matching space after the last view makes the furthest scroll offset exactly the one that
    // centres it.
    scrollView_->setContentSize({end + (width - lastWidth) / 2, frame.height()});

    tap_ = std::make_shared<TapGestureRecognizer>();
    // Touches still reach the views themselves while the tap is being recognized.
    tap_->setCancelsTouchesInView(false);
    tap_->addTarget(this, &SlidingStrip::tapped);
    scrollView_->addGestureRecognizer(tap_);
}

// Compares centres in content coordinates. On a tie the earlier view wins, and an empty strip
// gives 0, so callers check for views first.
std::size_t SlidingStrip::nearestToCentre() const {
    const double centre = scrollView_->contentOffset().x + scrollView_->bounds().width() / 2;
    std::size_t best = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < views_.size(); ++i) {
        const double d = std::abs(views_[i]->center().x - centre);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

void SlidingStrip::select(std::size_t index, bool animated) {
    if (index >= views_.size()) return;
    const auto& view = views_[index];
    const double x = view->center().x - scrollView_->bounds().width() / 2;
    scrollView_->setContentOffset({x, scrollView_->contentOffset().y}, animated);
    // Called even when the view was already centred, and without waiting for an animated scroll to
    // finish.
    if (onSelect_) onSelect_(*view, index);
}

void SlidingStrip::tapped(GestureRecognizer& recognizer) {
    // Measured in the scroll view's coordinates, like the views' frames. A tap in a gap selects
    // nothing.
    const Point p = recognizer.locationInView(scrollView_.get());
    for (std::size_t i = 0; i < views_.size(); ++i) {
        if (views_[i]->frame().contains(p)) {
            select(i, true);
            return;
        }
    }
}

void SlidingStrip::scrollViewDidEndDragging(ScrollView&, bool willDecelerate) {
    // If the strip will go on moving, the choice waits for scrollViewDidEndDecelerating, so one
    // swipe does not select twice.
    if (!willDecelerate && !views_.empty()) select(nearestToCentre(), true);
}

void SlidingStrip::scrollViewDidEndDecelerating(ScrollView&) {
    if (!views_.empty()) select(nearestToCentre(), true);
}

}  // namespace platform::ui
