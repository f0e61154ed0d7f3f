/*
 * Turns a status into the rectangles of its feed row and caches them. Setting a status takes the
 * screen width and clears the flag; the next getter makes laidOut() measure the name and text, and
 * below() stack what lies under the text. The estimate runs the same below() on a scratch
 * Geometry, so the cached one stays untouched.
 */
#include "feed/meet/TSRStatusFrame.h"

#include "feed/meet/TSRPhotosView.h"

#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasurer.h"

using platform::ui::Rect;

namespace {
constexpr Rect kIconViewF{10, 10, 50, 50};

platform::ui::Font statusTextFont() { return platform::ui::Font::named("GeezaPro", 16); }
}  // namespace

void TSRStatusFrame::setMessageElement(std::shared_ptr<TSRCircleOfFriendMessageElement> element) {
    messageElement_ = std::move(element);
    width_ = platform::ui::Screen::main().bounds().width();
    laidOut_ = false;
}

// Reads messageElement_ unchecked, so callers test it for null first.
std::optional<platform::ui::Size> TSRStatusFrame::photosSize() const {
    const auto& pictures = messageElement_->messageContentPics;
    if (pictures.empty()) return std::nullopt;
    return pictures.size() == 1 ? platform::ui::Size{150, 150} : TSRPhotosView::photosViewSizeWithPhotosCount(pictures.size());
}

// With textBottom 100 and one picture, the picture spans 110 to 260, the card ends at 270, the bar
// at 305, and the height is 310; without pictures the card ends at 110 and the height is 150.
TSRStatusFrame::Geometry& TSRStatusFrame::below(Geometry& g, double textBottom) const {
    // geometry_ is reused from status to status, so an earlier grid must be wiped here.
    g.photosViewF = Rect();
    double bottom = textBottom;
    if (const auto size = photosSize()) {
        g.photosViewF = Rect(kIconViewF.maxX() + 10, textBottom + 10, size->width, size->height);
        bottom = g.photosViewF.maxY();
    }
    g.topViewF = Rect(0, 0, width_, bottom + 10);
    g.statusToolbarF = Rect(0, g.topViewF.maxY(), width_, 35);
    g.cellHeight = g.statusToolbarF.maxY() + 5;
    return g;
}

const TSRStatusFrame::Geometry& TSRStatusFrame::laidOut() const {
    if (laidOut_ || !messageElement_) return geometry_;
    laidOut_ = true;
    const auto& s = *messageElement_;
    Geometry& g = geometry_;
    g.iconViewF = kIconViewF;
    const auto nameSize = platform::ui::measureText(s.userNickName.value_or(""), platform::ui::Font::systemFont(16));
    g.nameLabelF = Rect(g.iconViewF.maxX() + 10, 10, nameSize.width, nameSize.height);
    g.deleteBtnF = Rect(width_ - 30, 10, 15, 17.5);
    // The text starts at x 70, so this width leaves 10 free at the right.
    const auto textSize = platform::ui::measureText(s.messageContent.value_or(""), statusTextFont(), {width_ - 80, 0});
    g.contentLabelF = Rect(g.iconViewF.maxX() + 10, g.iconViewF.maxY() + 10, textSize.width, textSize.height + 5);
    below(g, g.contentLabelF.maxY());
    return g;
}

double TSRStatusFrame::estimatedCellHeight() const {
    if (laidOut_ || !messageElement_) return cellHeight();
    Geometry g;
    const double text = platform::ui::estimateTextHeight(messageElement_->messageContent.value_or(""), statusTextFont(),
                                                         width_ - 80);
    return below(g, kIconViewF.maxY() + 10 + text + 5).cellHeight;
}
