#include "core/ShowUntitledAlert.h"

#include "platform/ui/AlertView.h"

// Creates and shows the alert in one step, keeping no handle to it.
void showUntitledAlert(const std::string& message) { platform::ui::AlertView::create("", message, nullptr, "OK")->show(); }
