#pragma once

#include "unreached/TSRSettingGroup.h"

#include "platform/ui/TableViewController.h"

#include <memory>
#include <vector>

// The settings-table kit's screen: a grouped table of cards built from an ordered list of
// groups. A screen derives from it, adds groups with addGroup() and fills their items; the kit
// gives the sections, rows, cells and taps (deselect, run the item's operation, then open an
// arrow item's screen). The table is always grouped, whatever style is asked for. Main thread.
class TSRSettingViewController : public platform::ui::TableViewController {
public:
    TSRSettingViewController() : platform::ui::TableViewController(platform::ui::TableViewStyle::Grouped) {}
    // initWithStyle: the style is ignored.
    explicit TSRSettingViewController(platform::ui::TableViewStyle)
        : platform::ui::TableViewController(platform::ui::TableViewStyle::Grouped) {}

    std::vector<std::shared_ptr<TSRSettingGroup>>& groups() { return groups_; }
    std::shared_ptr<TSRSettingGroup> addGroup();

    void viewDidLoad() override;

    int numberOfSectionsInTableView(platform::ui::TableView&) override;
    int tableViewNumberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
        platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table,
                                          const platform::ui::IndexPath& indexPath) override;

protected:
    std::shared_ptr<TSRSettingItem> itemAt(const platform::ui::IndexPath& indexPath) const;

private:
    std::vector<std::shared_ptr<TSRSettingGroup>> groups_;
};
