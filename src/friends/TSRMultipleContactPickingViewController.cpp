#include "friends/TSRMultipleContactPickingViewController.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"

#include <algorithm>

using platform::ui::Rect;

void TSRMultipleContactPickingViewController::viewDidLoad() {
    TSRIndexedFriendListViewController::viewDidLoad();
    initNavigationBar();
    if (displayTitle()) setTitle(*displayTitle());
    buildList();
    // The list, 40 points short of the screen's height, keeps as far from its view's foot once
    // the view is placed below the bar, or its last friends could never be scrolled into sight.
    contactTableView()->setAutoresizingMask(platform::ui::Autoresizing::FlexibleHeight);
}

void TSRMultipleContactPickingViewController::initNavigationBar() {
    auto confirm = std::make_shared<platform::ui::Button>(Rect(0, 0, 45, 24));
    confirm->setTitle("确定");
    confirm->setTitleColor(platform::ui::Color::white());
    confirm->titleLabel()->setFont(platform::ui::Font::named("GeezaPro", 15));
    confirm->setBackgroundColor(platform::ui::Color::clear());
    confirm->addTarget(this, &TSRMultipleContactPickingViewController::finishPickingAction,
                       platform::ui::ControlEvent::TouchUpInside);
    confirm->setAccessibilityIdentifier("confirmButton");

    auto separator = std::make_shared<platform::ui::Button>(Rect(0, 0, 1, 21));
    separator->setBackgroundColor(platform::ui::Color::clear());
    separator->setImage(platform::ui::Image::named("sarolet_nameCard_navBar_separator"));

    navigationItem().setRightBarButtonItems({platform::ui::BarButtonItem::withCustomView(confirm),
                                             platform::ui::BarButtonItem::withCustomView(separator)});
}

void TSRMultipleContactPickingViewController::didChooseUser(platform::ui::TableView& table,
                                                            const platform::ui::IndexPath& indexPath,
                                                            const std::shared_ptr<TSRUserElement>& user) {
    if (!user->userId) return;
    auto& picks = *pickedUserIdList();
    auto it = std::find(picks.begin(), picks.end(), *user->userId);
    if (it != picks.end()) picks.erase(it);
    else picks.push_back(*user->userId);
    table.reloadRowsAtIndexPaths({indexPath}, platform::ui::TableViewRowAnimation::Fade);
}

void TSRMultipleContactPickingViewController::finishPickingAction() {
    const auto& picks = pickedUserIdList();
    if (!picks || picks->empty()) return;
    if (auto d = delegate_.lock()) d->finishPickingWishTargetUserList(*picks);
    if (shouldReturnAfterPicking()) {
        if (auto* nav = navigationController()) nav->popViewController(true);
    }
}
