#pragma once

#include <limits>
#include <optional>
#include <string>

// The one rule of the client's minus and plus buttons (TSRStepper's, the orchard's bottle and
// fertiliser dialogs', the wallet's amounts): the count a field shows, its text read as a number
// (none reading 0), moved by `by`. A step down that would go below `min`, or a step up above
// `max`, is refused (nullopt) and the button changes nothing. Pure; any thread.
std::optional<long long> steppedCount(const std::string& text, int by, long long min,
                                      long long max = std::numeric_limits<long long>::max());
