/*
 * Works out all the frames of a timeline row in one pass, each from the one before: the text from
 * the date box, the pictures from the text, the row height from whatever ends lowest. Nothing is
 * measured again later, so a changed record needs its element set anew.
 */
#include "feed/interaction/TSRAppointStatusFrame.h"

#include "feed/meet/TSRPhotosView.h"

#include "platform/ui/Font.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasurer.h"

using platform::ui::Rect;

void TSRAppointStatusFrame::setMessageElement(std::shared_ptr<TSRCircleOfFriendMessageElement> element) {
    messageElement_ = std::move(element);
    // The element must not be null.
    const auto& s = *messageElement_;
    const double w = platform::ui::Screen::main().bounds().width();

    timeViewF_ = Rect(10, 10, 50, 50);
    monthViewF_ = Rect(17, 25, 50, 27);
    dayViewF_ = Rect(4, 5, 50, 23);

    static const platform::ui::Font font = platform::ui::Font::named("GeezaPro", 16);
    const auto textSize = platform::ui::measureText(s.messageContent.value_or(""), font, {w - 30 - 50, 0});
    contentLabelF_ = Rect(timeViewF_.maxX() + 10, 10, textSize.width, textSize.height + 5);

    photosViewF_ = Rect();
    double height = 0;
    if (!s.messageContentPics.empty()) {
        const auto size = s.messageContentPics.size() == 1
                              ? platform::ui::Size{150, 150}
                              : TSRPhotosView::photosViewSizeWithPhotosCount(s.messageContentPics.size());
        photosViewF_ = Rect(70, contentLabelF_.maxY() + 5, size.width, size.height);
        height = photosViewF_.maxY() + 10;
    } else {
        // Text 20 high makes a label of 25, less than the date box's 50, so the row is 60 + 5 =
        // 65. Text 60 high makes a label of 65, and the row is 75 + 5 = 80.
        height = contentLabelF_.height() < timeViewF_.height() ? timeViewF_.maxY() + 5 : contentLabelF_.maxY() + 5;
    }
    topViewF_ = Rect(0, 0, w, height);
    cellHeight_ = height;
}
