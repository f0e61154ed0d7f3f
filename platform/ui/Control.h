#pragma once

#include "platform/ui/TargetAction.h"
#include "platform/ui/View.h"

#include <functional>
#include <vector>

namespace platform::ui {

// Control event bits (the platform's values).
struct ControlEvent {
    static constexpr unsigned TouchDown = 1 << 0;
    static constexpr unsigned TouchDownRepeat = 1 << 1;
    static constexpr unsigned TouchDragInside = 1 << 2;
    static constexpr unsigned TouchDragOutside = 1 << 3;
    static constexpr unsigned TouchDragEnter = 1 << 4;
    static constexpr unsigned TouchDragExit = 1 << 5;
    static constexpr unsigned TouchUpInside = 1 << 6;
    static constexpr unsigned TouchUpOutside = 1 << 7;
    static constexpr unsigned TouchCancel = 1 << 8;
    static constexpr unsigned ValueChanged = 1 << 12;
    static constexpr unsigned EditingDidBegin = 1 << 16;
    static constexpr unsigned EditingChanged = 1 << 17;
    static constexpr unsigned EditingDidEnd = 1 << 18;
    static constexpr unsigned EditingDidEndOnExit = 1 << 19;
    static constexpr unsigned AllTouchEvents = 0x00000FFF;
    static constexpr unsigned AllEditingEvents = 0x000F0000;
    static constexpr unsigned AllEvents = 0xFFFFFFFF;
};

// Control state bits; a property set for a state falls back to the normal state's value.
struct ControlState {
    static constexpr unsigned Normal = 0;
    static constexpr unsigned Highlighted = 1 << 0;
    static constexpr unsigned Disabled = 1 << 1;
    static constexpr unsigned Selected = 1 << 2;
};

enum class ContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ContentVerticalAlignment { Center, Top, Bottom, Fill };

// A view that turns touches into events for its targets: touch down, drag enter/exit, up
// inside or outside (a finger counts as inside within 70 points of the bounds while it is
// tracked, as on the platform), cancel, value changed and editing events. Adding a target,
// action and event that are already registered does nothing, so wiring a reused cell again
// does not make one press fire twice. A disabled control takes touches but sends nothing.
// Targets are held weakly. Main thread.
class Control : public View {
public:
    static constexpr double kTrackingSlop = 70;

    explicit Control(const Rect& frame = {});

    template <class T, class M>
    void addTarget(T* target, M method, unsigned events) {
        add(bindAction<Control>(target, method), events);
    }
    // A callback; each call adds another one.
    void addAction(std::function<void(Control&)> action, unsigned events) {
        add(bindCallback<Control>(std::move(action)), events);
    }
    template <class T, class M>
    void removeTarget(T* target, M method, unsigned events) {
        remove(bindAction<Control>(target, method), events);
    }
    // Every action of `target` (all targets when null) for the events.
    void removeTarget(const void* target, unsigned events);
    std::size_t actionCount(unsigned events) const;
    std::vector<const void*> allTargets() const;

    // Sends the actions registered for the events, in the order they were added.
    void sendActionsForControlEvents(unsigned events);

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    unsigned state() const;
    ContentHorizontalAlignment contentHorizontalAlignment() const { return hAlign_; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment a) { hAlign_ = a; setNeedsLayout(); }
    ContentVerticalAlignment contentVerticalAlignment() const { return vAlign_; }
    void setContentVerticalAlignment(ContentVerticalAlignment a) { vAlign_ = a; setNeedsLayout(); }

    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }
    virtual bool beginTracking(const Touch& touch, const Event& event) { return true; }
    virtual bool continueTracking(const Touch& touch, const Event& event) { return true; }
    virtual void endTracking(const Touch& touch, const Event& event) {}
    virtual void cancelTracking(const Event& event) {}

    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesMoved(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;
    void touchesCancelled(const Touches& touches, const Event& event) override;

    std::string debugDetails() const override;

protected:
    // Called when enabled/selected/highlighted change.
    virtual void stateDidChange() {}

private:
    struct Entry {
        TargetAction<Control> action;
        unsigned events;
    };
    void add(TargetAction<Control> action, unsigned events);
    void remove(const TargetAction<Control>& action, unsigned events);
    bool inside(const Touch& touch) const;

    std::vector<Entry> entries_;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool touchInside_ = false;
    ContentHorizontalAlignment hAlign_ = ContentHorizontalAlignment::Center;
    ContentVerticalAlignment vAlign_ = ContentVerticalAlignment::Center;
};

}  // namespace platform::ui
