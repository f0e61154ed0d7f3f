/*
 * Gives the strip its fixed height at construction and leaves the image without a frame until
 * layout, when the current width is known.
 */
#include "unreached/TSRMeetHeaderView.h"

TSRMeetHeaderView::TSRMeetHeaderView(const platform::ui::Rect& frame)
    : platform::ui::View(platform::ui::Rect(frame.x(), frame.y(), frame.width(), 120)) {
    auto top = std::make_shared<platform::ui::ImageView>();
    top->setBackgroundColor(platform::ui::Color::black());
    addSubview(top);
    topImageView_ = top;
}

void TSRMeetHeaderView::layoutSubviews() {
    platform::ui::View::layoutSubviews();
    // The weak link yields null once nothing else owns the image.
    if (auto top = topImageView_.lock()) top->setFrame(platform::ui::Rect(0, 0, bounds().width(), 100));
}
