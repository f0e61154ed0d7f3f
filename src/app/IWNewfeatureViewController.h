#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

#include <memory>

// The four introduction pages shown after an install or an upgrade: full-screen pictures to
// swipe through, a page indicator and, on the last page, the start button, which hands over to
// the application delegate ("loginStateChange" with NO). Main thread.
class IWNewfeatureViewController : public platform::ui::ViewController, public platform::ui::ScrollViewDelegate {
public:
    static constexpr int kPages = 4;

    platform::ui::PageControl* pageControl() const { return pageControl_.lock().get(); }
    const std::shared_ptr<platform::ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<platform::ui::Button>& startButton() const { return startButton_; }

    void viewDidLoad() override;
    void setupScrollView();
    void setupLastImageView(platform::ui::ImageView& imageView);
    void setupPageControl();
    void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
    void start();

private:
    std::weak_ptr<platform::ui::PageControl> pageControl_;
    std::shared_ptr<platform::ui::ScrollView> scrollView_;
    std::shared_ptr<platform::ui::Button> startButton_;
};
