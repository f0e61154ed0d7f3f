#pragma once

#include "core/TSRUserElement.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// A found user of the user search: the avatar as a button (headImg), the name (the note in its
// place when there is one), the VIP badge and the industry, company and job after their
// captions. The screen creates, places and adds the follow button (attentionBtn). Main thread.
class TSRUserSearchResultCell : public platform::ui::TableViewCell {
public:
    TSRUserSearchResultCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier);

    const std::shared_ptr<TSRUserElement>& user() const { return user_; }
    void setUser(std::shared_ptr<TSRUserElement> user);

    const std::shared_ptr<platform::ui::Button>& headImg() const { return headImg_; }
    const std::shared_ptr<platform::ui::Label>& userNickNameLabel() const { return userNickNameLabel_; }
    const std::shared_ptr<platform::ui::ImageView>& vipFlagImageView() const { return vipFlagImageView_; }
    const std::shared_ptr<platform::ui::Button>& attentionBtn() const { return attentionBtn_; }
    void setAttentionBtn(std::shared_ptr<platform::ui::Button> button) { attentionBtn_ = std::move(button); }

private:
    std::shared_ptr<TSRUserElement> user_;
    std::shared_ptr<platform::ui::Button> headImg_;
    std::shared_ptr<platform::ui::Label> userNickNameLabel_;
    std::shared_ptr<platform::ui::ImageView> vipFlagImageView_;
    std::shared_ptr<platform::ui::Label> industryLabel_;
    std::shared_ptr<platform::ui::Label> companyLabel_;
    std::shared_ptr<platform::ui::Label> jobLabel_;
    std::shared_ptr<platform::ui::Button> attentionBtn_;
};
