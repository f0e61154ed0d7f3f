#pragma once

#include <any>
#include <map>
#include <string>

namespace platform::ui {

class Responder;

// What a named router event carries: values by key (a model, a row, a link), read back with
// std::any_cast by the handler that knows the event.
using RouterUserInfo = std::map<std::string, std::any>;

// A responder that takes part in named router events: taps inside a row travel by name up the
// responder chain (view, superview, row, table, screen) until a handler keeps them. The
// default passes the event on to the responder after this one; a handler that acts on an event
// overrides routerEventWithName() and decides whether to pass it on. Mix it into a Responder
// subclass. Main thread.
class RouterEventHandler {
public:
    virtual ~RouterEventHandler() = default;
    virtual void routerEventWithName(const std::string& name, const RouterUserInfo& userInfo);
};

// Raises an event at `from`: the first RouterEventHandler at or after it in the responder
// chain receives it. An event no handler receives is dropped without effect.
void routeEvent(const Responder* from, const std::string& name, const RouterUserInfo& userInfo);

}  // namespace platform::ui
