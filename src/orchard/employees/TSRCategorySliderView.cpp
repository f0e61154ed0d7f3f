/*
 * Lays out item views one after another in a scroll view and keeps one of them at the middle.
 * Taps, slow releases and ended decelerations all lead to slideItemAtIndex, which moves the scroll
 * offset and, with autoSelect_ on, reports the item. An item's tag is its index in categoryViews_,
 * the link between a tapped view and its place. Positions are fixed when an item is added, from
 * the strip's size and the padding at that time, so later changes to either do not move items
 * already there.
 */
#include "orchard/employees/TSRCategorySliderView.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

#include <cmath>

using platform::ui::Rect;

namespace {

constexpr double kSlidingAreaTop = 64;
constexpr int kBackgroundTag = 100;
// Starting distance for the search below. The comparison is strict, so an item exactly this far
// away is not chosen either.
constexpr double kNoneNearer = 1000;

}  // namespace

TSRCategorySliderView::TSRCategorySliderView(const Rect& frame, const std::vector<std::shared_ptr<platform::ui::View>>& items,
                                             unsigned direction, SelectionBlock selected)
    : View(frame), selected_(std::move(selected)), direction_(direction) {
    setClipsToBounds(true);
    // As high as the strip but shifted down, so its lowest 64 points are clipped: in a strip 300
    // high it runs from 64 to 364 and 236 points of it show.
    scrollView_ = std::make_shared<platform::ui::ScrollView>(Rect(0, kSlidingAreaTop, frame.width(), frame.height()));
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setBackgroundColor(platform::ui::Color::clear());
    scrollView_->setDelegate(this);
    addSubview(scrollView_);
    // Runs last because adding an item needs the scroll view and direction_. These items are set
    // with the default padding of 50; setCategoryViewPadding affects those added afterwards.
    for (const auto& item : items) addCategotyView(item);
}

std::shared_ptr<TSRCategorySliderView> TSRCategorySliderView::acrossScreen(
    double height, const std::vector<std::shared_ptr<platform::ui::View>>& items, SelectionBlock selected) {
    return std::make_shared<TSRCategorySliderView>(Rect(0, 0, platform::ui::Screen::main().bounds().width(), height),
                                                   items, 0, std::move(selected));
}

std::optional<int> TSRCategorySliderView::nearestIndex(const std::vector<double>& itemCentres, double centre) {
    double best = kNoneNearer;
    std::optional<int> index;
    for (std::size_t i = 0; i < itemCentres.size(); ++i) {
        // Truncation can make unequal distances tie: with centre 50 and items at -0.8 and 100.2,
        // the distances 50.8 and 50.2 both become 50, and the first item wins although the second
        // is slightly nearer.
        const double distance = std::fabs(std::trunc(centre - itemCentres[i]));
        if (distance < best) {
            best = distance;
            index = static_cast<int>(i);
        }
    }
    return index;
}

void TSRCategorySliderView::addCategotyView(const std::shared_ptr<platform::ui::View>& item) {
    if (!item || direction_ > 1) return;
    // Taken before the frame is rewritten: the size is kept, while the item's former origin is
    // dropped.
    const Rect own = item->frame();
    const double W = frame().width(), H = frame().height();
    if (across()) {
        const double x = categoryViews_.empty() ? W / 2 - own.width() / 2 : categoryViews_.back()->frame().maxX() + padding_;
        item->setFrame({x, 0, own.width(), own.height()});
        // Ends the content half a strip beyond the last item's centre. In a strip 320 wide with
        // items of 128, the first stands at 96 and the second at 96 + 128 + 50 = 274, giving a
        // content width of 274 + 64 + 160 = 498. The furthest offset is then 498 - 320 = 178,
        // which puts the second item's centre, 338, exactly in the middle.
        scrollView_->setContentSize({x + own.width() / 2 + W / 2, scrollView_->contentSize().height});
    } else {
        const double y = categoryViews_.empty() ? H / 2 - own.height() / 2 : categoryViews_.back()->frame().maxY() + padding_;
        item->setFrame({0, y, own.width(), own.height()});
        scrollView_->setContentSize({scrollView_->contentSize().width, y + own.height() / 2 + H / 2});
    }
    scrollView_->addSubview(item);
    auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
    tap->setNumberOfTapsRequired(1);
    tap->addTarget(this, &TSRCategorySliderView::categoryViewTapped);
    item->addGestureRecognizer(tap);
    item->setUserInteractionEnabled(true);
    // Set before the item is stored, so the current count is its index. categoryViewTapped relies
    // on it, so the tag must not be changed by the item's owner.
    item->setTag(static_cast<int>(categoryViews_.size()));
    categoryViews_.push_back(item);
}

