/*
 * Two swipe recognisers drive one open or closed state, held in open_ together with the revealed
 * buttons and the closer. A swipe on a closed row asks the delegate for buttons, adds them as
 * subviews and opens the row; a swipe the other way, a tap on the closer or reuse takes them away.
 * Frames are set only in layoutSubviews, so opening and closing first change the state and then
 * run a layout pass inside an animation.
 */
#include "platform/ui/SwipeTableCell.h"

namespace platform::ui {

namespace {

constexpr double kSlideSeconds = 0.2;

}  // namespace

SwipeTableCell::SwipeTableCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)),
      leftSwipe_(std::make_shared<SwipeGestureRecognizer>()),
      rightSwipe_(std::make_shared<SwipeGestureRecognizer>()) {
    leftSwipe_->setDirection(SwipeGestureRecognizer::Left);
    rightSwipe_->setDirection(SwipeGestureRecognizer::Right);
    for (const auto& swipe : {leftSwipe_, rightSwipe_}) {
        swipe->setDelegate(this);
        swipe->addTarget(this, &SwipeTableCell::swiped);
        addGestureRecognizer(swipe);
    }
}

SwipeDirection SwipeTableCell::directionOf(const GestureRecognizer& recognizer) const {
    return &recognizer == leftSwipe_.get() ? SwipeDirection::RightToLeft : SwipeDirection::LeftToRight;
}

bool SwipeTableCell::gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
    const SwipeDirection direction = directionOf(recognizer);
    // An open row takes a swipe the other way, which closes it.
    if (open_) return *open_ != direction;
    auto* delegate = swipeDelegate();
    // Only whether there are buttons matters here. showSwipe asks again and keeps that second
    // answer, so a swipe that opens the row calls the delegate twice.
    return delegate && !delegate->swipeTableCellButtons(*this, direction).empty();
}

void SwipeTableCell::swiped(GestureRecognizer& recognizer) {
    // The direction needs no check: while the row is open, gestureRecognizerShouldBegin lets only
    // the opposite swipe through.
    if (open_) {
        hideSwipe();
        return;
    }
    showSwipe(directionOf(recognizer));
}

bool SwipeTableCell::showSwipe(SwipeDirection direction) {
    hideSwipe();
    auto* delegate = swipeDelegate();
    if (!delegate) return false;
    buttons_ = delegate->swipeTableCellButtons(*this, direction);
    if (buttons_.empty()) return false;
    // Set only once there are buttons. No layout pass may run between here and the making of
    // closer_, because layoutSubviews uses closer_ whenever open_ is set.
    open_ = direction;
    // The delegate may keep the buttons longer than the cell lives, so their actions hold the cell
    // weakly and do nothing once it is gone.
    WeakRef<SwipeTableCell> me(this);
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i]->addAction(
            [me, i](Control&) {
                if (auto* cell = me.get()) cell->tapped(i);
            },
            ControlEvent::TouchUpInside);
        addSubview(buttons_[i]);
    }
    closer_ = std::make_shared<Button>();
    closer_->setBackgroundColor(Color::clear());
    closer_->setAccessibilityIdentifier("swipeCloser");
    closer_->addAction(
        [me](Control&) {
            if (auto* cell = me.get()) cell->hideSwipe();
        },
        ControlEvent::TouchUpInside);
    addSubview(closer_);
    setNeedsLayout();
    View::animate(kSlideSeconds, [this] { layoutIfNeeded(); });
    return true;
}

void SwipeTableCell::hideSwipe() {
    // A closed row returns at once, so showSwipe and prepareForReuse can call this without asking
    // first.
    if (!open_) return;
    open_.reset();
    for (const auto& button : buttons_) button->removeFromSuperview();
    buttons_.clear();
    if (closer_) closer_->removeFromSuperview();
    closer_.reset();
    setNeedsLayout();
    View::animate(kSlideSeconds, [this] { layoutIfNeeded(); });
}

void SwipeTableCell::tapped(std::size_t index) {
    if (!open_ || index >= buttons_.size()) return;
    const SwipeDirection direction = *open_;
    // The delegate may delete the row, and the table let the cell go.
    const auto keep = sharedView();
    auto* delegate = swipeDelegate();
    const bool close = !delegate || delegate->swipeTableCellTappedButton(*this, static_cast<int>(index), direction);
    if (close) hideSwipe();
}

// Frame widths of 0 and 90 give 70 + 90 = 160. layoutSubviews writes the widths it used into the
// frames, so later passes reach the same sum.
double SwipeTableCell::revealedWidth() const {
    double width = 0;
    for (const auto& button : buttons_) width += button->frame().width() > 0 ? button->frame().width() : kDefaultButtonWidth;
    return width;
}

void SwipeTableCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    if (!open_) return;
    const Rect b = bounds();
    const double width = revealedWidth();
    const bool right = *open_ == SwipeDirection::RightToLeft;
    Rect content = contentView()->frame();
    // The shift is added to the frame the base class has just left, so that call must put the
    // content back at rest on each pass, or the shifts would add up.
    content.origin.x += right ? -width : width;
    contentView()->setFrame(content);
    closer_->setFrame(content);
    bringSubviewToFront(closer_.get());
    // The first button stands nearest the edge the row was pulled from.
    double edge = right ? b.width() : 0;
    // In a row 320 wide opened at the right, widths 70 and 90 put the first button at 250 and the
    // second at 160. Each is brought forward after the closer, so it stays above it and gets its
    // own taps.
    for (const auto& button : buttons_) {
        const double w = button->frame().width() > 0 ? button->frame().width() : kDefaultButtonWidth;
        const double x = right ? edge - w : edge;
        button->setFrame({x, 0, w, b.height()});
        bringSubviewToFront(button.get());
        edge = right ? edge - w : edge + w;
    }
}

void SwipeTableCell::prepareForReuse() {
    TableViewCell::prepareForReuse();
    hideSwipe();
}

}  // namespace platform::ui
