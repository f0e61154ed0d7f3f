#include "platform/ui/Pasteboard.h"

#include "platform/foundation/ProcessState.h"

namespace platform::ui {

Pasteboard& Pasteboard::general() {
    static Pasteboard& kept = ProcessState::keep("ui.pasteboard", new Pasteboard, [](Pasteboard& p) { p.clear(); });
    return kept;
}

}  // namespace platform::ui
