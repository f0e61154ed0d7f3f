#include "feed/interaction/appointTableViewController.h"

#include "app/placeholders/PlaceholderScreen.h"

void appointTableViewController::viewDidLoad() {
    view()->setBackgroundColor(platform::ui::Color::white());
    addPlaceholderNote(*view(), targetUserId_);
}
