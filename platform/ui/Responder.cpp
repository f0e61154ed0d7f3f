/*
 * Supplies the default behaviour of the responder chain: unhandled touches go to the next
 * responder, and first-responder status is asked of and changed through the application, which
 * alone records who holds it. It also converts touch locations from window coordinates and turns
 * C++ type names into short readable ones.
 */
#include "platform/ui/Responder.h"

#include "platform/ui/Application.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <cxxabi.h>
#include <cstdlib>
#include <string>
#include <string_view>
#include <typeinfo>

namespace platform::ui {

Point Touch::locationInView(const View* v) const {
    if (!v) return windowLocation;
    // The null source view stands for window coordinates, in which the touch keeps its locations.
    return v->convertPointFromView(windowLocation, nullptr);
}

Point Touch::previousLocationInView(const View* v) const {
    if (!v) return previousWindowLocation;
    return v->convertPointFromView(previousWindowLocation, nullptr);
}

Responder::Responder() = default;

Responder::~Responder() {
    // The subclass parts are already destroyed here, so a virtual call on this object would reach
    // only Responder's own versions.
    if (auto* app = Application::sharedIfAny()) app->responderDestroyed(this);
}

bool Responder::isFirstResponder() const {
    auto* app = Application::sharedIfAny();
    return app && app->firstResponder() == this;
}

bool Responder::becomeFirstResponder() {
    if (!canBecomeFirstResponder()) return false;
    if (auto* v = dynamic_cast<View*>(this); v && !v->window()) return false;
    return Application::shared().makeFirstResponder(this);
}

bool Responder::resignFirstResponder() {
    // Not holding the status counts as success, so callers may resign without checking first.
    if (!isFirstResponder()) return true;
    if (!canResignFirstResponder()) return false;
    Application::shared().forceResign(this);
    return true;
}

void Responder::touchesBegan(const Touches& t, const Event& e) {
    // The chain ends at a null next responder, where an unhandled touch is dropped.
    if (auto* n = nextResponder()) n->touchesBegan(t, e);
}
void Responder::touchesMoved(const Touches& t, const Event& e) {
    if (auto* n = nextResponder()) n->touchesMoved(t, e);
}
void Responder::touchesEnded(const Touches& t, const Event& e) {
    if (auto* n = nextResponder()) n->touchesEnded(t, e);
}
void Responder::touchesCancelled(const Touches& t, const Event& e) {
    if (auto* n = nextResponder()) n->touchesCancelled(t, e);
}

std::string readableTypeName(const std::type_info& type) {
    int status = 0;
    // The demangled text is allocated with malloc and belongs to the caller, hence the free() once
    // it has been copied into name.
    char* d = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && d ? d : type.name();
    std::free(d);
    // A class of a file's own (in an anonymous namespace) goes by its plain name too.
    constexpr std::string_view anonymous = "(anonymous namespace)::";
    for (auto at = name.find(anonymous); at != std::string::npos; at = name.find(anonymous, at))
        name.erase(at, anonymous.size());
    // The longer prefix is tried first; the other way round "platform::ui::Label" would come out
    // as "ui::Label".
    for (const char* prefix : {"platform::ui::", "platform::"})
        if (name.rfind(prefix, 0) == 0) return name.substr(std::string(prefix).size());
    return name;
}

std::string Responder::className() const { return readableTypeName(typeid(*this)); }

}  // namespace platform::ui