// Scrolls so that the item's centre meets the strip's: an item centred at 338 in a strip 320 wide
// needs offset 178. The other axis keeps its offset, and an index outside the list is ignored.
void TSRCategorySliderView::slideItemAtIndex(int index, bool animated) {
    if (index < 0 || static_cast<std::size_t>(index) >= categoryViews_.size()) return;
    auto& item = *categoryViews_[static_cast<std::size_t>(index)];
    const auto offset = scrollView_->contentOffset();
    if (direction_ == 0) {
        scrollView_->setContentOffset({item.frame().midX() - width() / 2, offset.y}, animated);
    } else if (direction_ == 1) {
        scrollView_->setContentOffset({offset.x, item.frame().midY() - height() / 2}, animated);
    }
    // The callback runs as soon as the scroll has been started, not when an animated one has
    // finished.
    if (autoSelect_ && selected_) selected_(item, index);
}

void TSRCategorySliderView::categoryViewTapped(platform::ui::GestureRecognizer& recognizer) {
    if (!recognizer.view()) return;
    const int index = recognizer.view()->tag();
    slideItemAtIndex(index, true);
    // With autoSelect_ on, slideItemAtIndex has already reported the item; this covers the other
    // setting, so a tap is reported once either way.
    if (selected_ && !autoSelect_) selected_(*categoryViews_[static_cast<std::size_t>(index)], index);
}

void TSRCategorySliderView::setBackgroundImage(std::shared_ptr<const platform::ui::Image> image) {
    backgroundImage_ = image;
    // A second call swaps the picture in the existing view, found by its tag, instead of adding
    // another.
    if (auto* existing = dynamic_cast<platform::ui::ImageView*>(viewWithTag(kBackgroundTag))) {
        existing->setImage(std::move(image));
        return;
    }
    auto picture = std::make_shared<platform::ui::ImageView>(frame());
    picture->setImage(std::move(image));
    picture->setTag(kBackgroundTag);
    addSubview(picture);
    // The new picture was added last and would otherwise cover the items.
    bringSubviewToFront(scrollView_.get());
}

void TSRCategorySliderView::setX(double x) { setFrame({x, frame().y(), frame().width(), frame().height()}); }
void TSRCategorySliderView::setY(double y) { setFrame({frame().x(), y, frame().width(), frame().height()}); }

void TSRCategorySliderView::moveX(double x, double duration, std::function<void()> completion) {
    // The completion is optional, and it runs whether or not the animation finished, as the flag
    // is ignored.
    View::animate(duration, [this, x] { setX(x); }, [completion = std::move(completion)](bool) {
        if (completion) completion();
    });
}

void TSRCategorySliderView::moveY(double y, double duration, std::function<void()> completion) {
    View::animate(duration, [this, y] { setY(y); }, [completion = std::move(completion)](bool) {
        if (completion) completion();
    });
}

// Setting the present offset without animation halts a scroll in progress where it is.
void TSRCategorySliderView::stopScroll() { scrollView_->setContentOffset(scrollView_->contentOffset(), false); }

void TSRCategorySliderView::scrollViewWillEndDragging(platform::ui::ScrollView& scrollView, platform::ui::Point velocity,
                                                      platform::ui::Point&) {
    if (!autoScroll_) return;
    // Released with speed: it snaps once the deceleration ends.
    if ((across() && velocity.x == 0) || (direction_ == 1 && velocity.y == 0)) snap(scrollView);
}

void TSRCategorySliderView::scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView) {
    if (autoScroll_) snap(scrollView);
}

void TSRCategorySliderView::snap(const platform::ui::ScrollView& scrollView) {
    std::vector<double> centres;
    for (const auto& item : categoryViews_) centres.push_back(across() ? item->frame().midX() : item->frame().midY());
    // The strip's middle in content coordinates, the same measure as the item centres: offset 150
    // in a strip 320 wide looks at 310. With no items there is no nearest one and nothing moves.
    const double centre = across() ? scrollView.contentOffset().x + width() / 2
                                   : scrollView.contentOffset().y + height() / 2;
    if (auto index = nearestIndex(centres, centre)) slideItemAtIndex(*index, true);
}
