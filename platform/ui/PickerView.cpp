/*
 * Shows columns of rows, each turned by dragging, tapping or the mouse wheel, with the selected
 * row in the middle. Two flags drive the work: clearing valid_ makes ensureWheels() ask the data
 * source and delegate again, while a wheel's dirty flag makes layoutSubviews() rebuild its row
 * views. User input ends in pickRow(), which selects through selectRow() and then tells the
 * delegate; calling selectRow() directly tells nobody. The private geometry helpers expect wheels_
 * to be filled and the component index to be checked already.
 */
#include "platform/ui/PickerView.h"

#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasurer.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace platform::ui {

namespace {

// A row's title: in the system font of 21 points, shrunk as far as to half that when the title is
// wider than its wheel (less a margin of 4 points each side), as the phone's wheels do.
constexpr double kWheelTitleFontSize = 21;
constexpr double kWheelTitleMargin = 4;

// In a wheel 100 wide the room is 92. A title measuring 150 gets 21 * 92 / 150 = 12.88, rounded
// down to 12.5. One measuring 300 would need 6.44 and stops at 10.5, so it is still wider than the
// wheel.
double wheelTitleFontSize(const std::string& title, double wheelWidth) {
    const double room = wheelWidth - 2 * kWheelTitleMargin;
    const double wide = measureText(title, Font::systemFont(kWheelTitleFontSize)).width;
    if (wide <= room || wide <= 0 || room <= 0) return kWheelTitleFontSize;
    // Half points, rounded down, so that the shrunk title fits.
    return std::max(kWheelTitleFontSize / 2, std::floor(kWheelTitleFontSize * room / wide * 2) / 2);
}

}  // namespace

// The height is fixed at 216 whatever the frame says, and a width of zero or less becomes 320.
PickerView::PickerView(const Rect& frame) : View({frame.origin, {frame.width() > 0 ? frame.width() : 320, 216}}) {
    setClipsToBounds(true);
}

void PickerView::ensureWheels() {
    if (valid_) return;
    // Set before the callbacks below: they receive this picker and may query it, which would
    // otherwise start the whole reload again.
    valid_ = true;
    auto ds = dataSource_.lock();
    auto d = delegate_.lock();
    // Without a data source the count is 0, so the loop that dereferences it does not run.
    int n = ds ? std::max(0, ds->numberOfComponentsInPickerView(*this)) : 0;
    std::vector<Wheel> old = std::move(wheels_);
    wheels_.assign(static_cast<std::size_t>(n), {});
    for (int c = 0; c < n; ++c) {
        Wheel& w = wheels_[static_cast<std::size_t>(c)];
        w.rows = std::max(0, ds->pickerViewNumberOfRowsInComponent(*this, c));
        // A wheel that existed before keeps its selection and views, so a reload does not jump
        // back to the first row. The clamp below handles a shorter list: row 9 of what are now 5
        // rows becomes row 4.
        if (static_cast<std::size_t>(c) < old.size()) {
            w.selected = old[static_cast<std::size_t>(c)].selected;
            w.clip = old[static_cast<std::size_t>(c)].clip;
            w.shown = std::move(old[static_cast<std::size_t>(c)].shown);
        }
        w.selected = std::clamp(w.selected, 0, std::max(0, w.rows - 1));
        auto width = d ? d->pickerViewWidthForComponent(*this, c) : std::nullopt;
        // Zero means no width was asked for; widthOfComponent() then gives the wheel a share of
        // what is left.
        w.askedWidth = std::max(0.0, width.value_or(0));
        w.rowHeight = d ? d->pickerViewRowHeightForComponent(*this, c).value_or(kDefaultRowHeight) : kDefaultRowHeight;
    }
    // Wheels that no longer exist would otherwise leave their clip views on screen.
    for (std::size_t c = static_cast<std::size_t>(n); c < old.size(); ++c)
        if (old[c].clip) old[c].clip->removeFromSuperview();
    setNeedsLayout();
}

int PickerView::numberOfComponents() {
    ensureWheels();
    return static_cast<int>(wheels_.size());
}

int PickerView::numberOfRowsInComponent(int c) {
    ensureWheels();
    return c >= 0 && c < numberOfComponents() ? wheels_[static_cast<std::size_t>(c)].rows : 0;
}

Size PickerView::rowSizeForComponent(int c) {
    ensureWheels();
    if (c < 0 || c >= numberOfComponents()) return {};
    return {widthOfComponent(c), wheels_[static_cast<std::size_t>(c)].rowHeight};
}

// An empty wheel stores 0 as its selection, so the row count is checked to report -1 instead.
int PickerView::selectedRowInComponent(int c) {
    ensureWheels();
    if (c < 0 || c >= numberOfComponents()) return -1;
    const Wheel& w = wheels_[static_cast<std::size_t>(c)];
    return w.rows > 0 ? w.selected : -1;
}

