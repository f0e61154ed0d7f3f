#pragma once

#include "platform/ui/Control.h"

#include <optional>

namespace platform::ui {

// A row of dots, one per page, the current one highlighted. A tap on the left or right half
// moves one page that way and sends value changed. Main thread.
class PageControl : public Control {
public:
    explicit PageControl(const Rect& frame = {});

    int numberOfPages() const { return pages_; }
    void setNumberOfPages(int n);
    int currentPage() const { return current_; }
    // Clamped to the pages there are.
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return hidesForSingle_; }
    void setHidesForSinglePage(bool h) { hidesForSingle_ = h; setNeedsDisplay(); }
    const std::optional<Color>& pageIndicatorTintColor() const { return dotColor_; }
    void setPageIndicatorTintColor(std::optional<Color> c) { dotColor_ = std::move(c); setNeedsDisplay(); }
    const std::optional<Color>& currentPageIndicatorTintColor() const { return currentColor_; }
    void setCurrentPageIndicatorTintColor(std::optional<Color> c) { currentColor_ = std::move(c); setNeedsDisplay(); }
    bool defersCurrentPageDisplay() const { return defers_; }
    void setDefersCurrentPageDisplay(bool d) { defers_ = d; }
    void updateCurrentPageDisplay() { displayed_ = current_; setNeedsDisplay(); }
    static Size sizeForNumberOfPages(int pages);

    void touchesEnded(const Touches& touches, const Event& event) override;
    Size sizeThatFits(Size size) const override { return sizeForNumberOfPages(pages_); }
    void drawRect(GraphicsContext& context, const Rect& rect) override;
    std::string debugDetails() const override;

private:
    int pages_ = 0;
    int current_ = 0;
    int displayed_ = 0;
    bool hidesForSingle_ = false;
    bool defers_ = false;
    std::optional<Color> dotColor_;
    std::optional<Color> currentColor_;
};

}  // namespace platform::ui
