#pragma once

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform::ui {

// A sliding strip of views: the given views in a row inside a clipped horizontal scroll view
// without indicators, laid out once, when the strip is made: the first is centred in the
// strip and each next one follows 5 points after the one before (the content reaches far
// enough for the last one to be centred too). A tap on a view scrolls it to the strip's
// centre (animated) and reports it; so does the view nearest to the centre when a drag ends
// without speed or the strip comes to rest after one. The tap is watched without taking the
// touch, so controls inside the views still get theirs. Main thread.
class SlidingStrip : public View, public ScrollViewDelegate {
public:
    static constexpr double kGap = 5;

    using Selection = std::function<void(View& view, std::size_t index)>;

    SlidingStrip(const Rect& frame, std::vector<std::shared_ptr<View>> views, Selection onSelect = {});

    ScrollView& scrollView() const { return *scrollView_; }
    const std::vector<std::shared_ptr<View>>& views() const { return views_; }
    // Scrolls view `index` to the centre and reports it.
    void select(std::size_t index, bool animated);
    // The view whose centre lies nearest to the strip's centre now.
    std::size_t nearestToCentre() const;

    void scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ScrollView& scrollView) override;

private:
    void tapped(GestureRecognizer& recognizer);

    std::shared_ptr<ScrollView> scrollView_;
    std::vector<std::shared_ptr<View>> views_;
    Selection onSelect_;
    std::shared_ptr<TapGestureRecognizer> tap_;
};

}  // namespace platform::ui
