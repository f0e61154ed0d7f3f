#pragma once

#include "platform/ui/Geometry.h"

#include <memory>
#include <vector>

namespace platform::ui {

class View;

// A behaviour that pulls a view's centre to a point (the platform's snap behaviour).
class SnapBehavior {
public:
    SnapBehavior(std::shared_ptr<View> item, Point snapPoint) : item_(std::move(item)), point_(snapPoint) {}
    const std::shared_ptr<View>& item() const { return item_; }
    Point snapPoint() const { return point_; }
    double damping() const { return damping_; }
    void setDamping(double d) { damping_ = d; }

private:
    std::shared_ptr<View> item_;
    Point point_;
    double damping_ = 0.5;
};

// Runs snap behaviours over views of a reference view. The model is simplified: a snap
// settles at once, moving the item's centre to its point (no springing in between). Main thread.
class DynamicAnimator {
public:
    explicit DynamicAnimator(View* referenceView) : reference_(referenceView) {}

    void addBehavior(std::shared_ptr<SnapBehavior> behavior);
    void removeBehavior(const SnapBehavior* behavior);
    void removeAllBehaviors() { behaviors_.clear(); }
    const std::vector<std::shared_ptr<SnapBehavior>>& behaviors() const { return behaviors_; }
    View* referenceView() const { return reference_; }
    bool isRunning() const { return false; }

private:
    View* reference_;
    std::vector<std::shared_ptr<SnapBehavior>> behaviors_;
};

}  // namespace platform::ui
