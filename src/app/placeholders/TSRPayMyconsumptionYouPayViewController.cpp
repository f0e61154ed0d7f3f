/*
 * Fills the view with white at load and lays one centred grey note over it.
 */
#include "app/placeholders/TSRPayMyconsumptionYouPayViewController.h"

#include "app/placeholders/PlaceholderScreen.h"

void TSRPayMyconsumptionYouPayViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(platform::ui::Color::white());
    addPlaceholderNote(*view(), "买单即将开放");
}
