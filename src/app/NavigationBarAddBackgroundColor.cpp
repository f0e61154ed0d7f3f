/*
 * Creates a plain orange image and stores it as the background in the shared navigation bar
 * appearance.
 */
#include "app/NavigationBarAddBackgroundColor.h"

#include "core/TSRUIColorTools.h"

#include "platform/ui/NavigationBar.h"

void NavigationBarAddBackgroundColor::install() {
    platform::ui::NavigationBar::appearance().backgroundImage =
        TSRUIColorTools::imageWithColor(platform::ui::Color::rgb(1.0, 0.4, 0.0));
}
