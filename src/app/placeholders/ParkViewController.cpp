/*
 * Paints the view white and puts one centred grey note on it at load.
 */
#include "app/placeholders/ParkViewController.h"

#include "app/placeholders/PlaceholderScreen.h"

void ParkViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(platform::ui::Color::white());
    addPlaceholderNote(*view(), "萨罗园即将开放");
}
