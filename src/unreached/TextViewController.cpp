/*
 * Sets up a text editor page whose bar buttons and swipes call back into the controller.
 * viewDidLoad() creates the text view, which the other handlers then use without a null check, so
 * they must not run before it. The keyboard is raised in viewDidAppear() and put away by either a
 * swipe or the left bar button.
 */
#include "unreached/TextViewController.h"

#include "core/Prompts.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/GestureRecognizer.h"

void TextViewController::viewDidLoad() {
    platform::ui::ViewController::viewDidLoad();
    // This replaces a text view handed to setTextView() before the page loaded.
    textView_ = std::make_shared<platform::ui::TextView>(view()->bounds());
    textView_->setTextColor(platform::ui::Color::black());
    textView_->setFont(platform::ui::Font::named("Arial", 18));
    textView_->setBackgroundColor(platform::ui::Color::white());
    textView_->setDelegate(this);
    textView_->setScrollEnabled(true);
    textView_->setAutoresizingMask(platform::ui::Autoresizing::FlexibleHeight);
    textView_->setAccessibilityIdentifier("textView");

    navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withTitle(
        "取消", platform::ui::BarButtonItemStyle::Plain, this, &TextViewController::back));
    navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withTitle(
        "发送", platform::ui::BarButtonItemStyle::Done, this, &TextViewController::rightBtnClick));

    // Both recognisers sit on the page's view, one per direction, and share tapOnce() as their
    // action.
    tapBackground1();
    tapBackground2();
    view()->addSubview(textView_);
}

void TextViewController::viewDidAppear(bool animated) {
    platform::ui::ViewController::viewDidAppear(animated);
    // The keyboard is up when the page shows (a view takes the keyboard only once in a window).
    if (!textView_->isFirstResponder()) textView_->becomeFirstResponder();
}

void TextViewController::tapBackground1() {
    auto swipe = std::make_shared<platform::ui::SwipeGestureRecognizer>();
    swipe->setDirection(platform::ui::SwipeGestureRecognizer::Right);
    swipe->addTarget(this, &TextViewController::tapOnce);
    view()->addGestureRecognizer(swipe);
}

void TextViewController::tapBackground2() {
    auto swipe = std::make_shared<platform::ui::SwipeGestureRecognizer>();
    swipe->setDirection(platform::ui::SwipeGestureRecognizer::Left);
    swipe->addTarget(this, &TextViewController::tapOnce);
    view()->addGestureRecognizer(swipe);
}

void TextViewController::tapOnce() { textView_->endEditing(true); }

void TextViewController::rightBtnClick() {
    // Text made only of spaces or line breaks is not empty, so it raises no alert.
    if (!textView_->text().empty()) return;
    Prompts::alert("内容不允许为空");
}

void TextViewController::back() {
    // The keyboard is asked to go before the dismissal starts. The request goes through the
    // application, so it does not depend on textView_.
    platform::ui::Application::shared().sendResignFirstResponder();
    dismissViewController(true, [] {});
}
