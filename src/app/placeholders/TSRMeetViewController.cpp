/*
 * Shows a single centred note on a white background, set up at load.
 */
#include "app/placeholders/TSRMeetViewController.h"

#include "app/placeholders/PlaceholderScreen.h"

void TSRMeetViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(platform::ui::Color::white());
    addPlaceholderNote(*view(), "特芽堂即将开放");
}
