#pragma once

#include "platform/ui/ViewController.h"

#include <functional>
#include <string>

// The orange done button of the note and the report screens ("完成", "发送") with the thin
// separator inside it, as the screen's right bar items. Main thread.
namespace TSRNameCardDoneButton {

void install(platform::ui::ViewController& screen, const std::string& title, std::function<void()> action);

}  // namespace TSRNameCardDoneButton
