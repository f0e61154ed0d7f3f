#pragma once

#include "feed/meet/TSRCircleOfFriendMessageElement.h"

#include "platform/ui/Geometry.h"

#include <memory>
#include <optional>

// The geometry of one feed row for its status: the rectangles of the avatar, name, delete
// button, text, picture grid, the card above the button bar and the bar, and the row height.
// The text is measured in "GeezaPro" 16 within the screen width less 80. Rectangles are in the
// cell's coordinates; W is the main screen's width when the status is set. The texts are
// measured when a rectangle or the height is first asked for (a feed lays out only the rows
// it shows). Main thread.
class TSRStatusFrame {
public:
    const std::shared_ptr<TSRCircleOfFriendMessageElement>& messageElement() const { return messageElement_; }
    void setMessageElement(std::shared_ptr<TSRCircleOfFriendMessageElement> element);

    const platform::ui::Rect& iconViewF() const { return laidOut().iconViewF; }
    const platform::ui::Rect& nameLabelF() const { return laidOut().nameLabelF; }
    const platform::ui::Rect& deleteBtnF() const { return laidOut().deleteBtnF; }
    const platform::ui::Rect& contentLabelF() const { return laidOut().contentLabelF; }
    // The zero rectangle for a status without pictures.
    const platform::ui::Rect& photosViewF() const { return laidOut().photosViewF; }
    const platform::ui::Rect& topViewF() const { return laidOut().topViewF; }
    const platform::ui::Rect& statusToolbarF() const { return laidOut().statusToolbarF; }
    double cellHeight() const { return laidOut().cellHeight; }
    // A guess at cellHeight() without measuring the texts (the pictures exact, the text as
    // lines of the text's width), for a table's estimate.
    double estimatedCellHeight() const;

private:
    struct Geometry {
        platform::ui::Rect iconViewF;
        platform::ui::Rect nameLabelF;
        platform::ui::Rect deleteBtnF;
        platform::ui::Rect contentLabelF;
        platform::ui::Rect photosViewF;
        platform::ui::Rect topViewF;
        platform::ui::Rect statusToolbarF;
        double cellHeight = 0;
    };
    const Geometry& laidOut() const;
    // The grid's size; nullopt without pictures.
    std::optional<platform::ui::Size> photosSize() const;
    // The rows below the text: the pictures (when there are any), the card's margin, the bar.
    Geometry& below(Geometry& g, double textBottom) const;

    std::shared_ptr<TSRCircleOfFriendMessageElement> messageElement_;
    double width_ = 0;
    mutable Geometry geometry_;
    mutable bool laidOut_ = false;
};
