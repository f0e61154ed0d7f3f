#pragma once

#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

// The screens that ship with the client although no road of it leads to them, made by class
// name for the scenario runner's "open CLASS" short cut (and nothing else). A screen about a
// user is about the logged-in user; the discovery menu comes with its header and scan row; a
// screen that films (the scanner page, the discovery menu's reader) finds a test camera
// filming a QR code (TSRTestCameraFrame) when the machine has none installed. A page made to be
// presented over the screen (the image page, the mention picker with its own bar) says so
// (presented()). Main thread.
namespace TSRUnreachedScreens {
// nullptr for a name that is not one of them.
std::shared_ptr<platform::ui::ViewController> make(const std::string& className);
// The names make() knows, sorted.
std::vector<std::string> classNames();
// True for a page that is presented over the top screen rather than pushed.
bool presented(const std::string& className);
}  // namespace TSRUnreachedScreens
