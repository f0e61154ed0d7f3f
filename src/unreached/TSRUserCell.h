#pragma once

#include "core/TSRUserElement.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// A row of the like lists, 60 points high: the user's avatar button, nickname, VIP state,
// the list's caption ("谁赞过我" or "我赞过谁") and the time of the like. The layout is the
// row's own; the code sets the avatar's corners, the nickname and the caption. Main thread.
class TSRUserCell : public platform::ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "userCell";

    TSRUserCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier);

    const std::shared_ptr<platform::ui::Button>& userAvatarBtn() const { return userAvatarBtn_; }
    const std::shared_ptr<platform::ui::Label>& userNickNamelabel() const { return userNickNamelabel_; }
    const std::shared_ptr<platform::ui::Label>& vipStateLabel() const { return vipStateLabel_; }
    const std::shared_ptr<platform::ui::Label>& likeLabel() const { return likeLabel_; }
    const std::shared_ptr<platform::ui::Label>& likeTimeLabel() const { return likeTimeLabel_; }
    const std::shared_ptr<platform::ui::ImageView>& isStickyPostImageView() const { return isStickyPostImageView_; }

    void updateCellContentsWithElement(const TSRUserElement& element, bool likeMode);

private:
    std::shared_ptr<platform::ui::Button> userAvatarBtn_;
    std::shared_ptr<platform::ui::Label> userNickNamelabel_;
    std::shared_ptr<platform::ui::Label> vipStateLabel_;
    std::shared_ptr<platform::ui::Label> likeLabel_;
    std::shared_ptr<platform::ui::Label> likeTimeLabel_;
    std::shared_ptr<platform::ui::ImageView> isStickyPostImageView_;
};
