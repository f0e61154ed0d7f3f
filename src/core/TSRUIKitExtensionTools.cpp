/*
 * Measures the text of text views and labels, builds two styles of bar button and a hidden prompt
 * label, and fits a title label to its text. The rect functions take their size from the matching
 * size functions and keep the view's own origin, so a caller can use the result as the new frame.
 * Both button factories start from one helper that sets the shared look and the tap handler, then
 * add their own corners and border. No state is kept between calls.
 */
#include "core/TSRUIKitExtensionTools.h"

#include <algorithm>

#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasurer.h"

using platform::ui::Color;
using platform::ui::Rect;
using platform::ui::Size;

namespace {

// Used as the height limit when measuring, so that only the width restricts the text and it can
// wrap onto as many lines as it needs.
constexpr double kUnlimited = 1e7;

std::shared_ptr<platform::ui::Button> barButton(const Rect& frame, const std::string& title,
                                                std::function<void()> action) {
    auto b = std::make_shared<platform::ui::Button>(frame);
    b->setBackgroundColor(Color::clear());
    b->setTitle(title);
    b->setTitleColor(Color::white());
    // An empty action gets no handler, because calling an empty std::function on a tap would
    // throw. The lambda holds its own copy, so the action outlives this call.
    if (action) b->addAction([action](platform::ui::Control&) { action(); }, platform::ui::ControlEvent::TouchUpInside);
    b->layer()->setMasksToBounds(true);
    return b;
}

}  // namespace

Size TSRUIKitExtensionTools::sizeForTextView(const platform::ui::TextView& textView) {
    // The 16 points come off before measuring and go back on afterwards, so wrapping happens at
    // the narrower width. A content width of 200 measures within 184, and text of 150 by 40 then
    // gives 166 by 56.
    const double width = textView.contentSize().width - 16;
    const Size s = platform::ui::measureText(textView.text(), textView.font(), {width, kUnlimited});
    return {s.width + 16, s.height + 16};
}

Rect TSRUIKitExtensionTools::rectForTextView(const platform::ui::TextView& textView) {
    return Rect(textView.frame().origin, sizeForTextView(textView));
}

Size TSRUIKitExtensionTools::sizeForUILabel(const platform::ui::Label& label) {
    // The label's current frame width is the limit, so the frame must be set before this is
    // called. Unlike the text view's measure, no margin is added.
    return platform::ui::measureText(label.text(), label.font(), {label.frame().width(), kUnlimited}, label.lineBreakMode());
}

Rect TSRUIKitExtensionTools::rectForUILabel(const platform::ui::Label& label) {
    return Rect(label.frame().origin, sizeForUILabel(label));
}

std::shared_ptr<platform::ui::Button> TSRUIKitExtensionTools::createNoBorderStandardBarButtonWithFrame(
    const Rect& frame, const std::string& title, std::function<void()> action) {
    auto b = barButton(frame, title, std::move(action));
    b->layer()->setCornerRadius(0);
    b->layer()->setBorderWidth(0);
    b->layer()->setBorderColor(Color::clear());
    return b;
}

std::shared_ptr<platform::ui::Button> TSRUIKitExtensionTools::createStandardBarButtonWithFrame(
    const Rect& frame, const std::string& title, std::function<void()> action) {
    auto b = barButton(frame, title, std::move(action));
    b->setTag(400002);
    b->layer()->setCornerRadius(2);
    b->layer()->setBorderWidth(1);
    b->layer()->setBorderColor(Color::white());
    return b;
}

std::shared_ptr<platform::ui::Label> TSRUIKitExtensionTools::addLabel(platform::ui::View& parent, const Rect& frame,
                                                                     const std::string& text,
                                                                     const platform::ui::Font& font, const Color& colour) {
    auto label = std::make_shared<platform::ui::Label>(frame);
    label->setText(text);
    label->setFont(font);
    label->setTextColor(colour);
    parent.addSubview(label);
    return label;
}

std::shared_ptr<platform::ui::Label> TSRUIKitExtensionTools::createNoResultPromptLabel() {
    const auto screen = platform::ui::Screen::main().bounds();
    // Leaves 15 points at either side: a screen of 320 by 568 gives x 15, y 234, width 290 and
    // height 21.
    auto label = std::make_shared<platform::ui::Label>(Rect(15, screen.height() / 2 - 50, screen.width() - 30, 21));
    label->setText("没有相关内容");
    label->setHidden(true);
    label->setTextAlignment(platform::ui::TextAlignment::Center);
    label->setNumberOfLines(2);
    label->setLineBreakMode(platform::ui::LineBreakMode::TruncateTail);
    label->setAdjustsFontSizeToFitWidth(false);
    label->setTextColor(Color::rgb(0.66275, 0.67412, 0.67059, 1));
    label->setBackgroundColor(Color::clear());
    label->setOpaque(false);
    label->setShadowOffset({0, -1});
    label->setUserInteractionEnabled(false);
    label->setAutoresizingMask(platform::ui::Autoresizing::FlexibleRightMargin |
                               platform::ui::Autoresizing::FlexibleBottomMargin);
    label->setContentMode(platform::ui::ContentMode::Left);
    label->setClipsToBounds(true);
    return label;
}

void TSRUIKitExtensionTools::setNavigationTitle(platform::ui::Label& label, const std::string& text) {
    label.setText(text);
    // The text has to be set first, since this measures what the label now holds.
    const double width = label.sizeThatFits({0, 0}).width;
    const platform::ui::Rect frame = label.frame();
    // Only the width changes. A measured width of 30 becomes 54, 120 stays 120, and 250 becomes
    // 180.
    label.setFrame(platform::ui::Rect(frame.x(), frame.y(), std::clamp(width, 54.0, 180.0), frame.height()));
}
