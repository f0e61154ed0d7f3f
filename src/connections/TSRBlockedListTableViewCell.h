#pragma once

#include "connections/TSRBlockedListTableViewCellDelegate.h"
#include "core/TSRUserElement.h"

#include "platform/foundation/WeakRef.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// One friend on the block list, 80 points high: a stand-in picture, the nickname, the industry,
// company and job, and a "取消" button whose tap goes to the delegate (held weakly). Main thread.
class TSRBlockedListTableViewCell : public platform::ui::TableViewCell {
public:
    static constexpr double kRowHeight = 80;

    TSRBlockedListTableViewCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier);

    void setDelegate(platform::WeakRef<TSRBlockedListTableViewCellDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    // Fills the row from the user.
    void showUser(const TSRUserElement& user);
    void cancelClick();

    const std::shared_ptr<platform::ui::Label>& userNickName() const { return userNickName_; }
    const std::shared_ptr<platform::ui::Label>& industryLabel() const { return industryLabel_; }
    const std::shared_ptr<platform::ui::Label>& companyLabel() const { return companyLabel_; }
    const std::shared_ptr<platform::ui::Label>& positionLabel() const { return positionLabel_; }
    const std::shared_ptr<platform::ui::Button>& cancelButton() const { return cancelButton_; }

private:
    platform::WeakRef<TSRBlockedListTableViewCellDelegate> delegate_;
    std::shared_ptr<platform::ui::ImageView> headImageView_;
    std::shared_ptr<platform::ui::Label> userNickName_;
    std::shared_ptr<platform::ui::ImageView> userVIPImageView_;
    std::shared_ptr<platform::ui::Label> industryLabel_;
    std::shared_ptr<platform::ui::Label> companyLabel_;
    std::shared_ptr<platform::ui::Label> positionLabel_;
    std::shared_ptr<platform::ui::Button> cancelButton_;
};
