/*
 * Shows a text field with an icon box at its left and an underline that changes with editing. The
 * factories store the icon names and then run build, which makes the box, records the sizes the
 * later methods reuse and subscribes to the field's own begin and end notifications. Those
 * notifications switch between the orange underline with the highlight icon and the grey underline
 * with the normal one. The text position depends on the width recorded in build.
 */
#include "core/TSRTextField.h"

#include "core/ImageQv.h"
#include "core/TSRUITextField.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NotificationNames.h"

using platform::ui::Rect;

TSRTextField::TSRTextField(const Rect& frame) : TextField(frame) {}

TSRTextField::~TSRTextField() = default;

void TSRTextField::build(bool withIcon) {
    const double h = frame().height();
    height_ = h;
    // Leaves one point free above and below: a field height of 40 gives a box 39 wide and 38 high.
    iconContainer_ = std::make_shared<platform::ui::View>(Rect(0, 1, h - 1, h - 2));
    containerRight_ = h - 1;
    if (withIcon) {
        auto icon = std::make_shared<platform::ui::ImageView>(Rect(h / 4, h / 7, h / 2, h / 1.6));
        icon->setImage(platform::ui::Image::named(iconName_.front()));
        iconContainer_->addSubview(icon);
    }
    setLeftView(iconContainer_);
    setLeftViewMode(platform::ui::TextFieldViewMode::Always);
    beginObserver_ = observeOwnNotification(platform::ui::kTextFieldTextDidBeginEditingNotification,
                                            [this] { beginEditing(); });
    endObserver_ = observeOwnNotification(platform::ui::kTextFieldTextDidEndEditingNotification, [this] { endEditing(); });
}

std::shared_ptr<TSRTextField> TSRTextField::initWithFrame(const Rect& frame, const std::string& Icon,
                                                          const std::string& highIcon) {
    auto f = std::make_shared<TSRTextField>(frame);
    // The names go in before build, since build(true) takes the front of iconName_.
    f->iconName_ = {Icon};
    f->highIconName_ = {highIcon};
    f->build(true);
    return f;
}

std::shared_ptr<TSRTextField> TSRTextField::initWithFrame(const Rect& frame) {
    auto f = std::make_shared<TSRTextField>(frame);
    f->build(false);
    return f;
}

void TSRTextField::beginEditing() {
    setBackground(TSRUITextField::orangeUnderline());
    if (!iconContainer_) return;
    const double h = height_;
    auto icon = std::make_shared<platform::ui::ImageView>(Rect(h / 4, h / 7, h / 2, h / 1.5));
    if (!highIconName_.empty()) icon->setImage(platform::ui::Image::named(highIconName_.front()));
    // Nothing is removed here; endEditing empties the container before it adds the normal icon
    // again.
    iconContainer_->addSubview(icon);
}

void TSRTextField::endEditing() {
    backgroundImage_ = TSRUITextField::greyUnderline();
    setBackground(backgroundImage_);
    if (!iconContainer_) return;
    for (auto& v : iconContainer_->subviews()) v->removeFromSuperview();
    const double h = height_;
    auto icon = std::make_shared<platform::ui::ImageView>(Rect(h / 4, h / 7, h / 2, h / 1.5));
    if (!iconName_.empty()) icon->setImage(platform::ui::Image::named(iconName_.front()));
    icon->setBackgroundColor(platform::ui::Color::white());
    iconContainer_->addSubview(icon);
}

Rect TSRTextField::leftViewRectForBounds(const Rect& bounds) const {
    return TextField::leftViewRectForBounds(bounds).offsetBy(1, 0);
}

Rect TSRTextField::textRectForBounds(const Rect& bounds) const {
    // Taken off both sides: at a height of 40 the inset is 41, so bounds 300 wide leave 218 for
    // the text.
    const double inset = containerRight_ + 2;
    return Rect(bounds.x() + inset, bounds.y(), bounds.width() - 2 * inset, bounds.height());
}

Rect TSRTextField::editingRectForBounds(const Rect& bounds) const { return textRectForBounds(bounds); }

void TSRTextField::drawRect(platform::ui::GraphicsContext& context, const Rect& rect) {
    backgroundImage_ = TSRUITextField::greyUnderline();
    // Drawn before the base class, whose own drawing then lands on top.
    if (backgroundImage_) context.drawImage(*backgroundImage_, bounds());
    TextField::drawRect(context, rect);
}
