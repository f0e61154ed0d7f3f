/*
 * Builds a text field whose background image and left icon change as editing starts and ends. The
 * factory lays out the icon, stores both icon names, sets the grey background and then subscribes
 * to the field's own editing notifications. Those call the begin and end handlers, which swap the
 * background and have the icon rebuilt from the stored names. The width of the icon container also
 * decides how far the text is inset, whether the field is idle or being edited.
 */
#include "core/TSRUITextField.h"

#include "core/ImageQv.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NotificationNames.h"

using platform::ui::Rect;

namespace {

constexpr platform::ui::EdgeInsets kUnderlineInsets{0, 0, 5, 5};

}  // namespace

// Gives nullptr when the image can't be found, and the field then gets a null background.
std::shared_ptr<platform::ui::Image> TSRUITextField::greyUnderline() {
    auto image = platform::ui::Image::named("输入线条灰色(未编辑时)");
    return image ? image->resizable(kUnderlineInsets) : nullptr;
}

std::shared_ptr<platform::ui::Image> TSRUITextField::orangeUnderline() {
    auto image = ImageQv::resizedImageWithName("输入线条橙色(编辑时)");
    return image ? image->resizable(kUnderlineInsets) : nullptr;
}

TSRUITextField::TSRUITextField(const Rect& frame) : TextField(frame) {}

TSRUITextField::~TSRUITextField() = default;

// Fields should be made here: the constructor alone sets no background, adds no icon and observes
// nothing. If either icon name is unset or empty, both are ignored.
std::shared_ptr<TSRUITextField> TSRUITextField::initWithFrame(const Rect& frame, const std::optional<std::string>& Icon,
                                                              const std::optional<std::string>& highIcon) {
    auto f = std::make_shared<TSRUITextField>(frame);
    if (Icon && highIcon && !Icon->empty() && !highIcon->empty()) {
        const double h = frame.height();
        f->height_ = h;
        // For a height of 40 the container is 39 wide and 38 high, starting at y 1, and the icon
        // in it is about 26.7 square at x 10 and y 5.7.
        f->iconContainer_ = std::make_shared<platform::ui::View>(Rect(0, 1, h - 1, h - 2));
        f->containerRight_ = h - 1;
        auto icon = std::make_shared<platform::ui::ImageView>(Rect(h / 4, h / 7, h / 1.5, h / 1.5));
        icon->setImage(platform::ui::Image::named(*Icon));
        f->iconContainer_->addSubview(icon);
        f->setLeftView(f->iconContainer_);
        f->setLeftViewMode(platform::ui::TextFieldViewMode::Always);
        // The order matters: showIcon takes index 0 for the resting icon and 1 for the editing
        // one.
        f->iconArray_ = {*Icon, *highIcon};
    }
    f->backgroundImage_ = greyUnderline();
    f->setBackground(f->backgroundImage_);
    f->observeEditing();
    return f;
}

void TSRUITextField::observeEditing() {
    // Both callbacks capture this without owning it, and their tokens are kept as members of the
    // same field.
    beginObserver_ = observeOwnNotification(platform::ui::kTextFieldTextDidBeginEditingNotification,
                                            [this] { beginEditing(); });
    endObserver_ = observeOwnNotification(platform::ui::kTextFieldTextDidEndEditingNotification, [this] { endEditing(); });
}

void TSRUITextField::beginEditing() {
    // backgroundImage_ is left alone here, so backgroundImage() still returns the grey image
    // during editing.
    setBackground(orangeUnderline());
    showIcon(1);
}

void TSRUITextField::endEditing() {
    backgroundImage_ = greyUnderline();
    setBackground(backgroundImage_);
    if (auto icon = showIcon(0)) icon->setBackgroundColor(platform::ui::Color::white());
}

// Builds a new image view on each call, with the same geometry the factory used, from the height
// stored there. A later change of the field's frame doesn't alter the icon's size.
std::shared_ptr<platform::ui::ImageView> TSRUITextField::showIcon(std::size_t index) {
    if (iconArray_.size() < 2 || !iconContainer_) return nullptr;
    for (auto& v : iconContainer_->subviews()) v->removeFromSuperview();
    const double h = height_;
    auto icon = std::make_shared<platform::ui::ImageView>(Rect(h / 4, h / 7, h / 1.5, h / 1.5));
    icon->setImage(platform::ui::Image::named(iconArray_[index]));
    iconContainer_->addSubview(icon);
    return icon;
}

double TSRUITextField::textInset() const { return containerRight_ + 4; }

Rect TSRUITextField::leftViewRectForBounds(const Rect& bounds) const {
    return TextField::leftViewRectForBounds(bounds).offsetBy(1, 0);
}

Rect TSRUITextField::textRectForBounds(const Rect& bounds) const {
    const double inset = textInset();
    // The inset applies at both sides. With icons and a height of 40 it is 39 + 4 = 43, so bounds
    // 300 wide leave 214 for text; without icons it is 4, leaving 292.
    return Rect(bounds.x() + inset, bounds.y(), bounds.width() - 2 * inset, bounds.height());
}

// Sharing the idle rectangle keeps the text from shifting when editing starts.
Rect TSRUITextField::editingRectForBounds(const Rect& bounds) const { return textRectForBounds(bounds); }

void TSRUITextField::drawRect(platform::ui::GraphicsContext& context, const Rect& rect) {
    // The background image carries the underline; the text is the field's own.
    TextField::drawRect(context, rect);
}
