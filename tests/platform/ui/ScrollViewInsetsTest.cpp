/*
 * Checks how a screen's list is inset so that the navigation bar and tab bar don't hide its rows.
 * A list screen builds its table in one of three places in the view tree, and a table of cases
 * varies the bars, the layout edges and the screen's own settings. Each case compares the insets,
 * the indicator inset, the offset and the place of the first row on screen, which together tell an
 * inset list from one laid out below the bar. A second test follows one stack through pushes, pops
 * and a bar that hides and returns.
 */
#include "platform/testing/UiTest.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <functional>
#include <string>

using namespace platform::ui;
using platform::testing::UiTest;

namespace {

// A list of thirty rows: the table is the screen's view, its first subview, or its second
// (under a label).
class ListScreen : public ViewController, public TableViewDataSource {
public:
    // The place decides whether the table is adjusted: as the view itself or its first subview it
    // is, behind another subview it is not.
    enum class Place { IsTheView, FirstSubview, SecondSubview };
    explicit ListScreen(Place place = Place::IsTheView) : place_(place) {}

    void loadView() override {
        auto table = std::make_shared<TableView>(Screen::main().bounds());
        table->setDataSource(this);
        table->setAutoresizingMask(Autoresizing::FlexibleSize);
        table_ = table;
        // Here the table becomes the whole view, so the base class must not build one; the other
        // places need the base view first as a parent.
        if (place_ == Place::IsTheView) {
            setView(table);
            return;
        }
        ViewController::loadView();
        // Added before the table, so that the table comes second among the subviews.
        if (place_ == Place::SecondSubview) view()->addSubview(std::make_shared<Label>(Rect{0, 0, 320, 20}));
        table->setFrame(view()->bounds());
        view()->addSubview(table);
    }
    void viewDidLoad() override {
        // Runs once the view exists, so a hook can use table(), which is null until loadView has
        // run. Cases with nothing to configure leave the hook empty.
        if (onLoad) onLoad(*this);
    }
    int tableViewNumberOfRowsInSection(TableView&, int) override { return 30; }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& t, const IndexPath& ip) override {
        auto cell = t.dequeueReusableCellWithIdentifier("cell");
        if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "cell");
        cell->textLabel()->setText("row" + std::to_string(ip.row));
        return cell;
    }

    TableView* table() const { return table_.get(); }
    std::function<void(ListScreen&)> onLoad;

private:
    Place place_;
    std::shared_ptr<TableView> table_;
};

class ScrollViewInsetsTest : public UiTest {
protected:
    // Where the first row shows on screen.
    double firstRowTop(ListScreen& s) {
        TableViewCell* cell = s.table()->cellForRowAtIndexPath({0, 0});
        // A row without a cell gives -1, which matches none of the expected positions, so a
        // missing row fails the check.
        return cell ? cell->convertRectToView(cell->bounds(), nullptr).y() : -1;
    }
};

