/*
 * Applies a snap once, when it is added, by moving the item's centre; the behaviour is then only
 * kept in the list until removed by pointer identity.
 */
#include "platform/ui/DynamicAnimator.h"

#include "platform/ui/View.h"

#include <algorithm>

namespace platform::ui {

void DynamicAnimator::addBehavior(std::shared_ptr<SnapBehavior> b) {
    if (!b) return;
    if (b->item()) b->item()->setCenter(b->snapPoint());
    behaviors_.push_back(std::move(b));
}

void DynamicAnimator::removeBehavior(const SnapBehavior* b) {
    behaviors_.erase(std::remove_if(behaviors_.begin(), behaviors_.end(), [&](auto& p) { return p.get() == b; }),
                     behaviors_.end());
}

}  // namespace platform::ui
