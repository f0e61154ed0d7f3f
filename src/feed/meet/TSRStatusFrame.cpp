#include "feed/meet/TSRStatusFrame.h"

#include "feed/meet/TSRPhotosView.h"

#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasurer.h"

using platform::ui::Rect;

void TSRStatusFrame::setMessageElement(std::shared_ptr<TSRCircleOfFriendMessageElement> element) {
    messageElement_ = std::move(element);
    const auto& s = *messageElement_;
    const double width = platform::ui::Screen::main().bounds().width();

    iconViewF_ = Rect(10, 10, 50, 50);
    const auto nameSize =
        platform::ui::measureText(s.userNickName.value_or(""), platform::ui::Font::systemFont(16));
    nameLabelF_ = Rect(iconViewF_.maxX() + 10, 10, nameSize.width, nameSize.height);
    deleteBtnF_ = Rect(width - 30, 10, 15, 17.5);

    const auto textSize = platform::ui::measureText(s.messageContent.value_or(""),
                                                    platform::ui::Font::named("GeezaPro", 16), {width - 80, 0});
    contentLabelF_ = Rect(iconViewF_.maxX() + 10, iconViewF_.maxY() + 10, textSize.width, textSize.height + 5);

    photosViewF_ = Rect();
    double bottom = contentLabelF_.maxY();
    if (!s.messageContentPics.empty()) {
        const auto size = s.messageContentPics.size() == 1
                              ? platform::ui::Size{150, 150}
                              : TSRPhotosView::photosViewSizeWithPhotosCount(s.messageContentPics.size());
        photosViewF_ = Rect(iconViewF_.maxX() + 10, contentLabelF_.maxY() + 10, size.width, size.height);
        bottom = photosViewF_.maxY();
    }
    topViewF_ = Rect(0, 0, width, bottom + 10);
    statusToolbarF_ = Rect(0, topViewF_.maxY(), width, 35);
    cellHeight_ = statusToolbarF_.maxY() + 5;
}
