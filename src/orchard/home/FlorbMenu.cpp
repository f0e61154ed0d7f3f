/*
 * A round start button that throws its items out along an arc and draws them back. RoundButtonMenu
 * holds the views, the animation and the open state; FlorbMenu and FlorbMenuRight supply the arc
 * and report taps to their delegates. Joining a superview runs commonSetup, which must come before
 * opening because it creates the items and the animator. Items, positions and snaps share one
 * index, and the items are siblings of the menu, not its subviews.
 */
#include "orchard/home/FlorbMenu.h"

#include <cmath>

using platform::ui::Point;
using platform::ui::Rect;
using platform::ui::Size;

namespace {

// A size scaled by the menu's factor; the products are kept in single precision, as the
// menus have always stored them.
Size scaled(Size size, double extra = 0) {
    // The extra is added after scaling, so it is in final points and not multiplied by the factor.
    return {static_cast<float>(RoundButtonMenu::kImageScale * size.width) + extra,
            static_cast<float>(RoundButtonMenu::kImageScale * size.height) + extra};
}

// The angle of item `index`: 5π/4 plus a quarter turn's half per item (that product in single
// precision) minus the menu's own turn, rounded to single precision.
double itemAngle(int index, double turn) {
    // With a turn of 1.9, item 1 gets 3.927 + 0.785 - 1.9 = 2.812 radians. FlorbMenu then places
    // it about 77 points left of the centre and 5 below it, since y grows downwards.
    const float step = static_cast<float>(index) * 0.7853982f;
    return static_cast<float>(3.9269907951315464 + static_cast<double>(step) - turn);
}

}  // namespace

RoundButtonMenu::RoundButtonMenu(Point startPoint, std::shared_ptr<const platform::ui::Image> startImage,
                                 std::vector<std::shared_ptr<const platform::ui::Image>> submenuImages)
    : images_(std::move(submenuImages)) {
    count_ = static_cast<std::uint32_t>(images_.size());
    // A missing start image gives an empty size before scaling, so the menu is still built but has
    // no area to tap.
    const Size size = scaled(startImage ? startImage->size() : Size{});
    start_ = std::make_shared<platform::ui::ImageView>(Rect({0, 0}, size));
    start_->setImage(startImage);
    start_->setUserInteractionEnabled(true);
    start_->setAccessibilityIdentifier("start");
    tapOnStart_ = std::make_shared<platform::ui::TapGestureRecognizer>();
    tapOnStart_->addTarget(this, &RoundButtonMenu::startTapped);
    start_->addGestureRecognizer(tapOnStart_);
    setFrame(Rect(startPoint, size));
    addSubview(start_);
}

Point RoundButtonMenu::centerForFlorbAtIndex(int index) const {
    // The centre is in the superview's coordinates, which suits the items because they are added
    // to that same superview.
    const Point c = center();
    const Point offset = arcOffset(index);
    return {c.x + offset.x, c.y + offset.y};
}

Point FlorbMenu::arcOffset(int index) const {
    const double a = itemAngle(index, 1.9);
    return {81 * std::cos(a), -21 + 79 * std::sin(a)};
}

// With a turn of 0.8, items 0, 1 and 2 land at about (-80, 1), (-57, -56) and (-1, -80): from the
// left of the button up to straight above it.
Point FlorbMenuRight::arcOffset(int index) const {
    const double a = itemAngle(index, 0.8);
    return {80 * std::cos(a), 80 * std::sin(a)};
}

void RoundButtonMenu::didMoveToSuperview() {
    View::didMoveToSuperview();
    // This is also called when the menu leaves its superview; commonSetup needs a parent, so it is
    // skipped then.
    if (superview()) commonSetup();
}

