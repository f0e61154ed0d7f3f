#pragma once

#include "platform/ui/ScrollView.h"

// The one method of the scroll view's touch protocol: a touch began on the view's content.
// The view never calls it; screens learn of touches through the responder chain.
class UIScrollViewTouchesDelegate {
public:
    virtual ~UIScrollViewTouchesDelegate() = default;
    virtual void touchesBegan(const platform::ui::Touches& touches, const platform::ui::Event& event) = 0;
};

// A scroll view that also passes the start of every touch that is not part of a drag up the
// responder chain (superview, then the screen), so that a form laid in it learns that its
// content was touched and can hide the keyboard. Otherwise a plain scroll view. Main thread.
class UITouchScrollView : public platform::ui::ScrollView {
public:
    using ScrollView::ScrollView;
    // Never called by the view (see above).
    UIScrollViewTouchesDelegate* touchesdelegate() const { return touchesdelegate_; }
    void setTouchesdelegate(UIScrollViewTouchesDelegate* d) { touchesdelegate_ = d; }

    void touchesBegan(const platform::ui::Touches& touches, const platform::ui::Event& event) override;

private:
    UIScrollViewTouchesDelegate* touchesdelegate_ = nullptr;
};
