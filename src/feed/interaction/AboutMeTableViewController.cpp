#include "feed/interaction/AboutMeTableViewController.h"

#include "app/placeholders/PlaceholderScreen.h"

void AboutMeTableViewController::viewDidLoad() {
    view()->setBackgroundColor(platform::ui::Color::white());
    addPlaceholderNote(*view(), "与我相关");
}
