/*
 * Keeps a process-wide table from group id to the buttons alive under it, and draws each button's
 * ring and dot. A button enters its group's list on construction and leaves it on destruction,
 * which keeps the raw pointers there valid. A tap takes the same path as code, setChecked(true),
 * which clears the rest of the group before the delegate hears.
 */
#include "platform/ui/RadioButton.h"

#include "platform/foundation/ProcessState.h"
#include "platform/ui/GraphicsContext.h"

#include <algorithm>
#include <map>
#include <vector>

namespace platform::ui {

namespace {

using Groups = std::map<std::string, std::vector<RadioButton*>>;

Groups& groups() {
    static Groups& kept = ProcessState::keep("ui.radioGroups", new Groups, [](Groups& g) { g.clear(); });
    return kept;
}

constexpr double kMark = 14;

}  // namespace

RadioButton::RadioButton(std::string groupId, const Rect& frame) : Button(frame), groupId_(std::move(groupId)) {
    groups()[groupId_].push_back(this);
    addAction([this](Control&) { setChecked(true); }, ControlEvent::TouchUpInside);
}

RadioButton::~RadioButton() {
    auto& members = groups()[groupId_];
    members.erase(std::remove(members.begin(), members.end(), this), members.end());
}

void RadioButton::setChecked(bool checked) {
    // Keeps a second tap on a checked button from telling the delegate again.
    if (checked_ == checked) return;
    checked_ = checked;
    setNeedsDisplay();
    // Unchecking ends here, so the calls made by the loop below neither walk the group again nor
    // reach a delegate.
    if (!checked) return;
    for (RadioButton* other : groups()[groupId_]) {
        if (other != this) other->setChecked(false);
    }
    if (auto* d = delegate_.get()) d->didSelectedRadioButton(*this, groupId_);
}

Rect RadioButton::titleRectForContentRect(const Rect& contentRect) const {
    // A content width of 100 leaves the title 83 points, starting 17 in; below 17 the width is
    // held at 0.
    return Rect(contentRect.x() + kMark + 3, contentRect.y(), std::max(0.0, contentRect.width() - kMark - 3),
                contentRect.height());
}

void RadioButton::drawRect(GraphicsContext& context, const Rect& rect) {
    Button::drawRect(context, rect);
    const double side = std::min(kMark, bounds().height());
    // In a button 20 high, side is 14 and the ring is 12 across at y = 4; the dot inside it is 5
    // across.
    const Rect mark(1, (bounds().height() - side) / 2 + 1, side - 2, side - 2);
    const Color orange = Color::rgb(1.0, 0.4035, 0);
    context.stroke(Path::ellipse(mark), checked_ ? orange : Color::grey(0.6), 1);
    if (checked_) context.fillEllipse(mark.insetBy(3.5, 3.5), orange);
}

}  // namespace platform::ui
