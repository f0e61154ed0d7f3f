/*
 * Sets the layout edges, background and status bar refresh that feature screens share, and offers
 * navigation and table helpers that do nothing when there is no stack or no selected row.
 */
#include "core/TSRBaseViewController2.h"

#include "platform/ui/NavigationController.h"

TSRBaseViewController2::TSRBaseViewController2() {
    setExtendedLayoutIncludesOpaqueBars(false);
    // The top edge is left out, which keeps content from running under the navigation bar.
    setEdgesForExtendedLayout(platform::ui::RectEdge::Left | platform::ui::RectEdge::Bottom |
                              platform::ui::RectEdge::Right);
}

void TSRBaseViewController2::viewDidLoad() {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(platform::ui::Color::white());
}

void TSRBaseViewController2::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    setNeedsStatusBarAppearanceUpdate();
}

void TSRBaseViewController2::backToParentAction() {
    if (auto* nav = navigationController()) nav->popViewController(true);
}

void TSRBaseViewController2::unselectCellOfTableView(platform::ui::TableView& tableView) {
    if (auto selected = tableView.indexPathForSelectedRow()) tableView.deselectRowAtIndexPath(*selected, true);
}
