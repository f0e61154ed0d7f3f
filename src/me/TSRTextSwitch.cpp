/*
 * Draws a switch by hand and keeps its label in step with its state. Changes of state or text go
 * through showState, which updates the label and asks for a new layout and drawing; layoutSubviews
 * then places the label and drawRect paints the track and thumb, both reading on_.
 */
#include "me/TSRTextSwitch.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Path.h"

using platform::ui::Color;
using platform::ui::Rect;

namespace {
Color switchOnColor() { return Color::rgb(1.0, 102.9 / 255, 0); }
}  // namespace

TSRTextSwitch::TSRTextSwitch(const Rect& frame) : Control(frame) {
    text_ = std::make_shared<platform::ui::Label>();
    text_->setFont(platform::ui::Font::boldSystemFont(11));
    text_->setTextAlignment(platform::ui::TextAlignment::Center);
    addSubview(text_);
    showState();
}

void TSRTextSwitch::setOn(bool on) {
    on_ = on;
    showState();
}

void TSRTextSwitch::setOnText(std::string text) {
    onText_ = std::move(text);
    showState();
}

void TSRTextSwitch::setOffText(std::string text) {
    offText_ = std::move(text);
    showState();
}

void TSRTextSwitch::showState() {
    text_->setText(on_ ? onText_ : offText_);
    text_->setTextColor(on_ ? Color::white() : Color::grey(0.45));
    setNeedsLayout();
    setNeedsDisplay();
}

void TSRTextSwitch::touchesEnded(const platform::ui::Touches& touches, const platform::ui::Event& event) {
    // The negative inset widens the bounds by kTrackingSlop on each side, so a finger lifted just
    // outside still counts. Only the first touch is looked at.
    const bool inside = !touches.empty() && bounds().insetBy(-kTrackingSlop, -kTrackingSlop)
                                                .contains(touches.front()->locationInView(this));
    Control::touchesEnded(touches, event);
    // Checked after the base class has handled the end of the touch, which it therefore gets even
    // when nothing flips.
    if (!isEnabled() || !inside) return;
    // Flipped before the event is sent, so that a handler reading isOn() gets the new state.
    setOn(!on_);
    sendActionsForControlEvents(platform::ui::ControlEvent::ValueChanged);
}

void TSRTextSwitch::layoutSubviews() {
    Control::layoutSubviews();
    // The text takes the side of the track the thumb leaves free.
    const Rect b = bounds();
    // The thumb's share is a square of the track's height: at 60 by 24 the text spans 0 to 36
    // while on and 24 to 60 while off.
    const double thumb = b.height();
    text_->setFrame(on_ ? Rect(b.minX(), b.minY(), b.width() - thumb, b.height())
                        : Rect(b.minX() + thumb, b.minY(), b.width() - thumb, b.height()));
}

void TSRTextSwitch::drawRect(platform::ui::GraphicsContext& context, const Rect&) {
    const Rect b = bounds();
    context.fill(platform::ui::Path::roundedRect(b, b.height() / 2), on_ ? switchOnColor() : Color::grey(0.88));
    // Leaves 2 points around the thumb: at 60 by 24 it is 20 across and starts at 38 while on, at
    // 2 while off.
    const double d = b.height() - 4;
    const Rect thumb{on_ ? b.maxX() - 2 - d : b.minX() + 2, b.minY() + 2, d, d};
    context.fillEllipse(thumb, Color::white());
    context.stroke(platform::ui::Path::ellipse(thumb), Color::grey(0, 0.12), 0.5);
}

std::string TSRTextSwitch::debugDetails() const { return std::string(on_ ? " on" : " off") + Control::debugDetails(); }
