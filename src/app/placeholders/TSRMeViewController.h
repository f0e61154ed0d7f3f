#pragma once

#include "core/TSRBaseViewController.h"

#include "platform/ui/TableView.h"

#include <memory>

// The me tab root, until the me tab is built: a short list standing in for its settings, which
// open the account screens (password change, phone binding, about page) and log out the way
// the settings do (instant-messaging log-off, then "loginStateChange" with NO). Main thread.
class TSRMeViewController : public TSRBaseViewController,
                            public platform::ui::TableViewDataSource,
                            public platform::ui::TableViewDelegate {
public:
    void viewDidLoad() override;
    void quitAction();

    int tableViewNumberOfRowsInSection(platform::ui::TableView&, int) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& table,
                                                                                const platform::ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table, const platform::ui::IndexPath& path) override;

private:
    std::shared_ptr<platform::ui::TableView> table_;
};
