/*
 * Lays out a scrolling page along a thin vertical line, with dots, captions and large picture
 * buttons placed at fractions of the screen size. Loading creates the scroll view and then calls
 * createUI, which fills it. The dream button pushes its screen at once, while the wish button
 * pushes from an animation's completion. A ring image lies over the dream button until a touch
 * ends on the page.
 */
#include "unreached/IWDiscoverViewController.h"

#include "core/ImageQv.h"
#include "core/TSRNavigation.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

using platform::ui::Color;
using platform::ui::Rect;

namespace {

const Color kOrange = Color::rgb(1.0, 0.4035294, 0);

}  // namespace

void IWDiscoverViewController::viewDidLoad() {
    platform::ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    const Rect screen = platform::ui::Screen::main().bounds();
    scrollView_ = std::make_shared<platform::ui::ScrollView>(Rect(0, 0, screen.width(), 2 * screen.height()));
    // The content is 300 points taller than the frame, which is itself two screens high, so the
    // page scrolls by 300 points.
    scrollView_->setContentSize({0, 2 * screen.height() + 300});
    scrollView_->setAccessibilityIdentifier("scrollView");
    view()->addSubview(scrollView_);
    // A logo, not a button: the item has no action.
    navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withImage(
        ImageQv::imageWithName("navigation_topitem_logobg"), platform::ui::BarButtonItemStyle::Done));
    // Has to follow the creation of scrollView_, which createUI dereferences without a check.
    createUI();
}

void IWDiscoverViewController::createUI() {
    const Rect screen = platform::ui::Screen::main().bounds();
    const double w = screen.width(), h = screen.height();
    auto& area = *scrollView_;

    // Half the width, 0.26, is taken off the middle so that the line is centred on the screen.
    auto line = std::make_shared<platform::ui::View>(Rect(w / 2 - 0.26, 0, 0.52, 2 * h));
    line->setBackgroundColor(Color::rgb255(136, 187, 78));
    area.addSubview(line);

    // Draws a 4-point circle centred across the line; y is its top edge, so its centre lies at y +
    // 2. The radius of 2 is half its side.
    auto dot = [&](double y) {
        auto d = std::make_shared<platform::ui::Label>(Rect(w / 2 - 2, y, 4, 4));
        d->setBackgroundColor(kOrange);
        d->layer()->setCornerRadius(2);
        d->setClipsToBounds(true);
        area.addSubview(d);
    };
    auto caption = [&](const Rect& frame, const char* text, platform::ui::TextAlignment alignment) {
        auto c = std::make_shared<platform::ui::Label>(frame);
        c->setText(text);
        c->setFont(platform::ui::Font::named("GeezaPro", 15));
        c->setTextColor(kOrange);
        c->setTextAlignment(alignment);
        area.addSubview(c);
    };
    // The radius is fixed while the side follows the screen: at a width of 320 the side is 106.7,
    // and 53 makes it nearly a circle.
    auto roundButton = [&](const Rect& frame, const char* normal, const char* highlighted, const char* id) {
        auto b = std::make_shared<platform::ui::Button>(frame);
        b->layer()->setCornerRadius(53);
        b->setClipsToBounds(true);
        b->setBackgroundImage(platform::ui::Image::named(normal));
        b->setBackgroundImage(platform::ui::Image::named(highlighted), platform::ui::ControlState::Highlighted);
        b->setAccessibilityIdentifier(id);
        area.addSubview(b);
        return b;
    };
    const auto left = platform::ui::TextAlignment::Left;

    dot(h / 12);
    // Starting 13 above the dot's top, a caption 30 high has its middle at h / 12 + 2, level with
    // the dot's centre.
    caption(Rect(w / 2 + 5, h / 12 - 13, 100, 30), "梦想萨罗园", left);
    dreamButton_ = roundButton(Rect(w / 2 - w / 6, h / 12 + 30, w / 3, w / 3), "square_dream_buttonbg",
                               "square_dream_selectbuttonbg", "dreamButton");
    dreamButton_->addTarget(this, &IWDiscoverViewController::enterDreamPark, platform::ui::ControlEvent::TouchUpInside);
    // The ring is 21 points larger than the button, so it reaches 10.5 past it on the left and
    // right, 9 above and 12 below. It is added after the button and therefore lies on top of it.
    const double ring = w / 3 + 21;
    selectButtonImageView_ = std::make_shared<platform::ui::ImageView>(Rect(w / 2 - ring / 2, h / 12 + 21, ring, ring));
    selectButtonImageView_->setImage(platform::ui::Image::named("square_selectcircle_buttonbg"));
    selectButtonImageView_->setAccessibilityIdentifier("selectButtonImageView");
    area.addSubview(selectButtonImageView_);

    dot(h / 2);
    // Mirrors the other captions: the frame ends 5 points left of the line, and right alignment
    // sets the text against that edge.
    caption(Rect(w / 2 - 105, h / 2 - 13, 100, 30), "愿望商城", platform::ui::TextAlignment::Right);
    // Centred vertically on h / 2, since w / 6 is half the side, with its left edge 23 points
    // right of the line.
    wishButton_ = roundButton(Rect(w / 2 + 23, h / 2 - w / 6, w / 3, w / 3), "square_shoppingmall_buttonbg",
                              "square_shoppingmall_selectbuttonbg", "wishButton");
    wishButton_->addTarget(this, &IWDiscoverViewController::enterShoppingMall,
                           platform::ui::ControlEvent::TouchUpInside);

    dot(7 * h / 10);
    caption(Rect(w / 2 + 5, 7 * h / 10 - 13, 100, 30), "话题", left);
    // The right edge falls at w / 2 - 23, the same gap as the wish button has on the other side.
    // At a width of 375 the button spans 39.5 to 164.5, and the line is at 187.5.
    topicButton_ = roundButton(Rect(w / 6 - 23, 7 * h / 10 - w / 6, w / 3, w / 3), "square_topic_buttonbg",
                               "square_topic_selectbuttonbg", "topicButton");
}

void IWDiscoverViewController::enterDreamPark() { TSRNavigation::pushScreen(*this, TSRNavigation::Screen::Orchard); }

void IWDiscoverViewController::enterShoppingMall() {
    // The completion may run after the page is gone. The weak pointer avoids keeping the page
    // alive for it, and when the lock fails nothing is pushed. shared_from_this needs the page to
    // be owned by a shared pointer.
    std::weak_ptr<IWDiscoverViewController> weak =
        std::static_pointer_cast<IWDiscoverViewController>(shared_from_this());
    // The animation block changes nothing; the call is there for its completion, which does the
    // push whatever its flag says.
    platform::ui::View::animate(0.5, [] {}, [weak](bool) {
        if (auto self = weak.lock()) TSRNavigation::pushScreen(*self, TSRNavigation::Screen::Mall);
    });
}

// Takes the ring off wherever on the page the touch ended. The member still holds the image view,
// so a later touch finds a valid object, but nothing here puts the ring back.
void IWDiscoverViewController::touchesEnded(const platform::ui::Touches&, const platform::ui::Event&) {
    selectButtonImageView_->removeFromSuperview();
}
