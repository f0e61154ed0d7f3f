#pragma once

#include "core/TSRUserElement.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// The person row of the messages tab's contact lists: a rounded avatar, the name and the VIP
// badge. The screen fills it. Main thread.
class TSRAddressTableViewCell : public platform::ui::TableViewCell {
public:
    TSRAddressTableViewCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier);

    const std::shared_ptr<platform::ui::ImageView>& headImageView() const { return headImageView_; }
    const std::shared_ptr<platform::ui::Label>& nickNameLabel() const { return nickNameLabel_; }
    const std::shared_ptr<platform::ui::ImageView>& vipFlagImageView() const { return vipFlagImageView_; }
    const std::shared_ptr<TSRUserElement>& userElement() const { return userElement_; }
    void setUserElement(std::shared_ptr<TSRUserElement> user) { userElement_ = std::move(user); }

private:
    std::shared_ptr<platform::ui::ImageView> headImageView_;
    std::shared_ptr<platform::ui::Label> nickNameLabel_;
    std::shared_ptr<platform::ui::ImageView> vipFlagImageView_;
    std::shared_ptr<TSRUserElement> userElement_;
};
