#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// One user row of the mention picker: the placeholder avatar and the nickname, which slide 40
// points right while a check mark fades in when the user is picked, and back when the pick is
// undone. The picked state is the picker's (the shared pick list), set on every fill; the
// table's own selection plays no part. Main thread.
class TSRFriendInfoCell : public platform::ui::TableViewCell {
public:
    static constexpr double kAnimationDuration = 0.5;

    TSRFriendInfoCell(platform::ui::TableViewCellStyle style, const std::string& reuseIdentifier);

    // The nickname and the picked state, at once. The avatar address is not shown.
    void setInfoTitle(const std::string& title, const std::string& imageUrl, bool buyed);
    void buyAnimation();
    void notbuyAnimation();

    platform::ui::View* viewBG() const { return viewBG_.get(); }
    platform::ui::ImageView* buyImageView() const { return buyImageView_.get(); }
    platform::ui::View* middleView() const { return middleView_.get(); }
    platform::ui::Label* titleLabel() const { return titleLabel_.get(); }

private:
    void showPicked(bool picked);

    std::shared_ptr<platform::ui::View> viewBG_;
    std::shared_ptr<platform::ui::ImageView> buyImageView_;
    std::shared_ptr<platform::ui::View> middleView_;
    std::shared_ptr<platform::ui::ImageView> avatarView_;
    std::shared_ptr<platform::ui::Label> titleLabel_;
    int changes_ = 0;   // fills and animations so far
};
