/*
 * Builds a row of full-screen pictures in a paging scroll view and lays a page indicator over it.
 * Loading the view creates the scroll view and its pages, puts the start button into the last
 * page, then adds the indicator. While the user swipes, the scroll view reports each movement back
 * here as its delegate, and the offset is turned into a page number for the indicator. Touching
 * the start button posts a notification, and whoever listens for it decides what is shown next.
 */
#include "app/IWNewfeatureViewController.h"

#include "account/AccountUi.h"
#include "core/ImageQv.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"

#include <cmath>
#include <string>

using platform::ui::Rect;

void IWNewfeatureViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    // The scroll view goes in first, so the page indicator added after it lies above the pictures.
    setupScrollView();
    setupPageControl();
}

void IWNewfeatureViewController::setupScrollView() {
    scrollView_ = std::make_shared<platform::ui::ScrollView>(view()->bounds());
    scrollView_->setDelegate(this);
    view()->addSubview(scrollView_);
    const double W = scrollView_->frame().width(), H = scrollView_->frame().height();
    for (int i = 0; i < kPages; ++i) {
        // Pages stand side by side: with a width of 375 they start at 0, 375, 750 and 1125, and
        // the content is 1500 wide.
        auto page = std::make_shared<platform::ui::ImageView>(Rect(i * W, 0, W, H));
        page->setImage(ImageQv::imageWithName("new_feature_1" + std::to_string(i + 1)));
        page->setAccessibilityIdentifier("new_feature_1" + std::to_string(i + 1));
        scrollView_->addSubview(page);
        if (i == kPages - 1) setupLastImageView(*page);
    }
    // A content height of 0 leaves nothing to scroll vertically.
    scrollView_->setContentSize({kPages * W, 0});
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setPagingEnabled(true);
    scrollView_->setBounces(false);
}

void IWNewfeatureViewController::setupLastImageView(platform::ui::ImageView& imageView) {
    // The button sits inside the picture, so the picture has to accept touches for the button to
    // get them.
    imageView.setUserInteractionEnabled(true);
    startButton_ = std::make_shared<platform::ui::Button>();
    auto normal = ImageQv::imageWithName("new_feature_btnnormal");
    startButton_->setBackgroundImage(normal, platform::ui::ControlState::Normal);
    startButton_->setBackgroundImage(ImageQv::imageWithName("new_feature_btnhigh"), platform::ui::ControlState::Highlighted);
    startButton_->setCenter({imageView.frame().width() * 0.5, imageView.frame().height() * 0.8});
    // A missing picture counts as size zero. A picture of 300 x 88 gives a button of 150 x 40 in
    // the first mode, 200 x 50 in the second and about 136 x 40 otherwise.
    const platform::ui::Size image = normal ? normal->size() : platform::ui::Size{};
    platform::ui::Size size;
    if (AccountUi::isScreenMode(750, 1334)) size = {image.width / 2, 40};
    else if (AccountUi::isScreenMode(1242, 2208)) size = {image.width / 1.5, 50};
    else size = {image.width / 2.2, image.height / 2.2};
    startButton_->setBounds(Rect(0, 0, size.width, size.height));
    startButton_->setAccessibilityIdentifier("startButton");
    startButton_->addTarget(this, &IWNewfeatureViewController::start, platform::ui::ControlEvent::TouchUpInside);
    imageView.addSubview(startButton_);
}

void IWNewfeatureViewController::setupPageControl() {
    auto control = std::make_shared<platform::ui::PageControl>();
    control->setNumberOfPages(kPages);
    control->setCenter({view()->frame().width() * 0.5, view()->frame().height() - 30});
    control->setBounds(Rect(0, 0, 100, 30));
    control->setUserInteractionEnabled(false);
    control->setCurrentPageIndicatorTintColor(platform::ui::Color::white());
    control->setPageIndicatorTintColor(platform::ui::Color::grey(1, 0.4));
    control->setAccessibilityIdentifier("pageControl");
    view()->addSubview(control);
    // The view owns the indicator; the weak reference here just finds it again.
    pageControl_ = control;
}

void IWNewfeatureViewController::scrollViewDidScroll(platform::ui::ScrollView& scrollView) {
    const double width = scrollView.frame().width();
    // Without a width there is no page to work out, and the division below would be by zero.
    if (width <= 0) return;
    if (auto control = pageControl_.lock()) {
        // Rounds to the nearest page: at width 375 an offset of 187 still gives page 0, and 188
        // gives page 1.
        control->setCurrentPage(static_cast<int>(std::floor(scrollView.contentOffset().x / width + 0.5)));
    }
}

void IWNewfeatureViewController::start() {
    platform::NotificationCenter::defaultCenter().postValue("loginStateChange", false);
}
