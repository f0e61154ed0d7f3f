#include "platform/ui/Router.h"

#include "platform/ui/Responder.h"

namespace platform::ui {

void RouterEventHandler::routerEventWithName(const std::string& name, const RouterUserInfo& userInfo) {
    if (const auto* self = dynamic_cast<const Responder*>(this)) routeEvent(self->nextResponder(), name, userInfo);
}

void routeEvent(const Responder* from, const std::string& name, const RouterUserInfo& userInfo) {
    for (const Responder* r = from; r; r = r->nextResponder()) {
        // The chain is walked through const pointers; a handler acting on the event is not.
        if (auto* handler = dynamic_cast<RouterEventHandler*>(const_cast<Responder*>(r))) {
            handler->routerEventWithName(name, userInfo);
            return;
        }
    }
}

}  // namespace platform::ui