TEST_F(ScrollViewInsetsTest, TheFirstScrollViewIsInsetByTheBarsThatCoverIt) {
    using Place = ListScreen::Place;
    struct Case {
        const char* name;
        Place place;
        bool inTabs;
        std::function<void(ListScreen&)> configure;
        std::function<void(NavigationController&)> configureStack;
        EdgeInsets insets;
        // Kept apart from the content inset because the two differ when the screen sets an inset
        // of its own: the indicators then get 64 while the content gets 74.
        double indicatorTop;
        double firstRow;   // screen y of the first row
    };
    // The bars cover 64 points at the top and 49 at the bottom. A first row at 64 with no insets
    // means the table's frame itself starts below the bar; with a top inset of 64 the table runs
    // under the bar and only its content is moved down.
    const Case cases[] = {
        {"table screen under the bar, over the tab bar", Place::IsTheView, true, {}, {}, {64, 0, 49, 0}, 64, 64},
        {"table as the view's first subview", Place::FirstSubview, false, {}, {}, {64, 0, 0, 0}, 64, 64},
        {"table behind a label is not adjusted", Place::SecondSubview, true, {}, {}, {}, 0, 0},
        {"adjustment switched off", Place::IsTheView, true,
         [](ListScreen& s) { s.setAutomaticallyAdjustsScrollViewInsets(false); }, {}, {}, 0, 0},
        {"laid out between the bars", Place::IsTheView, true,
         [](ListScreen& s) { s.setEdgesForExtendedLayout(RectEdge::None); }, {}, {}, 0, 64},
        {"only under the top bar", Place::IsTheView, true,
         [](ListScreen& s) { s.setEdgesForExtendedLayout(RectEdge::Top); }, {}, {64, 0, 0, 0}, 64, 64},
        {"opaque bar: no extension under it", Place::IsTheView, false, {},
         [](NavigationController& n) { n.navigationBar()->setTranslucent(false); }, {}, 0, 64},
        {"opaque bar with extension under opaque bars", Place::IsTheView, false,
         [](ListScreen& s) { s.setExtendedLayoutIncludesOpaqueBars(true); },
         [](NavigationController& n) { n.navigationBar()->setTranslucent(false); }, {64, 0, 0, 0}, 64, 64},
        {"hidden navigation bar", Place::IsTheView, false, {},
         [](NavigationController& n) { n.setNavigationBarHidden(true); }, {}, 0, 0},
        {"the screen's own inset is kept", Place::IsTheView, true,
         [](ListScreen& s) {
             // The bars are added to these values: 10 + 64 gives 74 at the top and 5 + 49 gives 54
             // at the bottom. The offset of -10 puts the list at its own top, and it is expected
             // to move on to -74.
             s.table()->setContentInset({10, 0, 5, 0});
             s.table()->setContentOffset({0, -10});
         },
         {}, {74, 0, 54, 0}, 64, 74},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto list = std::make_shared<ListScreen>(c.place);
        // Must be set before the screen is shown, since the hook runs only when the view loads.
        list->onLoad = c.configure;
        auto nav = std::make_shared<NavigationController>(list);
        if (c.configureStack) c.configureStack(*nav);
        if (c.inTabs) {
            auto tabs = std::make_shared<TabBarController>();
            tabs->setViewControllers({nav});
            show(tabs);
        } else {
            show(nav);
        }
        TableView* table = list->table();
        EXPECT_EQ(table->contentInset(), c.insets);
        EXPECT_EQ(table->scrollIndicatorInsets().top, c.indicatorTop);
        // A list resting at its top has an offset of minus its top inset, so each case also shows
        // that the adjustment moved the offset along with the inset.
        EXPECT_EQ(table->contentOffset(), (Point{0, -c.insets.top}));
        EXPECT_EQ(firstRowTop(*list), c.firstRow);
    }
}

TEST_F(ScrollViewInsetsTest, InsetsFollowTheBarsAsScreensComeAndGo) {
    auto root = std::make_shared<ListScreen>();
    auto nav = std::make_shared<NavigationController>(root);
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({nav});
    show(tabs);
    EXPECT_EQ(root->table()->contentInset(), (EdgeInsets{64, 0, 49, 0}));
    ASSERT_TRUE(driver_.selectRow("row0"));

    // A screen that hides the tab bar has nothing under it at the bottom.
    auto detail = std::make_shared<ListScreen>();
    // Set before the push, so that the stack knows it when it brings the screen in.
    detail->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(detail, false);
    driver_.settle();
    EXPECT_EQ(detail->table()->contentInset(), (EdgeInsets{64, 0, 0, 0}));
    nav->popViewController(false);
    driver_.settle();
    EXPECT_EQ(root->table()->contentInset(), (EdgeInsets{64, 0, 49, 0}));

    // Scrolled content stays where it is when the bar goes; content at the top follows.
    root->table()->setContentOffset({0, 100});
    nav->setNavigationBarHidden(true);
    driver_.settle();
    EXPECT_EQ(root->table()->contentInset(), (EdgeInsets{0, 0, 49, 0}));
    EXPECT_EQ(root->table()->contentOffset(), (Point{0, 100}));
    // With the bar hidden the top inset is 0, so offset 0 is the list's top. When the bar returns,
    // the list has to go to -64 to stay there, which puts the first row at 64 on screen.
    root->table()->setContentOffset({0, 0});
    nav->setNavigationBarHidden(false);
    driver_.settle();
    EXPECT_EQ(root->table()->contentOffset(), (Point{0, -64}));
    EXPECT_EQ(firstRowTop(*root), 64);
}

}  // namespace
