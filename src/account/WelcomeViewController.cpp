/*
 * Lays out a welcome page from the bottom upwards: the start button is fixed to the screen's lower
 * edge, the introduction is placed above it, and the greeting and motto take their positions from
 * the introduction. The page then requests the member's own profile, and the button pushes a form
 * for a record that holds just the user id.
 */
#include "account/WelcomeViewController.h"

#include "account/AccountUi.h"
#include "core/BarButtonItemQv.h"
#include "core/TSRNavigation.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextMeasurer.h"

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

void WelcomeViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    const auto screen = AccountUi::screenSize();
    const double W = screen.width, H = screen.height;

    // Half of the 108 width is taken from the middle: on a 320 wide screen the logo runs from 106
    // to 214.
    auto logo = std::make_shared<platform::ui::ImageView>(Rect(W / 2 - 54, 110, 108, 108));
    logo->setImage(platform::ui::Image::named("reg_aboutus_bg"));
    view()->addSubview(logo);

    auto start = AccountUi::standardButton(Rect(15, H - 150, W - 30, 40), "开始特萨罗", Font::boldSystemFont(18));
    start->addTarget(this, &WelcomeViewController::subBtnClick, platform::ui::ControlEvent::TouchUpInside);
    view()->addSubview(start);

    const std::string intro =
        "在这里，你可以通过特萨罗实现利用每天的闲暇时间去得到一份额外收入，甚至是事业。特萨罗让每一个参与者，都能有实现自己梦想"
        "的机会。特萨罗的理念是打造一个纯粹的人脉圈！";
    const Font arial12("Arial", 12);
    const double introHeight = platform::ui::measureText(intro, arial12, {W, 60}).height;
    const auto sf = start->frame();
    // The top lies 95 above the button (its height of 40 plus 55). With H = 568 the button starts
    // at 418 and this label at 323; a measured height of 45 would end it at 368.
    auto introduction = std::make_shared<platform::ui::Label>(Rect(15, sf.y() - sf.height() - 55, W - 22.5, introHeight));
    introduction->setText(intro);
    introduction->setFont(arial12);
    introduction->setTextColor(Color::lightGray());
    introduction->setTextAlignment(platform::ui::TextAlignment::Center);
    introduction->setNumberOfLines(0);
    view()->addSubview(introduction);

    const auto inf = introduction->frame();
    // 25 high and starting 30 above the introduction, which leaves a gap of 5.
    auto greeting = std::make_shared<platform::ui::Label>(Rect(15, inf.y() - 30, W - 22.5, 25));
    greeting->setText("欢迎您加入特萨罗");
    greeting->setTextColor(Color::gray());
    greeting->setTextAlignment(platform::ui::TextAlignment::Center);
    view()->addSubview(greeting);

    // Starts where the introduction ends, so it moves down when the measured text is taller.
    auto motto = std::make_shared<platform::ui::Label>(Rect(15, inf.y() + inf.height(), W - 22.5, 25));
    motto->setText("历尽未知，纵情未来。");
    motto->setTextColor(Color::lightGray());
    motto->setTextAlignment(platform::ui::TextAlignment::Center);
    motto->setFont(arial12);
    view()->addSubview(motto);

    // Fills the left slot with an icon that has no action, so pressing it leads nowhere.
    navigationItem().setLeftBarButtonItem(BarButtonItemQv::itemWithIconSmall("reg_logo_bg", "reg_logo_bg", nullptr));

    const std::string userId = TSRSystemInfoTool::getUserId();
    // Kept in a member so that the request outlives this method. No delegate is set, so the page
    // itself does not react to the reply.
    userProfileHttpRequest_ = std::make_shared<TSRUserProfileHttpRequest>();
    userProfileHttpRequest_->loadUserProfileWithUserId(userId, userId, "1");
}

void WelcomeViewController::subBtnClick() {
    auto record = std::make_shared<TSRUserElement>();
    record->userId = TSRSystemInfoTool::getUserId();
    auto form = TSRNavigation::makeProfileForm(record, 0);
    // No form means nothing to open; the press then leaves this page as it is.
    if (!form) return;
    form->setTitle("请完善个人资料");
    if (auto* nav = navigationController()) nav->pushViewController(form, true);
}
