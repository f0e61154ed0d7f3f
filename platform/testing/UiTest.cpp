#include "platform/testing/UiTest.h"

#include "platform/ui/Screen.h"

namespace platform::testing {

UiTest::UiTest() {
    ui::Application::reset();
    window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
}

UiTest::~UiTest() {
    if (window_) window_->setRootViewController(nullptr);
    window_.reset();
    ui::Application::reset();
    loop_.runUntilIdle();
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
