#pragma once

#include "core/TSRUserElement.h"
#include "friends/TSRConnectionsTools.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>

// A friend row, 90 points high: the avatar as a button with the VIP badge in its corner, the
// name (the note in its place when there is one) and the industry, company and job after their
// captions, filled from the user at every layout. The list that shows the row creates, places
// and adds its action button (attentionBtn). Used by the friends, fans and following lists and
// by the user search. Main thread.
class TSRMyFriendsCell : public platform::ui::TableViewCell {
public:
    TSRMyFriendsCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier);

    const std::shared_ptr<TSRUserElement>& user() const { return user_; }
    void setUser(std::shared_ptr<TSRUserElement> user);

    const std::shared_ptr<platform::ui::Button>& headImg() const { return views_.avatar; }
    const std::shared_ptr<platform::ui::Label>& userNickNameLabel() const { return views_.name; }
    const std::shared_ptr<platform::ui::ImageView>& vipIcon() const { return views_.vip; }
    const std::shared_ptr<platform::ui::Label>& industry() const { return views_.industry; }
    const std::shared_ptr<platform::ui::Label>& company() const { return views_.company; }
    const std::shared_ptr<platform::ui::Label>& job() const { return views_.job; }
    const std::shared_ptr<platform::ui::Button>& attentionBtn() const { return attentionBtn_; }
    void setAttentionBtn(std::shared_ptr<platform::ui::Button> button) { attentionBtn_ = std::move(button); }

    void layoutSubviews() override;

private:
    std::shared_ptr<TSRUserElement> user_;
    TSRConnectionsTools::RowViews views_;
    std::shared_ptr<platform::ui::Button> attentionBtn_;
};
