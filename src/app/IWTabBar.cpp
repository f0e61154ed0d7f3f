/*
 * Keeps a row of buttons, one for each tab item added, and passes touches on to a delegate as
 * positions. Layout gives each subview an equal share of the width and its index as tag, and those
 * tags are the positions the delegate receives.
 */
#include "app/IWTabBar.h"

IWTabBar::IWTabBar(const platform::ui::Rect& frame) : View(frame) { setBackgroundColor(platform::ui::Color::clear()); }

void IWTabBar::addTabBarButtonWithItem(std::shared_ptr<platform::ui::TabBarItem> item) {
    auto button = std::make_shared<IWTabBarButton>();
    addSubview(button);
    tabBarButtons_.push_back(button);
    button->setItem(std::move(item));
    button->addTarget(this, &IWTabBar::buttonClick, platform::ui::ControlEvent::TouchDown);
    if (tabBarButtons_.size() == 3) buttonClick(*button);
}

void IWTabBar::buttonClick(IWTabBarButton& button) {
    auto previous = selectedButton_.lock();
    // The delegate hears of the change while the old button is still marked as selected; with no
    // earlier selection, "from" is 0.
    if (auto* d = delegate_.get()) d->tabBarDidSelectedButtonFrom(*this, previous ? previous->tag() : 0, button.tag());
    // Clearing before setting keeps a button selected when it is touched a second time.
    if (previous) previous->setSelected(false);
    button.setSelected(true);
    selectedButton_ = std::static_pointer_cast<IWTabBarButton>(button.sharedView());
}

void IWTabBar::plusButtonClick() {
    if (auto* d = delegate_.get()) d->tabBarDidClickedPlusButton(*this);
}

void IWTabBar::layoutSubviews() {
    View::layoutSubviews();
    const auto views = subviews();
    if (views.empty()) return;
    const double width = bounds().width() / static_cast<double>(views.size());
    const double height = bounds().height();
    for (std::size_t i = 0; i < views.size(); ++i) {
        views[i]->setFrame(platform::ui::Rect(static_cast<double>(i) * width, 0, width, height));
        views[i]->setTag(static_cast<int>(i));
    }
}
