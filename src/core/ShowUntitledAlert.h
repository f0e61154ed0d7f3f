#pragma once

#include <string>

// A short message in an alert with no title and one button "OK", shown at once. Main thread.
void showUntitledAlert(const std::string& message);
