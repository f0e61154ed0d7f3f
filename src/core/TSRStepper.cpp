/*
 * Lays out two buttons in one of three forms and turns each tap into a call of the owner's block.
 * An initWithFrame form creates the view, works out both button frames from the given size, has
 * addButtons create and wire the buttons, and then adds its own styling. A tap travels from the
 * button through leftBtnClicked or rightBtnClicked to the block set for that side.
 */
#include "core/TSRStepper.h"

#include "platform/ui/Layer.h"

using platform::ui::Button;
using platform::ui::Color;
using platform::ui::ControlEvent;
using platform::ui::Rect;

namespace {

const Color kOrange = Color::rgb(1.0, 0.5, 0.0);

}  // namespace

TSRStepper::TSRStepper(const Rect& frame) : View(frame) {}

// Call once per stepper: a second call would add another pair of subviews, while the fields would
// point at the new pair alone.
void TSRStepper::addButtons(const Rect& minus, const Rect& plus, const Color& titleColor) {
    subtractBtn_ = std::make_shared<Button>(minus);
    subtractBtn_->setTitle("-");
    subtractBtn_->setTitleColor(titleColor);
    subtractBtn_->addTarget(this, &TSRStepper::leftBtnClicked, ControlEvent::TouchUpInside);
    addSubview(subtractBtn_);
    addBtn_ = std::make_shared<Button>(plus);
    addBtn_->setTitle("+");
    addBtn_->setTitleColor(titleColor);
    addBtn_->addTarget(this, &TSRStepper::rightBtnClicked, ControlEvent::TouchUpInside);
    addSubview(addBtn_);
}

std::shared_ptr<TSRStepper> TSRStepper::initWithFrame(const Rect& frame) {
    auto s = std::make_shared<TSRStepper>(frame);
    const double w = frame.width(), h = frame.height();
    // At width 100 the buttons cover 0 to 48 and 52 to 100.
    s->addButtons(Rect(0, 0, w / 2 - 2, h), Rect(w / 2 + 2, 0, w / 2 - 2, h), kOrange);
    for (auto* b : {s->subtractBtn_.get(), s->addBtn_.get()}) {
        b->layer()->setCornerRadius(3);
        b->layer()->setBorderWidth(1);
        b->layer()->setBorderColor(kOrange);
    }
    return s;
}

std::shared_ptr<TSRStepper> TSRStepper::initWithFrame(const Rect& frame, std::shared_ptr<const platform::ui::Image> leftBtn,
                                                      std::shared_ptr<const platform::ui::Image> rightBtn) {
    auto s = std::make_shared<TSRStepper>(frame);
    const double w = frame.width(), h = frame.height();
    s->addButtons(Rect(0, 0, w / 2, h), Rect(w / 2, 0, w / 2, h), kOrange);
    // The "-" and "+" titles from addButtons stay set beside the images.
    s->subtractBtn_->setImage(std::move(leftBtn));
    s->addBtn_->setImage(std::move(rightBtn));
    return s;
}

std::shared_ptr<TSRStepper> TSRStepper::initWithFrame(const Rect& frame, double) {
    auto s = std::make_shared<TSRStepper>(frame);
    const double w = frame.width(), h = frame.height();
    // At width 100 the buttons cover 0 to 25 and 75 to 100.
    s->addButtons(Rect(0, 0, w / 4, h), Rect(3 * w / 4, 0, w / 4, h), Color::black());
    s->subtractBtn_->setBackgroundColor(Color::white());
    s->addBtn_->setBackgroundColor(Color::white());
    return s;
}

void TSRStepper::leftBtnClicked(platform::ui::Control&) {
    // Calling an empty std::function throws, so a tap without a block is ignored.
    if (subtractBlock_) subtractBlock_();
}

void TSRStepper::rightBtnClicked(platform::ui::Control&) {
    if (addBlock_) addBlock_();
}
