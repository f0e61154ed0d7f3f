/*
 * Builds the chooser's panel in the constructor and later puts it on the key window inside a
 * dimmed backdrop. show() runs the subclass hooks around that step, and "确定", "取消" and the outside
 * tap all end in removeSelf, which takes the backdrop down and runs didClose. The weak link to the
 * backdrop also serves as the mark that the chooser is showing.
 */
#include "reimbursement/TSRPaySelectOverlayView.h"

#include "core/TSRUIImageTools.h"

#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

using platform::ui::Color;
using platform::ui::Rect;

namespace {

std::shared_ptr<platform::ui::Button> panelButton(const std::string& title, const Rect& frame,
                                                  platform::ui::ContentHorizontalAlignment alignment) {
    auto b = platform::ui::Button::withType(platform::ui::ButtonType::Custom);
    b->setFrame(frame);
    b->setBackgroundColor(Color::clear());
    b->setTitle(title);
    b->setTitleColor(Color::rgb255(30, 153, 230));
    b->setContentHorizontalAlignment(alignment);
    return b;
}

}  // namespace

TSRPaySelectOverlayView::TSRPaySelectOverlayView(double panelHeight)
    : View(platform::ui::Screen::main().bounds()) {
    const Rect screen = platform::ui::Screen::main().bounds();
    setBackgroundColor(Color::clear());
    setOpaque(false);
    auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
    tap->addTarget(this, &TSRPaySelectOverlayView::removeSelf);
    // As its own delegate, the view can refuse taps that start inside the panel; see
    // gestureRecognizerShouldBegin.
    tap->setDelegate(this);
    addGestureRecognizer(tap);

    fieldBg_ = std::make_shared<platform::ui::View>(
        Rect(0, screen.height() - panelHeight, screen.width(), panelHeight));
    fieldBg_->setBackgroundColor(Color::white());
    fieldBg_->setClipsToBounds(true);
    fieldBg_->setAccessibilityIdentifier("fieldBg");
    addSubview(fieldBg_);

    cancelButton_ = panelButton("取消", Rect(11, 11, 40, 20), platform::ui::ContentHorizontalAlignment::Left);
    cancelButton_->addTarget(this, &TSRPaySelectOverlayView::removeSelf, platform::ui::ControlEvent::TouchUpInside);
    fieldBg_->addSubview(cancelButton_);
    // Leaves the same margin of 11 as on the left: on a screen 320 wide the button runs from 269
    // to 309.
    confirmButton_ = panelButton("确定", Rect(screen.width() - 51, 11, 40, 20),
                                 platform::ui::ContentHorizontalAlignment::Right);
    confirmButton_->addTarget(this, &TSRPaySelectOverlayView::confirmAction,
                              platform::ui::ControlEvent::TouchUpInside);
    fieldBg_->addSubview(confirmButton_);
}

void TSRPaySelectOverlayView::show() {
    auto* app = platform::ui::Application::sharedIfAny();
    auto* window = app ? app->keyWindow() : nullptr;
    // A live backdrop means the chooser is already up. A second one would overwrite dimView_, and
    // the first could no longer be removed.
    if (!window || !dimView_.expired()) return;
    willShow();
    auto dim = std::make_shared<platform::ui::ImageView>(window->bounds());
    dim->setImage(TSRUIImageTools::backgroundAlphaChangeImageWithSize(window->bounds().size));
    // The backdrop takes every touch, so nothing beneath reacts while the chooser shows.
    dim->setUserInteractionEnabled(true);
    dim->setAccessibilityIdentifier("dimView");
    window->addSubview(dim);
    dim->addSubview(sharedView());
    // Set before didShow, so that the hook can already reach the backdrop.
    dimView_ = dim;
    didShow();
}

void TSRPaySelectOverlayView::confirmAction() {
    // Held from before the report, in case the receiver closes the chooser while it handles the
    // choice.
    auto keep = sharedView();
    report();
    removeSelf();
}

void TSRPaySelectOverlayView::removeSelf() {
    // The backdrop holds this view: keep it until the method is done.
    auto keep = sharedView();
    // Without a backdrop nothing is removed, but didClose still runs.
    if (auto dim = dimView_.lock()) dim->removeFromSuperview();
    dimView_.reset();
    didClose();
}

bool TSRPaySelectOverlayView::gestureRecognizerShouldBegin(platform::ui::GestureRecognizer& recognizer) {
    return !fieldBg_->frame().contains(recognizer.locationInView(this));
}
