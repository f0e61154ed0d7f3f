#pragma once

#include "feed/meet/TSRCircleOfFriendMessageElement.h"

#include "platform/ui/Geometry.h"

#include <memory>

// The geometry of one feed row, computed once when its status is set: the rectangles of the
// avatar, name, delete button, text, picture grid, the card above the button bar and the bar,
// and the row height. The text is measured in "GeezaPro" 16 within the screen width less 80.
// Rectangles are in the cell's coordinates; W is the main screen's width when computed.
// Main thread.
class TSRStatusFrame {
public:
    const std::shared_ptr<TSRCircleOfFriendMessageElement>& messageElement() const { return messageElement_; }
    void setMessageElement(std::shared_ptr<TSRCircleOfFriendMessageElement> element);

    const platform::ui::Rect& iconViewF() const { return iconViewF_; }
    const platform::ui::Rect& nameLabelF() const { return nameLabelF_; }
    const platform::ui::Rect& deleteBtnF() const { return deleteBtnF_; }
    const platform::ui::Rect& contentLabelF() const { return contentLabelF_; }
    // The zero rectangle for a status without pictures.
    const platform::ui::Rect& photosViewF() const { return photosViewF_; }
    const platform::ui::Rect& topViewF() const { return topViewF_; }
    const platform::ui::Rect& statusToolbarF() const { return statusToolbarF_; }
    double cellHeight() const { return cellHeight_; }

private:
    std::shared_ptr<TSRCircleOfFriendMessageElement> messageElement_;
    platform::ui::Rect iconViewF_;
    platform::ui::Rect nameLabelF_;
    platform::ui::Rect deleteBtnF_;
    platform::ui::Rect contentLabelF_;
    platform::ui::Rect photosViewF_;
    platform::ui::Rect topViewF_;
    platform::ui::Rect statusToolbarF_;
    double cellHeight_ = 0;
};
