#pragma once

#include "platform/foundation/Result.h"
#include "platform/services/ImCallSession.h"

#include <memory>
#include <optional>

namespace platform::im {

// Call events of ImCallManager, delivered on the main run loop. Held weakly; every method
// has an empty default.
class ImCallManagerDelegate {
public:
    virtual ~ImCallManagerDelegate() = default;

    // `session` has its new status already; `error` is set when the call failed.
    virtual void callSessionStatusChanged(const std::shared_ptr<ImCallSession>& session, ImCallReason reason,
                                          const std::optional<Error>& error) {}
};

}  // namespace platform::im
