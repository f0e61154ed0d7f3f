#pragma once

#include "feed/meet/TSRCircleOfFriendCommentElement.h"

#include "platform/ui/Geometry.h"

#include <memory>

// The geometry of one about-me row, computed when its entry is set: avatar, name, the comment
// text measured in "GeezaPro" 16 within the screen width less 150 (for a like, its heart), the
// time below it, the status's cover at the right, and the row height (at least 80). Main thread.
class AboutMeFrame {
public:
    // What a like's row shows in place of a comment.
    static constexpr const char* kLikeText = "❤️";
    static bool isLike(const TSRCircleOfFriendCommentElement& element) { return element.operationType == "0"; }

    const std::shared_ptr<TSRCircleOfFriendCommentElement>& commentElement() const { return commentElement_; }
    void setCommentElement(std::shared_ptr<TSRCircleOfFriendCommentElement> element);

    const platform::ui::Rect& iconViewF() const { return iconViewF_; }
    const platform::ui::Rect& nameLabelF() const { return nameLabelF_; }
    const platform::ui::Rect& contentLabelF() const { return contentLabelF_; }
    const platform::ui::Rect& timeLabelF() const { return timeLabelF_; }
    const platform::ui::Rect& coverViewF() const { return coverViewF_; }
    double cellHeight() const { return cellHeight_; }
    void setCellHeight(double height) { cellHeight_ = height; }

private:
    std::shared_ptr<TSRCircleOfFriendCommentElement> commentElement_;
    platform::ui::Rect iconViewF_;
    platform::ui::Rect nameLabelF_;
    platform::ui::Rect contentLabelF_;
    platform::ui::Rect timeLabelF_;
    platform::ui::Rect coverViewF_;
    double cellHeight_ = 0;
};
