#pragma once

#include "core/TSRBaseViewController.h"

#include "platform/ui/TableView.h"

#include <any>
#include <memory>
#include <vector>

// The base of a table screen: one table filling the view above the tab bar, served by the
// screen from a data-source array (one element a row, one section). The table is made on
// first use with the style set before; every section header is 150 points high. Derived
// screens load their rows in loadDataSource() and supply the cells. Main thread.
class TSRBaseTableViewController : public TSRBaseViewController,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate {
public:
    static constexpr double kSectionHeaderHeight = 150;

    ~TSRBaseTableViewController() override;

    platform::ui::TableView& tableView();
    platform::ui::TableViewStyle tableViewStyle() const { return tableViewStyle_; }
    // Before the first use of tableView().
    void setTableViewStyle(platform::ui::TableViewStyle style) { tableViewStyle_ = style; }
    std::vector<std::any>& dataSource();

    void viewDidLoad() override;
    virtual void loadDataSource() {}
    bool validateSeparatorInset() const { return true; }
    void configuraTableViewNormalSeparatorInset();
    void configuraSectionIndexBackgroundColorWithTableView(platform::ui::TableView& table);

    int tableViewNumberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::optional<double> tableViewHeightForHeaderInSection(platform::ui::TableView&, int section) override;

private:
    std::shared_ptr<platform::ui::TableView> tableView_;
    platform::ui::TableViewStyle tableViewStyle_ = platform::ui::TableViewStyle::Plain;
    std::unique_ptr<std::vector<std::any>> dataSource_;
};
