/*
 * Builds the table and the row array on demand and connects the screen to the table as both
 * delegate and data source. viewDidLoad() is the first step here that asks for the table, so a
 * derived screen has to choose its style before calling up to it. Row counts are read from the
 * same array that dataSource() hands out for filling, and the destructor undoes the connection.
 */
#include "unreached/TSRBaseTableViewController.h"

#include "unreached/TSRFoundationCommon.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"

TSRBaseTableViewController::~TSRBaseTableViewController() {
    dataSource_.reset();
    // The table is shared and may outlive the screen, so it must stop pointing here before the
    // screen is gone.
    if (tableView_) {
        tableView_->setDelegate(nullptr);
        tableView_->setDataSource(nullptr);
    }
    tableView_.reset();
}

platform::ui::TableView& TSRBaseTableViewController::tableView() {
    if (!tableView_) {
        platform::ui::Rect frame = view()->bounds();
        double tabBarHeight = 0;
        auto* nav = navigationController();
        // Only a screen that is not pushed gives up room for the tab bar. In a view 800 points
        // high with a 49-point bar and an adapter height of 34, the root screen's table gets 717
        // points and a pushed one 766.
        if (!nav || nav->viewControllers().size() <= 1) {
            if (auto* tabs = tabBarController()) tabBarHeight = tabs->tabBar()->frame().height();
        }
        frame.size.height -= tabBarHeight + TSRFoundationCommon::getAdapterHeight();
        tableView_ = std::make_shared<platform::ui::TableView>(frame, tableViewStyle_);
        tableView_->setDelegate(static_cast<platform::ui::TableViewDelegate*>(this));
        tableView_->setDataSource(static_cast<platform::ui::TableViewDataSource*>(this));
        tableView_->setAccessibilityIdentifier("tableView");
    }
    return *tableView_;
}

std::vector<std::any>& TSRBaseTableViewController::dataSource() {
    if (!dataSource_) {
        dataSource_ = std::make_unique<std::vector<std::any>>();
        // This reserves capacity only: the array stays empty and the table shows no rows until it
        // is filled.
        dataSource_->reserve(1);
    }
    return *dataSource_;
}

void TSRBaseTableViewController::viewDidLoad() {
    TSRBaseViewController::viewDidLoad();
    view()->addSubview(tableView().sharedView());
}

void TSRBaseTableViewController::configuraTableViewNormalSeparatorInset() {
    if (validateSeparatorInset()) tableView().setSeparatorInset({});
}

// The table draws its index over a background only while a finger runs along it.
void TSRBaseTableViewController::configuraSectionIndexBackgroundColorWithTableView(platform::ui::TableView& table) {
    table.setSectionIndexTrackingBackgroundColor(platform::ui::Color::clear());
}

// The section is ignored, so a derived screen with several sections has to override this, or each
// section would report the whole array.
int TSRBaseTableViewController::tableViewNumberOfRowsInSection(platform::ui::TableView&, int) {
    return int(dataSource().size());
}

std::optional<double> TSRBaseTableViewController::tableViewHeightForHeaderInSection(platform::ui::TableView&, int) {
    return kSectionHeaderHeight;
}
