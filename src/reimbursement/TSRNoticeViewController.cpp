/*
 * Shows the rules as one picture in a scroll view and places the agree button below it, so the
 * reader has to scroll before agreeing. What agreeing does depends on agreeState_, which the
 * presenting screen sets before the tap.
 */
#include "reimbursement/TSRNoticeViewController.h"

#include "reimbursement/TSRPayApplyViewController.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"

using platform::ui::Color;
using platform::ui::Rect;

void TSRNoticeViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    setTitle("说明");
    view()->setBackgroundColor(Color::white());
    const Rect frame = view()->frame();
    scrollView_ = std::make_shared<platform::ui::ScrollView>(frame);
    scrollView_->setAccessibilityIdentifier("noticeScrollView");
    view()->addSubview(scrollView_);
    auto rules = std::make_shared<platform::ui::ImageView>(frame);
    rules->setImage(platform::ui::Image::named("applynotice"));
    rules->setContentMode(platform::ui::ContentMode::ScaleToFill);
    scrollView_->addSubview(rules);
    // The extra 60 makes room for the button, which starts at the scroll view's bottom edge. With
    // a frame 568 high at y 0, the button spans 568 to 618 and the content ends at 628, 10 points
    // below it.
    scrollView_->setContentSize({frame.width(), frame.height() + 60});

    agreeButton_ = platform::ui::Button::withType(platform::ui::ButtonType::Custom);
    agreeButton_->setFrame(Rect(20, scrollView_->frame().maxY(), frame.width() - 40, 50));
    agreeButton_->setTitle("我已阅读");
    agreeButton_->setTitleEdgeInsets({5, 0, 0, 0});
    agreeButton_->titleLabel()->setFont(platform::ui::Font::named("AcademyEngravedLetPlain", 22));
    agreeButton_->setBackgroundColor(Color::rgb255(252, 102, 34));
    agreeButton_->layer()->setCornerRadius(3);
    agreeButton_->setClipsToBounds(true);
    agreeButton_->addTarget(this, &TSRNoticeViewController::agreeBtnClick, platform::ui::ControlEvent::TouchUpInside);
    scrollView_->addSubview(agreeButton_);
}

void TSRNoticeViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (auto* nav = navigationController()) nav->navigationBar()->setTranslucent(true);
}

void TSRNoticeViewController::agreeBtnClick() {
    // Any state but kFromPayTab, the initial 0 included, dismisses, so a screen that pushes this
    // one has to set 10 first.
    if (agreeState_ == kFromPayTab) {
        if (auto* nav = navigationController()) nav->pushViewController(std::make_shared<TSRPayApplyViewController>(), true);
        return;
    }
    dismissViewController(true);
}
