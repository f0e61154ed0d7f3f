/*
 * Shows a row of round icons with captions over a dimming backdrop, and closes on a tap. The
 * constructor builds the item views once; showInView() works out the area they belong to, covers
 * the window and animates them in, and layoutSubviews() spreads them over that area. Both kinds of
 * tap end in dismiss(), which fades the menu out, removes it and only then runs the chosen action.
 * showing_ lets a showing be dismissed once.
 */
#include "platform/ui/RoundButtonMenu.h"

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace platform::ui {

namespace {

constexpr double kCaptionHeight = 20;
constexpr double kItemWidth = 80;
constexpr double kBottomMargin = 60;

}  // namespace

RoundButtonMenu::RoundButtonMenu(std::vector<Item> items) : items_(std::move(items)) {
    // Dark enough that what lies under it (texts, buttons, the tab bar) no longer competes with
    // the white captions.
    setBackgroundColor(Color::rgb(0, 0, 0, kDimAlpha));
    setAccessibilityIdentifier("roundButtonMenu");
    auto closeTap = std::make_shared<TapGestureRecognizer>();
    closeTap->addAction([this](GestureRecognizer&) { dismiss(); });
    addGestureRecognizer(closeTap);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        // The item is as tall as the icon, a gap of 6 and the caption together, so a tap on any of
        // them counts.
        auto item = std::make_shared<View>(Rect(0, 0, kItemWidth, kIconSide + 6 + kCaptionHeight));
        auto icon = std::make_shared<ImageView>(Rect((kItemWidth - kIconSide) / 2, 0, kIconSide, kIconSide));
        icon->setImage(items_[i].icon);
        icon->layer()->setCornerRadius(kIconSide / 2);
        icon->setClipsToBounds(true);
        item->addSubview(icon);
        auto caption = std::make_shared<Label>(Rect(0, kIconSide + 6, kItemWidth, kCaptionHeight));
        caption->setText(items_[i].title);
        caption->setTextColor(Color::white());
        caption->setFont(Font::systemFont(14));
        caption->setTextAlignment(TextAlignment::Center);
        item->addSubview(caption);
        auto tap = std::make_shared<TapGestureRecognizer>();
        // The index is captured and the action copied, so items_ stays intact. A tap that comes
        // while the menu is already closing is dropped together with its action.
        tap->addAction([this, i](GestureRecognizer&) {
            auto action = items_[i].action;
            dismiss(std::move(action));
        });
        item->addGestureRecognizer(tap);
        addSubview(item);
        itemViews_.push_back(item);
    }
}

void RoundButtonMenu::layoutSubviews() {
    // The items in a row near the foot of the view the menu was shown over.
    const Rect b = itemsArea_.isEmpty() ? bounds() : itemsArea_;
    // Equal gaps go between the items and at both ends. Three items in a width of 320 leave (320 -
    // 240) / 4 = 20, which puts their centres at 60, 160 and 260 from the left edge. With no items
    // the divisor is still 1.
    const double gap = (b.width() - kItemWidth * static_cast<double>(itemViews_.size())) /
                       static_cast<double>(itemViews_.size() + 1);
    for (std::size_t i = 0; i < itemViews_.size(); ++i) {
        const Rect f = itemViews_[i]->frame();
        // Only the centre is set, never the frame, because the items may be scaled down by a
        // transform while layout runs.
        itemViews_[i]->setCenter({b.minX() + gap + kItemWidth / 2 + static_cast<double>(i) * (kItemWidth + gap),
                                  b.maxY() - kBottomMargin - f.height() / 2});
    }
}

void RoundButtonMenu::showInView(View& view) {
    // The backdrop covers the whole window the view is in (its bars too), the items stay over
    // the view.
    View* cover = view.window() ? static_cast<View*>(view.window()) : &view;
    // Measured in the cover's coordinates because the menu is about to fill the cover;
    // layoutSubviews() reads it from there.
    itemsArea_ = view.convertRectToView(view.bounds(), cover);
    setFrame(cover->bounds());
    cover->addSubview(sharedView());
    showing_ = true;
    // The starting values are set outside the animation, which then has something to move from.
    setAlpha(0);
    for (auto& item : itemViews_) item->setTransform(AffineTransform::scale(0.3, 0.3));
    animate(kDuration, [this] {
        setAlpha(1);
        for (auto& item : itemViews_) item->setTransform(AffineTransform::identity());
    });
}

void RoundButtonMenu::dismiss(std::function<void()> then) {
    // A second dismissal during the closing animation does nothing, and its `then` is not run.
    if (!showing_) return;
    showing_ = false;
    setUserInteractionEnabled(false);
    auto self = sharedView();   // the menu lives until its closing animation has ended
    animate(
        kDuration,
        [this] {
            setAlpha(0);
            for (auto& item : itemViews_) item->setTransform(AffineTransform::scale(0.3, 0.3));
        },
        [self, then = std::move(then)](bool) {
            // The menu leaves the screen before `then` runs, so an action that shows something
            // else does not find the backdrop still in place.
            self->removeFromSuperview();
            if (then) then();
        });
}

}  // namespace platform::ui
