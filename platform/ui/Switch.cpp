#include "platform/ui/Switch.h"

#include "platform/ui/Image.h"

namespace platform::ui {

Switch::Switch(const Rect& frame) : Control({frame.origin, {51, 31}}) {}

void Switch::setFrame(const Rect& frame) { Control::setFrame({frame.origin, {51, 31}}); }

void Switch::setOn(bool on, bool) {
    on_ = on;
    setNeedsDisplay();
}

void Switch::touchesEnded(const Touches& touches, const Event& event) {
    bool inside = !touches.empty() && bounds().insetBy(-kTrackingSlop, -kTrackingSlop).contains(touches.front()->locationInView(this));
    Control::touchesEnded(touches, event);
    if (!isEnabled() || !inside) return;
    on_ = !on_;
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEvent::ValueChanged);
}

void Switch::drawRect(GraphicsContext& ctx, const Rect&) {
    Rect b = bounds();
    auto image = on_ ? onImage_ : offImage_;
    if (image) {
        ctx.drawImage(*image, b);
    } else {
        Color track = on_ ? onTint_.value_or(Color::rgb(0.3, 0.85, 0.39)) : Color::grey(0.9);
        ctx.fill(Path::roundedRect(b, b.height() / 2), track);
    }
    double d = b.height() - 4;
    Rect thumb{on_ ? b.maxX() - 2 - d : b.minX() + 2, b.minY() + 2, d, d};
    ctx.fillEllipse(thumb, thumbTint_.value_or(Color::white()));
    ctx.stroke(Path::ellipse(thumb), Color::grey(0, 0.1), 0.5);
}

std::string Switch::debugDetails() const { return std::string(on_ ? " on" : " off") + Control::debugDetails(); }

}  // namespace platform::ui
