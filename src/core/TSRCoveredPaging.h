#pragma once

#include "platform/ui/RefreshFooter.h"

#include <functional>

// The page of a list that listens to its request only while on screen: a page still out when
// another screen covers the list would reach nobody and leave the footer spinning for good. The
// list gives such a page up as it is covered (dropping its request object, so that a late answer
// cannot arrive after the return) and stops the footer when it comes back; the next pull asks
// for the same page again. Main thread.
class TSRCoveredPaging {
public:
    // From viewWillDisappear: `dropRequest` replaces the list's request object when a page is out.
    void listWillBeCovered(const platform::ui::RefreshFooter& footer, const std::function<void()>& dropRequest) {
        if (!footer.isRefreshing()) return;
        pageGivenUp_ = true;
        dropRequest();
    }
    // From viewWillAppear.
    void listWillShow(platform::ui::RefreshFooter& footer) {
        if (!pageGivenUp_) return;
        pageGivenUp_ = false;
        footer.endRefreshing();
    }

private:
    bool pageGivenUp_ = false;
};
