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

class TSRMeetMainTableViewCell;

// Told of a tap on a user row's avatar. Main thread.
class TSRMeetMainTableViewCellDelegate {
public:
    virtual ~TSRMeetMainTableViewCellDelegate() = default;
    virtual void iconTap(TSRMeetMainTableViewCell& cell) = 0;
};

// A user row of the meet tab's recommended list (and of other user lists): the rounded avatar
// with its VIP badge, the name line, three grey lines for industry, company and job, and the
// orange "关注" button, whose tag and action the list sets. Made per row number
// ("meetCell%d"), so a cell is reused only for its own row. Main thread.
class TSRMeetMainTableViewCell : public platform::ui::TableViewCell {
public:
    TSRMeetMainTableViewCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier);
    static std::shared_ptr<TSRMeetMainTableViewCell> cellWithTableView(platform::ui::TableView& table,
                                                                       const platform::ui::IndexPath& indexPath);

    std::optional<std::string> userId;
    void setDelegate(platform::WeakRef<TSRMeetMainTableViewCellDelegate> delegate) { delegate_ = std::move(delegate); }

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
    platform::WeakRef<TSRMeetMainTableViewCellDelegate> delegate_;
    std::shared_ptr<platform::ui::ImageView> iconView_;
    std::shared_ptr<platform::ui::ImageView> vipView_;
    std::shared_ptr<platform::ui::Label> nameLabel_;
    std::shared_ptr<platform::ui::Label> industryLabel_;
    std::shared_ptr<platform::ui::Label> companyLabel_;
    std::shared_ptr<platform::ui::Label> postLabel_;
    std::shared_ptr<platform::ui::Button> attentionBtn_;
};
