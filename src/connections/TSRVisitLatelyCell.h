#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// A recent visitor's row, 65 points high: the avatar with the VIP flag in its corner, the
// nickname and the time of the visit. The list fills the views. Main thread.
class TSRVisitLatelyCell : public platform::ui::TableViewCell {
public:
    static constexpr double kRowHeight = 65;

    TSRVisitLatelyCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier);

    const std::shared_ptr<platform::ui::ImageView>& headImg() const { return headImg_; }
    const std::shared_ptr<platform::ui::ImageView>& vipFlagImage() const { return vipFlagImage_; }
    const std::shared_ptr<platform::ui::Label>& userNickNameLabel() const { return userNickNameLabel_; }
    const std::shared_ptr<platform::ui::Label>& timeLabel() const { return timeLabel_; }

private:
    void initLayout();

    std::shared_ptr<platform::ui::ImageView> headImg_;
    std::shared_ptr<platform::ui::ImageView> vipFlagImage_;
    std::shared_ptr<platform::ui::Label> userNickNameLabel_;
    std::shared_ptr<platform::ui::Label> timeLabel_;
};