// An out-of-range row goes to the nearest end. The layout runs before returning, so the row views
// already match the new selection; the last argument is ignored and the change is not animated.
void PickerView::selectRow(int row, int c, bool) {
    ensureWheels();
    if (c < 0 || c >= numberOfComponents()) return;
    Wheel& w = wheels_[static_cast<std::size_t>(c)];
    w.selected = std::clamp(row, 0, std::max(0, w.rows - 1));
    w.dirty = true;
    setNeedsLayout();
    layoutIfNeeded();
}

// The counts, widths and heights of all wheels are asked for again, but only this wheel is marked
// for rebuilding here.
void PickerView::reloadComponent(int c) {
    valid_ = false;
    ensureWheels();
    if (c >= 0 && c < numberOfComponents()) wheels_[static_cast<std::size_t>(c)].dirty = true;
    layoutIfNeeded();
}

void PickerView::reloadAllComponents() {
    valid_ = false;
    ensureWheels();
    for (auto& w : wheels_) w.dirty = true;
    layoutIfNeeded();
}

// With 320 points and asked widths of 100, none and none, the two others get 110 each. The
// division cannot be by zero: it is reached only when this wheel asked for no width, so at least
// one is counted as flexible.
double PickerView::widthOfComponent(int c) const {
    const double asked = wheels_[static_cast<std::size_t>(c)].askedWidth;
    if (asked > 0) return asked;
    double fixed = 0;
    int flexible = 0;
    for (const Wheel& w : wheels_) {
        if (w.askedWidth > 0) fixed += w.askedWidth;
        else ++flexible;
    }
    return std::max(0.0, bounds().width() - fixed) / flexible;
}

// Wheels stand side by side from the left edge without gaps.
Rect PickerView::wheelFrame(int c) const {
    double x = 0;
    for (int k = 0; k < c; ++k) x += widthOfComponent(k);
    return {x, 0, widthOfComponent(c), bounds().height()};
}

int PickerView::componentAt(Point p) const {
    for (int c = 0; c < static_cast<int>(wheels_.size()); ++c)
        if (wheelFrame(c).contains(p)) return c;
    return -1;
}

// Only rows near the selection have views; others give nullptr. Layout runs first so that the
// lookup sees the current ones.
View* PickerView::viewForRowForComponent(int row, int c) {
    ensureWheels();
    layoutIfNeeded();
    if (c < 0 || c >= numberOfComponents()) return nullptr;
    for (auto& [r, v] : wheels_[static_cast<std::size_t>(c)].shown)
        if (r == row) return v.get();
    return nullptr;
}

void PickerView::layoutSubviews() {
    ensureWheels();
    auto d = delegate_.lock();
    double h = bounds().height();
    for (int c = 0; c < static_cast<int>(wheels_.size()); ++c) {
        Wheel& w = wheels_[static_cast<std::size_t>(c)];
        if (!w.clip) {
            w.clip = std::make_shared<View>();
            w.clip->setClipsToBounds(true);
            // Touches pass through to the picker, whose own touch methods turn the wheels.
            w.clip->setUserInteractionEnabled(false);
            w.clip->setAccessibilityIdentifier("wheel" + std::to_string(c));
            addSubview(w.clip);
        }
        const Rect frame = wheelFrame(c);
        w.clip->setFrame(frame);
        // A wheel whose size changed (the picker given its frame after its wheels loaded, or a
        // new one) lays its rows out anew: they span the wheel, their titles shrink to its width
        // and the selected row sits in its middle.
        if (frame.size != w.laidOutSize) w.dirty = true;
        if (!w.dirty) continue;
        w.dirty = false;
        w.laidOutSize = frame.size;
        const double width = frame.width();
        // The rows that fit around the selected one.
        int reach = static_cast<int>(std::ceil((h / 2) / w.rowHeight));
        // Old row views are taken down and offered to the delegate one at a time for reuse; those
        // left over are released at the end.
        std::vector<std::shared_ptr<View>> spare;
        for (auto& [r, v] : w.shown) {
            v->removeFromSuperview();
            spare.push_back(v);
        }
        w.shown.clear();
        // At height 216 with rows of 44, reach is ceil(108 / 44) = 3. With row 1 of 10 selected,
        // rows 0 to 4 get views.
        for (int r = std::max(0, w.selected - reach); r <= std::min(w.rows - 1, w.selected + reach); ++r) {
            std::shared_ptr<View> view;
            std::shared_ptr<View> reuse = spare.empty() ? nullptr : spare.back();
            if (d) view = d->pickerViewViewForRowForComponentReusingView(*this, r, c, reuse);
            if (view) {
                // Taken off the pile only if the delegate used it, so a refused view is offered
                // again for the next row.
                if (view == reuse) spare.pop_back();
            } else {
                auto label = std::make_shared<Label>();
                label->setTextAlignment(TextAlignment::Center);
                label->setFont(Font::systemFont(kWheelTitleFontSize));
                if (d)
                    if (auto t = d->pickerViewTitleForRowForComponent(*this, r, c)) {
                        label->setText(*t);
                        label->setFont(Font::systemFont(wheelTitleFontSize(*t, width)));
                    }
                view = label;
            }
            // With the same sizes the selected row sits at 86, the one after it at 130 and the one
            // before at 42.
            double y = h / 2 - w.rowHeight / 2 + (r - w.selected) * w.rowHeight;
            view->setFrame({0, y, width, w.rowHeight});
            // Rows fade by 0.2 per step: 0.8, 0.6, 0.4, then 0.3 from the fourth on. The selected
            // row is set to 1 explicitly, since a reused view may still be faded.
            if (r != w.selected) view->setAlpha(std::max(0.3, 1.0 - 0.2 * std::abs(r - w.selected)));
            else view->setAlpha(1);
            w.clip->addSubview(view);
            w.shown.emplace_back(r, view);
        }
    }
}

