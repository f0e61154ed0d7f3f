#pragma once

#include "platform/foundation/WeakRef.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

class SwipeTableCell;

// Which way the finger went: a swipe from right to left reveals buttons at the row's right
// edge, one from left to right at its left edge.
enum class SwipeDirection { LeftToRight, RightToLeft };

// What a swipe-to-reveal row asks its owner. All optional.
class SwipeTableCellDelegate {
public:
    virtual ~SwipeTableCellDelegate() = default;
    // The buttons a swipe that way reveals, the first nearest the row's edge. None keeps the
    // row closed that way (and leaves the swipe to whoever else watches it).
    virtual std::vector<std::shared_ptr<Button>> swipeTableCellButtons(SwipeTableCell&, SwipeDirection) { return {}; }
    // A revealed button was tapped (its place in the answer above); true closes the row.
    virtual bool swipeTableCellTappedButton(SwipeTableCell&, int, SwipeDirection) { return true; }
};

// A table row that a sideways swipe slides aside to reveal the buttons its delegate gives for
// that direction. A button is as wide as its frame says (70 points when it says nothing) and
// as high as the row. While the row is open, a swipe the other way or a tap on the row closes
// it (the tap selects nothing); reuse closes it too. Swipes are read in window coordinates, so
// a row turned with its table still opens the way the finger goes. Main thread.
class SwipeTableCell : public TableViewCell, public GestureRecognizerDelegate {
public:
    static constexpr double kDefaultButtonWidth = 70;

    explicit SwipeTableCell(TableViewCellStyle style = TableViewCellStyle::Default, std::string reuseIdentifier = {});

    void setSwipeDelegate(WeakRef<SwipeTableCellDelegate> delegate) { swipeDelegate_ = std::move(delegate); }
    SwipeTableCellDelegate* swipeDelegate() const { return swipeDelegate_.get(); }

    // Opens the row that way with the delegate's buttons; false (and closed) when it gives none.
    bool showSwipe(SwipeDirection direction);
    void hideSwipe();
    std::optional<SwipeDirection> openDirection() const { return open_; }
    const std::vector<std::shared_ptr<Button>>& revealedButtons() const { return buttons_; }

    void layoutSubviews() override;
    void prepareForReuse() override;
    bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override;

private:
    SwipeDirection directionOf(const GestureRecognizer& recognizer) const;
    void swiped(GestureRecognizer& recognizer);
    void tapped(std::size_t index);
    double revealedWidth() const;

    WeakRef<SwipeTableCellDelegate> swipeDelegate_;
    std::shared_ptr<SwipeGestureRecognizer> leftSwipe_;
    std::shared_ptr<SwipeGestureRecognizer> rightSwipe_;
    std::optional<SwipeDirection> open_;
    std::vector<std::shared_ptr<Button>> buttons_;
    // Covers the slid row while it is open: a tap on it closes the row.
    std::shared_ptr<Button> closer_;
};

}  // namespace platform::ui
