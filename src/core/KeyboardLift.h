#pragma once

#include "platform/ui/View.h"

#include <memory>

// How an orchard count dialog gets out of the number pad's way: it rises by kLift in a 0.5 s
// animation as the field takes the keyboard and comes back down by as much when the field lets
// it go. The fertiliser and watering count layers use it. Nothing happens for a null view.
// Main thread.
namespace KeyboardLift {

inline constexpr double kLift = 100;

void raise(const std::shared_ptr<platform::ui::View>& dialog);
void lower(const std::shared_ptr<platform::ui::View>& dialog);

}  // namespace KeyboardLift
