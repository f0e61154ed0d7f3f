#pragma once

// Every navigation bar of the application is filled with the client's orange (RGB 255, 102, 0)
// in place of the platform's own drawing: install() makes the fill part of the appearance
// that each new bar starts from. Main thread.
namespace NavigationBarAddBackgroundColor {
void install();
}
