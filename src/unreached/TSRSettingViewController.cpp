/*
 * Answers the table's questions straight from groups_, so the rows follow whatever the groups hold
 * at the time of the call. Cells and taps both find their item through itemAt(), which turns a
 * position outside the groups into null. Nothing here reloads the table when a group or item is
 * added later.
 */
#include "unreached/TSRSettingViewController.h"

#include "unreached/TSRFoundationCommon.h"
#include "unreached/TSRSettingCell.h"

#include "platform/ui/NavigationController.h"

// The returned group is the one stored, so the caller can go on filling it after this call.
std::shared_ptr<TSRSettingGroup> TSRSettingViewController::addGroup() {
    auto group = TSRSettingGroup::group();
    groups_.push_back(group);
    return group;
}

void TSRSettingViewController::viewDidLoad() {
    platform::ui::TableViewController::viewDidLoad();
    auto* table = tableView();
    table->setBackgroundView(nullptr);
    table->setBackgroundColor(platform::ui::Color::rgb255(226, 226, 226));
    table->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
    table->setSectionHeaderHeight(10);
    table->setSectionFooterHeight(0);
    if (TSRFoundationCommon::systemVersion() >= 7) {
        // The negative top inset moves the content up by 30 points.
        table->setContentInset({-30, 0, 0, 0});
    }
}

std::shared_ptr<TSRSettingItem> TSRSettingViewController::itemAt(const platform::ui::IndexPath& ip) const {
    // Negative values are refused before the cast to std::size_t, which would turn them into huge
    // indexes.
    if (ip.section < 0 || ip.section >= int(groups_.size())) return nullptr;
    const auto& items = groups_[std::size_t(ip.section)]->items;
    if (ip.row < 0 || ip.row >= int(items.size())) return nullptr;
    return items[std::size_t(ip.row)];
}

int TSRSettingViewController::numberOfSectionsInTableView(platform::ui::TableView&) { return int(groups_.size()); }

int TSRSettingViewController::tableViewNumberOfRowsInSection(platform::ui::TableView&, int section) {
    if (section < 0 || section >= int(groups_.size())) return 0;
    return int(groups_[std::size_t(section)]->items.size());
}

std::shared_ptr<platform::ui::TableViewCell> TSRSettingViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) {
    auto cell = TSRSettingCell::cellWithTableView(table);
    cell->setItem(itemAt(indexPath));
    cell->setIndexPath(indexPath);
    return cell;
}

void TSRSettingViewController::tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table,
                                                                const platform::ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    // This shared pointer keeps the item alive while its operation runs, even if the operation
    // changes the groups.
    auto item = itemAt(indexPath);
    if (!item) return;
    if (item->operation) item->operation();
    auto* arrow = dynamic_cast<TSRSettingArrowItem*>(item.get());
    if (!arrow || !arrow->destVcClass) return;
    auto screen = arrow->destVcClass();
    if (!screen) return;
    // Replaces any title the screen was made with; an item without a title gives an empty one.
    screen->setTitle(item->title.value_or(""));
    // Without a navigation controller the new screen is simply dropped.
    if (auto* nav = navigationController()) nav->pushViewController(screen, true);
}
