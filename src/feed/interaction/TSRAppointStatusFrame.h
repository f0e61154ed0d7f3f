#pragma once

#include "feed/meet/TSRCircleOfFriendMessageElement.h"

#include "platform/ui/Geometry.h"

#include <memory>

// The geometry of one timeline row, computed once when its status is set: the date box (with
// the day and month inside it, in the box's coordinates), the text measured in "GeezaPro" 16
// within the screen width less 80, the picture grid below it, and the row height (at least 65).
// Main thread.
class TSRAppointStatusFrame {
public:
    const std::shared_ptr<TSRCircleOfFriendMessageElement>& messageElement() const { return messageElement_; }
    void setMessageElement(std::shared_ptr<TSRCircleOfFriendMessageElement> element);

    const platform::ui::Rect& topViewF() const { return topViewF_; }
    const platform::ui::Rect& timeViewF() const { return timeViewF_; }
    const platform::ui::Rect& dayViewF() const { return dayViewF_; }
    const platform::ui::Rect& monthViewF() const { return monthViewF_; }
    // The zero rectangle for a status without pictures.
    const platform::ui::Rect& photosViewF() const { return photosViewF_; }
    const platform::ui::Rect& contentLabelF() const { return contentLabelF_; }
    double cellHeight() const { return cellHeight_; }
    void setCellHeight(double height) { cellHeight_ = height; }

private:
    std::shared_ptr<TSRCircleOfFriendMessageElement> messageElement_;
    platform::ui::Rect topViewF_;
    platform::ui::Rect timeViewF_;
    platform::ui::Rect dayViewF_;
    platform::ui::Rect monthViewF_;
    platform::ui::Rect photosViewF_;
    platform::ui::Rect contentLabelF_;
    double cellHeight_ = 0;
};
