#pragma once

#include "core/TSRUITextField.h"

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>

// An unfinished add-friend screen ("添加好友"): a number field over a table of ten empty rows.
// It searches nothing, whatever is typed. Main thread.
class TSRAllWebSearchViewController : public platform::ui::ViewController,
                                      public platform::ui::TableViewDataSource,
                                      public platform::ui::TableViewDelegate {
public:
    const std::shared_ptr<TSRUITextField>& contactSearchTextField() const { return contactSearchTextField_; }
    const std::shared_ptr<platform::ui::TableView>& myTableView() const { return myTableView_; }

    void viewDidLoad() override;
    void createUI();

    int tableViewNumberOfRowsInSection(platform::ui::TableView&, int) override { return 10; }
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
        platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;

private:
    std::shared_ptr<TSRUITextField> contactSearchTextField_;
    std::shared_ptr<platform::ui::TableView> myTableView_;
};
