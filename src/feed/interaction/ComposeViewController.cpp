#include "feed/interaction/ComposeViewController.h"

#include "app/placeholders/PlaceholderScreen.h"

void ComposeViewController::viewDidLoad() {
    view()->setBackgroundColor(platform::ui::Color::white());
    setTitle("发动态");
    addPlaceholderNote(*view(), std::to_string(imageArray_.size()));
}
