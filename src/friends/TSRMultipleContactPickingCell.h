#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// The friend row of the two pickers: a small rounded avatar, the name, a check box (a button
// used only for its background image) and the VIP badge at the right. The screen fills it.
// Main thread.
class TSRMultipleContactPickingCell : public platform::ui::TableViewCell {
public:
    TSRMultipleContactPickingCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier);

    const std::shared_ptr<platform::ui::ImageView>& headImageView() const { return headImageView_; }
    const std::shared_ptr<platform::ui::Label>& nickNameLabel() const { return nickNameLabel_; }
    const std::shared_ptr<platform::ui::Button>& selectedStateBtn() const { return selectedStateBtn_; }
    const std::shared_ptr<platform::ui::ImageView>& vipFlagImageView() const { return vipFlagImageView_; }

private:
    std::shared_ptr<platform::ui::ImageView> headImageView_;
    std::shared_ptr<platform::ui::Label> nickNameLabel_;
    std::shared_ptr<platform::ui::Button> selectedStateBtn_;
    std::shared_ptr<platform::ui::ImageView> vipFlagImageView_;
};
