/*
 * Builds a row of captioned picture buttons and passes their taps on to a weakly held delegate.
 * Construction lays out all the slots at once from the frame's width, so the frame must have its
 * final width by then. A tap runs the button's action method, which names one delegate method
 * twice, as an enum value and as a member pointer, and a common helper makes the call if the
 * delegate is alive and answers for it.
 */
#include "chat/DXChatBarMoreView.h"

#include "platform/ui/Image.h"

using platform::ui::Color;
using platform::ui::Rect;

DXChatBarMoreView::DXChatBarMoreView(const Rect& frame, DXChatBarMoreViewType type) : View(frame) {
    setupSubviewsForType(type);
}

Color DXChatBarMoreView::accentColor() { return Color::rgb(1.0, 0.4035294, 0.0, 1.0); }

// The type is left unnamed because the layout does not depend on it.
void DXChatBarMoreView::setupSubviewsForType(DXChatBarMoreViewType) {
    setBackgroundColor(Color::clear());
    photoButton_ = addSlot(1, "sarolet_chatpickImage_bg", "图片", &DXChatBarMoreView::photoAction);
    takePicButton_ = addSlot(2, "sarolet_chatTakePicture_bg", "拍照", &DXChatBarMoreView::takePicAction);
    secretGardenButton_ = addSlot(3, "sarolet_chatEnterpark_bg", "对方果园", &DXChatBarMoreView::enterSecretGardenAction);
}

// Slot n (1-based) stands at n gaps plus n - 1 buttons from the left, the gap being a fifth of
// what four buttons leave of the width.
std::shared_ptr<platform::ui::Button> DXChatBarMoreView::addSlot(int slot, const char* imageName, const char* caption,
                                                                 void (DXChatBarMoreView::*action)()) {
    // At a width of 320 the gap is (320 - 200) / 5 = 24, which puts the slots at x = 24, 98 and
    // 172 and leaves 246 free. Below a width of 200 the gap turns negative and the buttons
    // overlap.
    const double gap = (frame().width() - 4 * kButtonSide) / 5;
    const double x = slot * gap + (slot - 1) * kButtonSide;

    auto button = std::make_shared<platform::ui::Button>(Rect(x, kButtonY, kButtonSide, kButtonSide));
    button->setBackgroundColor(accentColor());
    button->setImage(platform::ui::Image::named(imageName));
    button->setAccessibilityLabel(caption);
    button->addTarget(this, action, platform::ui::ControlEvent::TouchUpInside);
    addSubview(button);

    // The caption starts at 57 while the button ends at 60, so the two overlap by 3 points; added
    // later, the label lies on top.
    auto label = std::make_shared<platform::ui::Label>(Rect(x, kCaptionY, kButtonSide, kCaptionHeight));
    label->setFont(platform::ui::Font::boldSystemFont(12));
    label->setTextColor(accentColor());
    label->setTextAlignment(platform::ui::TextAlignment::Center);
    label->setText(caption);
    addSubview(label);
    return button;
}

void DXChatBarMoreView::photoAction() {
    tellDelegate(DXChatBarMoreViewDelegate::Method::MoreViewPhotoAction, &DXChatBarMoreViewDelegate::moreViewPhotoAction);
}

void DXChatBarMoreView::takePicAction() {
    tellDelegate(DXChatBarMoreViewDelegate::Method::MoreViewTakePicAction, &DXChatBarMoreViewDelegate::moreViewTakePicAction);
}

void DXChatBarMoreView::enterSecretGardenAction() {
    tellDelegate(DXChatBarMoreViewDelegate::Method::EnterSecretGardenAction,
                 &DXChatBarMoreViewDelegate::enterSecretGardenAction);
}

// Both arguments must name the same delegate method, as nothing here compares them.
void DXChatBarMoreView::tellDelegate(DXChatBarMoreViewDelegate::Method method,
                                     void (DXChatBarMoreViewDelegate::*call)(DXChatBarMoreView&)) {
    // The locked pointer keeps the delegate alive until the call returns. With no delegate the tap
    // does nothing.
    auto delegate = delegate_.lock();
    if (delegate && delegate->respondsTo(method)) ((*delegate).*call)(*this);
}
