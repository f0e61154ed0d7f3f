#pragma once

#include "core/IWBadgeButton.h"
#include "unreached/TSRSettingItem.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <optional>

// A settings-table kit row drawn as part of a card: the item's icon and title, a card image
// chosen by the row's place in its section (single, top, middle, bottom, with highlighted
// twins for the selected background), and one accessory: the badge when the item has a badge
// value, else a switch for a switch item, else an arrow for an arrow item. The cell reaches
// just past both screen edges. Its badge, switch and arrow views are made on first use and
// kept for every item it shows. Main thread.
class TSRSettingCell : public platform::ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "setting";

    TSRSettingCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier);

    // A reused cell of the table, else a new one that remembers the table.
    static std::shared_ptr<TSRSettingCell> cellWithTableView(platform::ui::TableView& tableView);

    const std::shared_ptr<TSRSettingItem>& item() const { return item_; }
    void setItem(std::shared_ptr<TSRSettingItem> item);
    const std::optional<platform::ui::IndexPath>& indexPath() const { return indexPath_; }
    void setIndexPath(const platform::ui::IndexPath& indexPath);
    platform::ui::TableView* recordedTableView() const;

    IWBadgeButton& badgeButton();
    platform::ui::Switch& switchView();
    platform::ui::ImageView& arrowView();
    platform::ui::ImageView* bgView() const { return bgView_.lock().get(); }
    platform::ui::ImageView* selectedBgView() const { return selectedBgView_.lock().get(); }

    void setFrame(const platform::ui::Rect& frame) override;

private:
    void setupData();
    void setupRightView();

    std::shared_ptr<TSRSettingItem> item_;
    std::optional<platform::ui::IndexPath> indexPath_;
    std::shared_ptr<platform::ui::ImageView> arrowView_;
    std::shared_ptr<platform::ui::Switch> switchView_;
    std::shared_ptr<IWBadgeButton> badgeButton_;
    std::weak_ptr<platform::ui::View> tableView_;
    std::weak_ptr<platform::ui::ImageView> bgView_;
    std::weak_ptr<platform::ui::ImageView> selectedBgView_;
};
