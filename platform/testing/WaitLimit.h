#pragma once

#include "platform/foundation/Clock.h"

#include <chrono>

namespace platform::testing {

// How long a test or a tool waits, in real time, for what another thread should bring (a reply,
// a decoded picture, a login) before it gives up. It bounds a fault, so that a reply that never
// comes ends the run instead of hanging it; it is no measure of speed. A wait ends as soon as
// its condition holds, so the bound costs a passing run nothing, and it stays far beyond what the
// slowest build on the busiest machine takes.
inline constexpr Duration kWaitLimit = std::chrono::seconds(60);

}  // namespace platform::testing