void RoundButtonMenu::commonSetup() {
    platform::ui::View* parent = superview();
    for (auto& item : items_) {
        if (item->superview() == parent) item->removeFromSuperview();
    }
    // The three lists are emptied together to keep their indexes in step when the menu is added
    // again.
    items_.clear();
    positions_.clear();
    snaps_.clear();
    for (std::uint32_t i = 0; i < count_; ++i) {
        const auto& image = images_[i];
        auto item = std::make_shared<platform::ui::ImageView>(
            Rect({0, 0}, scaled(image ? image->size() : Size{}, 10)));
        item->setImage(image);
        item->setTag(kFirstItemTag + static_cast<int>(i));
        item->setUserInteractionEnabled(true);
        item->setAccessibilityIdentifier("florbItem" + std::to_string(i));
        parent->addSubview(item);
        // Opening positions are fixed here from the menu's present centre. Moving the menu later
        // does not update them, whereas folding reads the centre afresh.
        positions_.push_back(centerForFlorbAtIndex(static_cast<int>(i)));
        item->setCenter(center());
        auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
        tap->addTarget(this, &RoundButtonMenu::tapped);
        item->addGestureRecognizer(tap);
        item->setHidden(true);
        items_.push_back(std::move(item));
    }
    // The items were added after the menu and would cover it; this puts the start button back on
    // top of the folded pile.
    parent->bringSubviewToFront(this);
    animator_ = std::make_unique<platform::ui::DynamicAnimator>(parent);
    for (const auto& item : items_) {
        // These snaps are not given to the animator yet. They fill the slots so that snapTo finds
        // an entry to replace.
        auto snap = std::make_shared<platform::ui::SnapBehavior>(item, center());
        snap->setDamping(kSnapDamping);
        snaps_.push_back(std::move(snap));
    }
}

void RoundButtonMenu::removeFromSuperview() {
    // As siblings the items would stay on screen if the menu alone were removed.
    for (auto& item : items_) item->removeFromSuperview();
    View::removeFromSuperview();
}

void RoundButtonMenu::snapTo(std::size_t index, Point point) {
    if (!animator_ || index >= items_.size()) return;
    auto snap = std::make_shared<platform::ui::SnapBehavior>(items_[index], point);
    snap->setDamping(kSnapDamping);
    // The old snap goes before the new one is added, or both would pull the item towards different
    // points.
    animator_->removeBehavior(snaps_[index].get());
    snaps_[index] = snap;
    animator_->addBehavior(std::move(snap));
}

void RoundButtonMenu::snapToStartWithIndex(std::size_t index) { snapTo(index, center()); }

void RoundButtonMenu::snapToPostionsWithIndex(std::size_t index) {
    if (index < positions_.size()) snapTo(index, positions_[index]);
}

void RoundButtonMenu::removeSnapBehaviors() {
    if (!animator_) return;
    for (const auto& snap : snaps_) animator_->removeBehavior(snap.get());
}

void RoundButtonMenu::expandSubmenu() {
    for (std::size_t i = 0; i < items_.size(); ++i) snapToPostionsWithIndex(i);
    expanded_ = true;
}

void RoundButtonMenu::shrinkSubmenu() {
    // The completion keeps its own copy of the items, so a menu removed meanwhile still has
    // them hidden; a menu opened again before the fold has ended keeps them showing.
    auto items = items_;
    // Held weakly, so that a running fold does not keep the menu alive.
    std::weak_ptr<platform::ui::View> menu = sharedView();
    View::animate(
        kFoldDuration,
        [this] {
            for (std::size_t i = 0; i < items_.size(); ++i) snapToStartWithIndex(i);
        },
        [items, menu](bool) {
            auto me = std::static_pointer_cast<RoundButtonMenu>(menu.lock());
            if (me && me->isExpanded()) return;
            for (const auto& item : items) item->setHidden(true);
        });
    expanded_ = false;
}

void RoundButtonMenu::startTapped(platform::ui::GestureRecognizer&) {
    // The delegate is told first, so during this call isExpanded still gives the state before the
    // tap.
    tellStartTapped();
    removeSnapBehaviors();
    if (expanded_) shrinkSubmenu();
    else expandSubmenu();
    // The flag has just been switched above. Items are revealed on opening; on closing they stay
    // visible until the fold's completion hides them.
    if (expanded_) {
        for (const auto& item : items_) item->setHidden(false);
    }
}

void RoundButtonMenu::tapped(platform::ui::GestureRecognizer& recognizer) {
    // Taking the base tag away gives back the item's index, so the first image is reported as 0.
    if (auto* view = recognizer.view()) tellSelected(view->tag() - kFirstItemTag);
    shrinkSubmenu();
}

void FlorbMenu::tellStartTapped() {
    if (auto d = delegate_.lock()) d->startTapped(*this);
}

void FlorbMenu::tellSelected(int index) {
    if (auto d = delegate_.lock()) d->florbDidSelected(index);
}

void FlorbMenuRight::tellStartTapped() {
    if (auto d = delegate_.lock()) d->startTapped(*this);
}

// Reports through a callback separate from FlorbMenu's, so an object listening to both menus can
// tell equal indexes apart.
void FlorbMenuRight::tellSelected(int index) {
    if (auto d = delegate_.lock()) d->florbDidSelectedRight(index);
}