// The two lines bound the middle row, using the first wheel's row height for the full width.
void PickerView::drawRect(GraphicsContext& ctx, const Rect&) {
    Rect b = bounds();
    double rh = wheels_.empty() ? kDefaultRowHeight : wheels_.front().rowHeight;
    Color line = Color::grey(0.8);
    ctx.fillRect({0, b.midY() - rh / 2, b.width(), 0.5}, line);
    ctx.fillRect({0, b.midY() + rh / 2, b.width(), 0.5}, line);
}

// A turn past either end stops at the end row, and pickRow() reports it even if the selection did
// not change.
void PickerView::turnComponent(int c, int rows) {
    ensureWheels();
    if (c < 0 || c >= numberOfComponents()) return;
    const Wheel& w = wheels_[static_cast<std::size_t>(c)];
    pickRow(std::clamp(w.selected + rows, 0, std::max(0, w.rows - 1)), c);
}

void PickerView::pickRow(int row, int c) {
    ensureWheels();
    if (c < 0 || c >= numberOfComponents()) return;
    Wheel& w = wheels_[static_cast<std::size_t>(c)];
    if (w.rows == 0) return;
    row = std::clamp(row, 0, w.rows - 1);
    selectRow(row, c, true);
    // Holds the picker until the call returns, as the delegate may drop the last other reference
    // to it. The selection is already updated, so the delegate reads the new row.
    auto keep = weak_from_this().lock();
    if (auto d = delegate_.lock()) d->pickerViewDidSelectRowInComponent(*this, row, c);
}

// Returns false when nothing turns: no wheel under the point, no vertical movement, or the end
// already reached.
bool PickerView::turnWithWheel(Point point, Point movement) {
    ensureWheels();
    const int c = componentAt(point);
    const double along = convertMovementFromWindow(movement).y;
    if (c < 0 || along == 0) return false;
    const Wheel& w = wheels_[static_cast<std::size_t>(c)];
    // Any movement counts as at least one row: 0.2 of a notch turns one, 2.4 turn two. A negative
    // movement goes to later rows.
    const double notches = std::max(1.0, std::round(std::abs(along) / Application::kPointsPerWheelNotch));
    const int row = std::clamp(w.selected + static_cast<int>(along < 0 ? notches : -notches), 0, std::max(0, w.rows - 1));
    if (row == w.selected) return false;
    turnComponent(c, row - w.selected);
    return true;
}

void PickerView::touchesBegan(const Touches& touches, const Event&) {
    if (!touches.empty()) touchStart_ = touches.front()->locationInView(this);
}

void PickerView::touchesEnded(const Touches& touches, const Event&) {
    if (touches.empty()) return;
    Point end = touches.front()->locationInView(this);
    // The wheel is the one where the touch began, so a drag that strays sideways still turns it.
    int c = componentAt(touchStart_);
    if (c < 0) return;
    const Wheel& w = wheels_[static_cast<std::size_t>(c)];
    double dy = end.y - touchStart_.y;
    if (std::abs(dy) > 10) {
        // Dragging up brings later rows, hence the minus: 90 points up with rows of 44 gives 2
        // rows forward.
        turnComponent(c, static_cast<int>(std::lround(-dy / w.rowHeight)));
        return;
    }
    // A tap on a row above or below the middle turns the wheel to it.
    int offset = static_cast<int>(std::lround((end.y - bounds().midY()) / w.rowHeight));
    // With the middle at 108, a tap at 150 is 42 / 44 of a row away and rounds to the next row. A
    // tap beyond the last row is clamped in pickRow().
    pickRow(w.selected + offset, c);
}

}  // namespace platform::ui
