/*
 * Makes a screen-sized table the controller's view, with the controller as its data source and
 * delegate, and reloads it the first time it is about to appear.
 */
#include "platform/ui/TableViewController.h"

#include "platform/ui/Screen.h"

namespace platform::ui {

// Null when the view is not a table.
TableView* TableViewController::tableView() { return dynamic_cast<TableView*>(view().get()); }

// The table's data source and delegate are not set here, unlike in loadView().
void TableViewController::setTableView(std::shared_ptr<TableView> table) { setView(std::move(table)); }

void TableViewController::loadView() {
    auto table = std::make_shared<TableView>(Screen::main().bounds(), style_);
    table->setAutoresizingMask(Autoresizing::FlexibleSize);
    table->setDataSource(this);
    table->setDelegate(this);
    setView(table);
}

void TableViewController::viewWillAppear(bool animated) {
    TableView* table = tableView();
    if (!table) return;
    // The first appearance loads the rows; later ones keep them.
    if (!loadedOnce_) {
        loadedOnce_ = true;
        table->reloadData();
    }
    if (clearsSelection_)
        for (const auto& ip : table->indexPathsForSelectedRows()) table->deselectRowAtIndexPath(ip, animated);
}

}  // namespace platform::ui
