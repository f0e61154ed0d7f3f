#include "platform/testing/UiTest.h"

#include "platform/foundation/ProcessState.h"
#include "platform/ui/Screen.h"

namespace platform::testing {

UiTest::UiTest() { window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds()); }

UiTest::~UiTest() {
    if (window_) window_->setRootViewController(nullptr);
    window_.reset();
    // The UI goes first, then the loop runs what dropping it posted, and whatever that made goes.
    ProcessState::resetAllOn(loop_);
}

void UiTest::show(std::shared_ptr<ui::ViewController> root) {
    window_->setRootViewController(std::move(root));
    window_->makeKeyAndVisible();
    driver_.settle();
}

void UiTest::showView(std::shared_ptr<ui::View> view) {
    window_->makeKeyAndVisible();
    window_->addSubview(std::move(view));
    driver_.settle();
}

}  // namespace platform::testing
