#pragma once

#include "platform/ui/View.h"

// Holds a number of pages and draws nothing (no current page either). Main thread.
class IWPageControl : public platform::ui::View {
public:
    using platform::ui::View::View;

    long long numberOfPages() const { return numberOfPages_; }
    void setNumberOfPages(long long n) { numberOfPages_ = n; }

private:
    long long numberOfPages_ = 0;
};
