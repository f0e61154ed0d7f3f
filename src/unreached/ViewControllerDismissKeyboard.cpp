/*
 * Ties a tap recogniser to the keyboard's notifications. setupForDismissKeyboard() creates the
 * recogniser and two observers, which add it to the view and take it off again; the tap itself
 * ends editing. The returned Setup owns all three, so the behaviour lasts only as long as the
 * caller keeps it.
 */
#include "unreached/ViewControllerDismissKeyboard.h"

#include "platform/ui/NotificationNames.h"

namespace ViewControllerDismissKeyboard {

// The observers go first, so no later notification can put the recogniser back after it is
// removed. The view may already be gone, and a moved-from Setup has no recogniser; both cases skip
// the removal.
Setup::~Setup() {
    willShow_.reset();
    willHide_.reset();
    if (auto view = view_.lock(); view && recognizer_) view->removeGestureRecognizer(recognizer_.get());
}

Setup setupForDismissKeyboard(platform::ui::ViewController& controller) {
    Setup setup;
    auto view = controller.view();
    setup.view_ = view;
    setup.recognizer_ = std::make_shared<platform::ui::TapGestureRecognizer>();
    // The recogniser is the screen's: it calls the screen only while the screen lives.
    std::weak_ptr<platform::ui::ViewController> weakController =
        std::static_pointer_cast<platform::ui::ViewController>(controller.shared_from_this());
    setup.recognizer_->addAction([weakController](platform::ui::GestureRecognizer&) {
        if (auto c = weakController.lock()) tapAnywhereToDismissKeyboard(*c);
    });
    // The observers capture weak pointers to the view and recogniser, so they prolong neither
    // life. They do not capture the local setup, which is handed to the caller.
    std::weak_ptr<platform::ui::View> weakView = view;
    std::weak_ptr<platform::ui::TapGestureRecognizer> weakRecognizer = setup.recognizer_;
    auto& center = platform::NotificationCenter::defaultCenter();
    setup.willShow_ = center.addObserver(platform::ui::kKeyboardWillShowNotification,
                                         [weakView, weakRecognizer](const platform::Notification&) {
                                             auto v = weakView.lock();
                                             auto r = weakRecognizer.lock();
                                             if (v && r) v->addGestureRecognizer(r);
                                         });
    setup.willHide_ = center.addObserver(platform::ui::kKeyboardWillHideNotification,
                                         [weakView, weakRecognizer](const platform::Notification&) {
                                             auto v = weakView.lock();
                                             auto r = weakRecognizer.lock();
                                             if (v && r) v->removeGestureRecognizer(r.get());
                                         });
    return setup;
}

void tapAnywhereToDismissKeyboard(platform::ui::ViewController& controller) { controller.view()->endEditing(true); }

}  // namespace ViewControllerDismissKeyboard
