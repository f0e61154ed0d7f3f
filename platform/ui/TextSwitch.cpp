/*
 * A control that draws its track through Switch and lays a label over the part the thumb leaves
 * free. Changes of state or text meet in showState(), which fills the label and asks for layout
 * and drawing; layout then picks the label's side from the same flag. A tap takes that path too
 * and reports the change afterwards.
 */
#include "platform/ui/TextSwitch.h"

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"

namespace platform::ui {

TextSwitch::TextSwitch(const Rect& frame) : Control(frame) {
    text_ = std::make_shared<Label>();
    text_->setFont(Font::boldSystemFont(11));
    text_->setTextAlignment(TextAlignment::Center);
    text_->setBackgroundColor(Color::clear());
    // Touches pass the label by and reach the switch itself.
    text_->setUserInteractionEnabled(false);
    addSubview(text_);
    showState();
}

void TextSwitch::setOn(bool on) {
    on_ = on;
    showState();
}

void TextSwitch::setOnText(std::string text) {
    onText_ = std::move(text);
    showState();
}

void TextSwitch::setOffText(std::string text) {
    offText_ = std::move(text);
    showState();
}

// Layout is asked for as well as drawing, since the label changes sides with the state.
void TextSwitch::showState() {
    text_->setText(on_ ? onText_ : offText_);
    text_->setTextColor(on_ ? Color::white() : Color::grey(0.55));
    setNeedsLayout();
    setNeedsDisplay();
}

void TextSwitch::touchesEnded(const Touches& touches, const Event& event) {
    const bool inside = Switch::liftedInside(*this, touches);
    Control::touchesEnded(touches, event);
    if (!isEnabled() || !inside) return;
    // The state flips first, so a handler of the action reads the new isOn().
    setOn(!on_);
    sendActionsForControlEvents(ControlEvent::ValueChanged);
}

void TextSwitch::layoutSubviews() {
    Control::layoutSubviews();
    // The text takes the part of the track the thumb leaves free.
    const Rect b = bounds();
    // The thumb is as wide as the track is high: at 60 by 24 the label spans x 0 to 36 while on
    // and 24 to 60 while off.
    const double thumb = b.height();
    text_->setFrame(on_ ? Rect(b.minX(), b.minY(), b.width() - thumb, b.height())
                        : Rect(b.minX() + thumb, b.minY(), b.width() - thumb, b.height()));
}

void TextSwitch::drawRect(GraphicsContext& context, const Rect&) {
    Switch::drawTrack(context, bounds(), on_, std::nullopt, std::nullopt);
}

std::string TextSwitch::debugDetails() const { return std::string(on_ ? " on" : " off") + Control::debugDetails(); }

}  // namespace platform::ui
