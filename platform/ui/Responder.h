#pragma once

#include "platform/foundation/WeakRef.h"
#include "platform/ui/Geometry.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

class Responder;
class View;
class Window;

// One finger on the screen. Locations are kept in window coordinates.
struct Touch {
    enum class Phase { Began, Moved, Stationary, Ended, Cancelled };

    Phase phase = Phase::Began;
    Point windowLocation;
    Point previousWindowLocation;
    double timestamp = 0;       // seconds on the main loop's clock
    int tapCount = 1;
    View* view = nullptr;       // the view hit when the touch began
    Window* window = nullptr;

    // The location in `view`'s coordinates (window coordinates when null).
    Point locationInView(const View* view) const;
    Point previousLocationInView(const View* view) const;
};

using Touches = std::vector<Touch*>;

// The touches of one moment, as responders receive them.
struct Event {
    double timestamp = 0;
    Touches allTouches;
};

// What screens, views, windows and the application have in common: the responder chain
// (touches a view does not handle travel to its next responder: superview, then its view
// controller, window, application) and the first responder (the text input with the
// keyboard). Main thread.
//
// Objects are held by std::shared_ptr; lifeToken() lets others hold a responder weakly even
// from inside its constructor, where weak_from_this() is still empty.
class Responder : public std::enable_shared_from_this<Responder>, public LifeTracked {
public:
    Responder();
    virtual ~Responder();
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;

    virtual Responder* nextResponder() const { return nullptr; }

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    // Asks the current first responder to resign first; false when either refuses (or, for a
    // view, when it is not in a window).
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;

    // The defaults pass the touches on to the next responder.
    virtual void touchesBegan(const Touches& touches, const Event& event);
    virtual void touchesMoved(const Touches& touches, const Event& event);
    virtual void touchesEnded(const Touches& touches, const Event& event);
    virtual void touchesCancelled(const Touches& touches, const Event& event);

    std::shared_ptr<void> owner() override { return weak_from_this().lock(); }
    // The dynamic class name, without the "platform::ui::" prefix ("Label", "LoginViewController").
    std::string className() const;

    template <class T>
    std::shared_ptr<T> sharedAs() { return std::dynamic_pointer_cast<T>(shared_from_this()); }

protected:
    // Hooks for subclasses that track first-responder status (text inputs).
    virtual void didBecomeFirstResponder() {}
    virtual void didResignFirstResponder() {}
    friend class Application;
};

// Demangled, namespace-trimmed name of a type (what className() returns).
std::string readableTypeName(const std::type_info& type);

}  // namespace platform::ui
