/*
 * Lays out a scrolling page from one measure, the poster's height at the screen's width, with the
 * button and the end of the content placed below it. Loading the view styles the navigation bar
 * and then builds the page; a tap on the button leads on through TSRNavigation.
 */
#include "me/TSRMeActivityViewController.h"

#include "core/TSRNavigation.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"

using platform::ui::Color;
using platform::ui::Rect;

void TSRMeActivityViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    if (auto* nav = navigationController()) {
        nav->navigationBar()->setBarTintColor(Color::rgb(1.0, 76.0 / 255, 0));
        nav->navigationBar()->setTranslucent(false);
    }
    setTitle("十年VIP活动");
    view()->setBackgroundColor(Color::rgb255(245, 215, 207));
    createUI();
}

// Adds new views at each call and removes none, so it is to run once per loaded view.
void TSRMeActivityViewController::createUI() {
    const double w = platform::ui::Screen::main().bounds().width();
    const double poster = posterHeight(w);
    auto scroll = std::make_shared<platform::ui::ScrollView>(view()->frame());
    scroll->setShowsHorizontalScrollIndicator(false);
    scroll->setShowsVerticalScrollIndicator(true);
    // On a 320-point screen the poster is 320 * 67 / 32 = 670 points high and the content 844. The
    // button spans 700 to 740, which leaves 104 points under it.
    scroll->setContentSize({w, poster + 174});
    scroll->setAccessibilityIdentifier("activityScrollView");
    view()->addSubview(scroll);

    auto picture = std::make_shared<platform::ui::ImageView>(Rect(0, 0, w, poster));
    picture->setImage(platform::ui::Image::named("me_activity_tenyearbg"));
    picture->setAccessibilityIdentifier("poster");
    scroll->addSubview(picture);

    auto button = platform::ui::Button::withType(platform::ui::ButtonType::Custom);
    button->setFrame(Rect(5, poster + 30, w - 10, 40));
    button->setBackgroundImage(platform::ui::Image::named("me_activity_jumpbtn"));
    button->setTitle("联系服务中心");
    button->setTitleColor(Color::white());
    button->setAccessibilityIdentifier("jumpButton");
    button->addTarget(this, &TSRMeActivityViewController::jumpMerchantListClick,
                      platform::ui::ControlEvent::TouchUpInside);
    scroll->addSubview(button);
}

void TSRMeActivityViewController::jumpMerchantListClick() {
    // The destination is named by an enum value, so this page needs no header of the agents
    // screen.
    TSRNavigation::pushScreen(*this, TSRNavigation::Screen::Agents);
}
