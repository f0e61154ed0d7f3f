/*
 * Lays out one row when its entry is set, with name, text and time each placed from the one
 * before, so that the cell and the table can read finished numbers.
 */
#include "feed/interaction/AboutMeFrame.h"

#include "platform/ui/Font.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasurer.h"

#include <algorithm>

using platform::ui::Rect;

void AboutMeFrame::setCommentElement(std::shared_ptr<TSRCircleOfFriendCommentElement> element) {
    commentElement_ = std::move(element);
    const double w = platform::ui::Screen::main().bounds().width();
    iconViewF_ = Rect(10, 10, 50, 50);
    nameLabelF_ = Rect(iconViewF_.maxX() + 10, 10, 200, 20);
    static const platform::ui::Font font = platform::ui::Font::named("GeezaPro", 16);
    // A like has no comment: its heart stands in the comment's line, so the time goes below it.
    const std::string shown = isLike(*commentElement_) ? kLikeText : commentElement_->commentContent.value_or("");
    const auto size = platform::ui::measureText(shown, font, {w - 40 - 50 - 60, 0});
    contentLabelF_ = Rect(nameLabelF_.x(), nameLabelF_.maxY() + 5, size.width, size.height);
    timeLabelF_ = Rect(nameLabelF_.x(), contentLabelF_.maxY() + 5, 200, 20);
    coverViewF_ = Rect(w - 80, 10, 60, 60);
    // Whichever column ends lower sets the height: the cover ends at 70, so a text 40 high, with
    // its time ending at 100, gives 110.
    cellHeight_ = std::max(timeLabelF_.maxY(), coverViewF_.maxY()) + 10;
}
