#pragma once

#include "platform/foundation/WeakRef.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>

class TSRAgentTableViewCell;

// Told of a tap on an agent row's avatar. Main thread.
class TSRAgentTableViewCellDelegate {
public:
    virtual ~TSRAgentTableViewCellDelegate() = default;
    virtual void iconTap(TSRAgentTableViewCell& cell) = 0;
};

// FIXME: stands in for the meet tab's user row (TSRMeetMainTableViewCell), which the agents list
// shows, until the feed's row is on this branch; it has the same interface, so the swap is a
// rename. The rounded avatar with its VIP badge, the name line, three grey lines and a follow
// button; made per row number ("meetCell%d"), so a cell is reused only for its own row. Main
// thread.
class TSRAgentTableViewCell : public platform::ui::TableViewCell {
public:
    TSRAgentTableViewCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier);
    static std::shared_ptr<TSRAgentTableViewCell> cellWithTableView(platform::ui::TableView& table,
                                                                    const platform::ui::IndexPath& indexPath);

    std::optional<std::string> userId;
    void setDelegate(platform::WeakRef<TSRAgentTableViewCellDelegate> delegate) { delegate_ = std::move(delegate); }

    platform::ui::ImageView* iconView() const { return iconView_.get(); }
    platform::ui::ImageView* vipView() const { return vipView_.get(); }
    platform::ui::Label* nameLabel() const { return nameLabel_.get(); }
    platform::ui::Label* industryLabel() const { return industryLabel_.get(); }
    platform::ui::Label* companyLabel() const { return companyLabel_.get(); }
    platform::ui::Label* postLabel() const { return postLabel_.get(); }
    platform::ui::Button* attentionBtn() const { return attentionBtn_.get(); }

    // The avatar's tap: the delegate hears of it, when there is one.
    void iconTap();

private:
    platform::WeakRef<TSRAgentTableViewCellDelegate> delegate_;
    std::shared_ptr<platform::ui::ImageView> iconView_;
    std::shared_ptr<platform::ui::ImageView> vipView_;
    std::shared_ptr<platform::ui::Label> nameLabel_;
    std::shared_ptr<platform::ui::Label> industryLabel_;
    std::shared_ptr<platform::ui::Label> companyLabel_;
    std::shared_ptr<platform::ui::Label> postLabel_;
    std::shared_ptr<platform::ui::Button> attentionBtn_;
};
