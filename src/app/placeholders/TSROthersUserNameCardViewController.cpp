/*
 * Titles the screen at load by note, then nickname, then user id, and leaves it empty without a
 * target.
 */
#include "app/placeholders/TSROthersUserNameCardViewController.h"

#include "app/placeholders/PlaceholderScreen.h"

void TSROthersUserNameCardViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    setTitle(placeholderDisplayName(target_.get(), target_ && target_->userId ? *target_->userId : std::string()));
    view()->setBackgroundColor(platform::ui::Color::white());
    addPlaceholderNote(*view(), "名片即将开放");
}
