/*
 * Supplies the shared behaviour of a tab root screen: a plain white view and a right bar button
 * that always targets the controller itself. A tap reaches clickedBarButtonItemAction, which looks
 * up the stored callback at that moment, so a callback set later takes effect without building a
 * new button.
 */
#include "core/TSRBaseViewController.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

void TSRBaseViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(platform::ui::Color::white());
}

void TSRBaseViewController::clickedBarButtonItemAction() {
    if (barbuttonItemAction_) barbuttonItemAction_();
}

void TSRBaseViewController::configureBarbuttonItemStyle(int style, Action action) {
    const char* icon = nullptr;
    switch (style) {
    case 0: icon = "barbuttonicon_set"; break;
    case 1: icon = "barbuttonicon_more"; break;
    case 2: icon = "album_add_photo"; break;
    default: break;
    }
    // An unknown style leaves the button already shown in place, and that button then runs the new
    // action.
    if (icon) {
        auto item = platform::ui::BarButtonItem::withImage(platform::ui::Image::named(icon),
                                                           platform::ui::BarButtonItemStyle::Bordered, this,
                                                           &TSRBaseViewController::clickedBarButtonItemAction);
        navigationItem().setRightBarButtonItem(item);
    }
    barbuttonItemAction_ = std::move(action);
}

void TSRBaseViewController::setupBackgroundImage(std::shared_ptr<const platform::ui::Image> image) {
    // The size is taken from the view's bounds at the time of the call.
    auto background = std::make_shared<platform::ui::ImageView>(view()->bounds());
    background->setImage(std::move(image));
    view()->insertSubview(background, 0);
}

void TSRBaseViewController::pushNewViewController(std::shared_ptr<platform::ui::ViewController> controller) {
    // Outside a navigation stack nothing is pushed.
    if (auto* nav = navigationController()) nav->pushViewController(std::move(controller), true);
}
