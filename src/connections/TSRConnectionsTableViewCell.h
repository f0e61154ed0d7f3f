#pragma once

#include "connections/TSRConnectionsTableViewCellDelegate.h"
#include "core/TSRConnectionsElement.h"
#include "friends/TSRConnectionsTools.h"

#include "platform/foundation/WeakRef.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>

// One row of the connection lists, 90 points high, in one of two modes fixed at creation: the
// address-book mode shows the mobile number and an invite button (non-members) or a follow
// button (members); the level mode shows the industry and a badge with the connection's
// degree. A non-member's avatar is a grey square with the last character of the contact's name;
// a member's is the picture, with the VIP badge, and the name line reads "nickname  ( id )"
// with the user's note, when one is stored, in the nickname's place. The views are filled from
// the record at every layout. Taps go to the delegate (held weakly). Main thread.
class TSRConnectionsTableViewCell : public platform::ui::TableViewCell {
public:
    static constexpr double kRowHeight = 90;

    TSRConnectionsTableViewCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier,
                                bool displayConnectionsLevelFlag);

    const std::optional<TSRConnectionsElement>& connectionsElement() const { return connectionsElement_; }
    void setConnectionsElement(TSRConnectionsElement element);
    bool displayConnectionsLevelFlag() const { return displayConnectionsLevelFlag_; }
    void setDelegate(platform::WeakRef<TSRConnectionsTableViewCellDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    const std::shared_ptr<platform::ui::Button>& headImgBtn() const { return views_.avatar; }
    const std::shared_ptr<platform::ui::Label>& userNickNameLabel() const { return views_.name; }
    const std::shared_ptr<platform::ui::ImageView>& vipIcon() const { return views_.vip; }
    const std::shared_ptr<platform::ui::Label>& firstCaption() const { return views_.firstCaption; }
    const std::shared_ptr<platform::ui::Label>& industry() const { return views_.industry; }
    const std::shared_ptr<platform::ui::Label>& company() const { return views_.company; }
    const std::shared_ptr<platform::ui::Label>& job() const { return views_.job; }
    const std::shared_ptr<platform::ui::Button>& inviteBtn() const { return inviteBtn_; }
    const std::shared_ptr<platform::ui::Button>& connectionsLevelBtn() const { return connectionsLevelBtn_; }

    void inviteClicked();
    void headImgClickAction();

    void layoutSubviews() override;

private:
    void fillNonMember(const TSRConnectionsElement& e);
    void fillMember(const TSRConnectionsElement& e);

    bool displayConnectionsLevelFlag_;
    std::optional<TSRConnectionsElement> connectionsElement_;
    platform::WeakRef<TSRConnectionsTableViewCellDelegate> delegate_;
    TSRConnectionsTools::RowViews views_;
    std::shared_ptr<platform::ui::Button> inviteBtn_;
    std::shared_ptr<platform::ui::Button> connectionsLevelBtn_;
};
