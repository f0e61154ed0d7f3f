/*
 * Keeps a list of actions with event masks and turns touches into calls to them. The touch
 * handlers update the tracking, inside and highlighted flags first and then send their event bits
 * through sendActionsForControlEvents, so an action sees the control in its new state. Only the
 * first touch of a set is looked at.
 */
#include "platform/ui/Control.h"

#include <algorithm>

namespace platform::ui {

Control::Control(const Rect& frame) : View(frame) {}

void Control::add(TargetAction<Control> action, unsigned events) {
    // An action without a target skips the search for a duplicate and gets an entry of its own.
    if (action.target) {
        for (auto& e : entries_) {
            if (e.action.sameAs(action)) {
                // Merging keeps the entry's place in the order: TouchDown (1) followed by
                // TouchUpInside (64) leaves one entry with mask 65.
                e.events |= events;
                return;
            }
        }
    }
    entries_.push_back({std::move(action), events});
}

void Control::remove(const TargetAction<Control>& action, unsigned events) {
    for (auto& e : entries_)
        if (e.action.sameAs(action)) e.events &= ~events;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.events == 0; }),
                   entries_.end());
}

void Control::removeTarget(const void* target, unsigned events) {
    for (auto& e : entries_)
        if (!target || e.action.target == target) e.events &= ~events;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.events == 0; }),
                   entries_.end());
}

std::size_t Control::actionCount(unsigned events) const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return (e.events & events) != 0; }));
}

std::vector<const void*> Control::allTargets() const {
    std::vector<const void*> out;
    for (auto& e : entries_)
        if (e.action.target && std::find(out.begin(), out.end(), e.action.target) == out.end()) out.push_back(e.action.target);
    return out;
}

void Control::sendActionsForControlEvents(unsigned events) {
    // An action may drop the last outside reference to this control; the lock keeps it alive until
    // the loops are done.
    auto keep = weak_from_this().lock();
    // Each event bit in ascending order, each action in the order it was added.
    for (unsigned bit = 1; bit != 0 && bit <= events; bit <<= 1) {
        // With AllEvents the shift past the top bit gives 0, and the loop's test for 0 is what
        // ends it.
        if (!(events & bit)) continue;
        // Actions are copied out first because one may add or remove targets, which would
        // invalidate an iteration over entries_. Such a change takes effect from the next bit on.
        std::vector<TargetAction<Control>> list;
        for (auto& e : entries_)
            if (e.events & bit) list.push_back(e.action);
        for (auto& a : list) a.invoke(*this);
    }
}

void Control::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // Cleared directly rather than through setHighlighted, so that stateDidChange runs once for
    // both changes.
    if (!e) highlighted_ = false;
    stateDidChange();
    setNeedsDisplay();
}

void Control::setSelected(bool s) {
    if (selected_ == s) return;
    selected_ = s;
    stateDidChange();
    setNeedsDisplay();
}

void Control::setHighlighted(bool h) {
    if (highlighted_ == h) return;
    highlighted_ = h;
    stateDidChange();
    setNeedsDisplay();
}

unsigned Control::state() const {
    unsigned s = ControlState::Normal;
    if (highlighted_) s |= ControlState::Highlighted;
    if (!enabled_) s |= ControlState::Disabled;
    if (selected_) s |= ControlState::Selected;
    return s;
}

bool Control::inside(const Touch& t) const {
    Point p = t.locationInView(this);
    // A negative inset grows the rectangle: a 100 by 40 control is tested as 240 by 180.
    return bounds().insetBy(-kTrackingSlop, -kTrackingSlop).contains(p);
}

void Control::touchesBegan(const Touches& touches, const Event& event) {
    if (!enabled_ || touches.empty()) return;
    const Touch& t = *touches.front();
    // The result only decides whether continueTracking is called; the events are sent either way.
    tracking_ = beginTracking(t, event);
    touchInside_ = true;
    setHighlighted(true);
    unsigned ev = ControlEvent::TouchDown;
    if (t.tapCount > 1) ev |= ControlEvent::TouchDownRepeat;
    sendActionsForControlEvents(ev);
}

void Control::touchesMoved(const Touches& touches, const Event& event) {
    if (!enabled_ || touches.empty()) return;
    const Touch& t = *touches.front();
    if (tracking_) tracking_ = continueTracking(t, event);
    bool in = inside(t);
    unsigned ev = 0;
    // Crossing the edge adds a bit to the drag event. Bits go out in ascending order, so leaving
    // sends TouchDragOutside (8) before TouchDragExit (32).
    if (in != touchInside_) ev |= in ? ControlEvent::TouchDragEnter : ControlEvent::TouchDragExit;
    touchInside_ = in;
    setHighlighted(in);
    ev |= in ? ControlEvent::TouchDragInside : ControlEvent::TouchDragOutside;
    sendActionsForControlEvents(ev);
}

void Control::touchesEnded(const Touches& touches, const Event& event) {
    if (!enabled_ || touches.empty()) return;
    const Touch& t = *touches.front();
    bool in = inside(t);
    touchInside_ = in;
    tracking_ = false;
    endTracking(t, event);
    setHighlighted(false);
    sendActionsForControlEvents(in ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside);
}

void Control::touchesCancelled(const Touches& touches, const Event& event) {
    // Unlike the other handlers this one reads no touch, so an empty set still cancels.
    if (!enabled_) return;
    tracking_ = false;
    cancelTracking(event);
    setHighlighted(false);
    sendActionsForControlEvents(ControlEvent::TouchCancel);
}

std::string Control::debugDetails() const {
    std::string s;
    if (!enabled_) s += " disabled";
    if (selected_) s += " selected";
    if (highlighted_) s += " highlighted";
    return s;
}

}  // namespace platform::ui
