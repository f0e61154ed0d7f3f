/*
 * Flips a flag when a touch lifts inside the control, and paints the track and thumb as paths from
 * that flag. The hit test and the drawing are static and take what they need as arguments, so
 * other controls can share them.
 */
#include "platform/ui/Switch.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"

namespace platform::ui {

// Only the origin of the given frame counts; setFrame keeps to the same fixed size.
Switch::Switch(const Rect& frame) : Control({frame.origin, {51, 31}}) {}

void Switch::setFrame(const Rect& frame) { Control::setFrame({frame.origin, {51, 31}}); }

void Switch::setOn(bool on, bool) {
    on_ = on;
    setNeedsDisplay();
}

bool Switch::liftedInside(Control& control, const Touches& touches) {
    return !touches.empty() && control.bounds()
                                   .insetBy(-kTrackingSlop, -kTrackingSlop)
                                   .contains(touches.front()->locationInView(&control));
}

void Switch::touchesEnded(const Touches& touches, const Event& event) {
    // Worked out before the base class handles the touch, so nothing its actions do to the view
    // can change the answer.
    const bool inside = liftedInside(*this, touches);
    Control::touchesEnded(touches, event);
    if (!isEnabled() || !inside) return;
    on_ = !on_;
    setNeedsDisplay();
    // Sent after the flag has changed, so a handler that calls isOn() reads the new state.
    sendActionsForControlEvents(ControlEvent::ValueChanged);
}

void Switch::drawTrack(GraphicsContext& ctx, const Rect& b, bool on, const std::optional<Color>& onTint,
                       const std::optional<Color>& thumbTint) {
    const Path track = Path::roundedRect(b.insetBy(0.5, 0.5), (b.height() - 1) / 2);
    if (on) {
        ctx.fill(track, onTint.value_or(Color::rgb255(76, 217, 100)));
    } else {
        // Off: a white track inside a light grey outline.
        ctx.fill(track, Color::white());
        ctx.stroke(track, Color::rgb255(229, 229, 229), 1.5);
    }
    // For bounds of 51 x 31 the thumb is 28 across and its left edge stands at 1.5 when off and at
    // 51 - 1.5 - 28 = 21.5 when on.
    const double d = b.height() - 3;
    const Rect thumb{on ? b.maxX() - 1.5 - d : b.minX() + 1.5, b.minY() + 1.5, d, d};
    ctx.fillEllipse(thumb.offsetBy(0, 1.5), Color::grey(0, 0.12));
    ctx.fillEllipse(thumb, thumbTint.value_or(Color::white()));
    ctx.stroke(Path::ellipse(thumb), Color::grey(0, 0.1), 0.5);
}

void Switch::drawRect(GraphicsContext& ctx, const Rect&) { drawTrack(ctx, bounds(), on_, onTint_, thumbTint_); }

std::string Switch::debugDetails() const { return std::string(on_ ? " on" : " off") + Control::debugDetails(); }

}  // namespace platform::ui
