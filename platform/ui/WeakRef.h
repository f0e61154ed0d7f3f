#pragma once

#include "platform/foundation/WeakRef.h"
#include "platform/ui/Responder.h"

namespace platform::ui {

using platform::WeakRef;

}  // namespace platform::ui
