#include "platform/testing/UiTest.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"

#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <vector>

using namespace platform::ui;
using platform::testing::UiTest;

namespace {

// Sections of row titles; counts cells made and cellForRow calls.
class Model : public View, public TableViewDataSource, public TableViewDelegate {
public:
    using View::View;
    std::vector<std::vector<std::string>> sections;
    std::vector<std::string> headerTitles;
    std::vector<std::string> indexTitles;
    double height = 44;
    std::function<double(const IndexPath&)> heightOf;   // when set, instead of `height`
    std::optional<double> estimate;                      // the delegate's estimate of every row
    int heightRequests = 0;
    bool editable = false;
    int cellsMade = 0;
    int cellRequests = 0;
    std::vector<std::string> events;
    std::vector<std::string> drags;   // the ends of drags and of the motion after them
    std::function<void()> onScroll;   // each scroll step

    bool respondsTo(TableViewDataSource::Method m) const override {
        return editable && m == TableViewDataSource::Method::CommitEditingStyle;
    }
    int numberOfSectionsInTableView(TableView&) override { return static_cast<int>(sections.size()); }
    int tableViewNumberOfRowsInSection(TableView&, int s) override { return static_cast<int>(sections[static_cast<std::size_t>(s)].size()); }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& t, const IndexPath& ip) override {
        ++cellRequests;
        auto cell = t.dequeueReusableCellWithIdentifier("cell");
        if (!cell) {
            ++cellsMade;
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, "cell");
        }
        cell->textLabel()->setText(sections[static_cast<std::size_t>(ip.section)][static_cast<std::size_t>(ip.row)]);
        return cell;
    }
    std::optional<std::string> tableViewTitleForHeaderInSection(TableView&, int s) override {
        if (static_cast<std::size_t>(s) < headerTitles.size()) return headerTitles[static_cast<std::size_t>(s)];
        return std::nullopt;
    }
    std::vector<std::string> sectionIndexTitlesForTableView(TableView&) override { return indexTitles; }
    std::optional<double> tableViewHeightForRowAtIndexPath(TableView&, const IndexPath& ip) override {
        ++heightRequests;
        return heightOf ? heightOf(ip) : height;
    }
    std::optional<double> tableViewEstimatedHeightForRowAtIndexPath(TableView&, const IndexPath&) override {
        return estimate;
    }
    std::optional<IndexPath> tableViewWillSelectRowAtIndexPath(TableView&, const IndexPath& ip) override {
        events.push_back("will " + ip.toString());
        return ip;
    }
    void tableViewDidSelectRowAtIndexPath(TableView& t, const IndexPath& ip) override {
        events.push_back("did " + ip.toString());
        t.deselectRowAtIndexPath(ip, true);
    }
    void scrollViewDidScroll(ScrollView&) override {
        if (onScroll) onScroll();
    }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
        drags.push_back(decelerate ? "lifted, moving on" : "lifted, at rest");
    }
    void scrollViewDidEndDecelerating(ScrollView&) override { drags.push_back("came to rest"); }
    void tableViewCommitEditingStyleForRowAtIndexPath(TableView& t, TableViewCellEditingStyle, const IndexPath& ip) override {
        events.push_back("delete " + ip.toString());
        auto& rows = sections[static_cast<std::size_t>(ip.section)];
        rows.erase(rows.begin() + ip.row);
        t.deleteRowsAtIndexPaths({ip}, TableViewRowAnimation::Fade);
    }
};

std::vector<std::string> rows(const std::string& prefix, int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(prefix + std::to_string(i));
    return out;
}

class TableViewTest : public UiTest {
protected:
    void SetUp() override {
        model_ = std::make_shared<Model>(Rect{0, 0, 320, 568});
        table_ = std::make_shared<TableView>(Rect{0, 0, 320, 568});
        model_->addSubview(table_);
    }
    void load() {
        table_->setDataSource(model_.get());
        table_->setDelegate(model_.get());
        showView(model_);
    }
    // A finger on the row moves up `travel` points, 20 points a sixtieth of a second, and stays
    // down; `step` runs after each move with the distance so far, then the pending layout does.
    // Returns where the finger is; `rowLeft` tells whether the row's cell left the table.
    // With `rest`, the finger stays still that long (seconds) before it moves.
    Point moveUpFromRow(IndexPath row, double travel, const std::function<void(double moved)>& step, bool& rowLeft,
                        double rest = 0) {
        TableViewCell* cell = table_->cellForRowAtIndexPath(row);
        if (!cell) {
            ADD_FAILURE() << "no cell for row " << row.toString();
            return {};
        }
        const auto touched = cell->sharedView();
        auto& app = Application::shared();
        Point finger = cell->contentView()->convertPointToView(cell->contentView()->bounds().center(), nullptr);
        app.touchBegan(finger);
        if (rest > 0) advance(rest);
        rowLeft = false;
        for (double moved = 20; moved <= travel; moved += 20) {
            advance(1.0 / 60);
            finger.y -= 20;
            app.touchMoved(finger);
            step(moved);
            driver_.settle();
            rowLeft = rowLeft || touched->superview() != table_.get();
        }
        return finger;
    }

    // Rows of 30, 50, 70, 90 and 110 points in turn, estimated at `estimate`.
    void loadVaryingRows(int count, double estimate) {
        model_->sections = {rows("row ", count)};
        model_->heightOf = [](const IndexPath& ip) { return 30.0 + 20 * (ip.row % 5); };
        table_->setEstimatedRowHeight(estimate);
        load();
    }
    // Where the row's cell shows in the table's frame; NaN without a cell.
    double shownAt(int row) const {
        const TableViewCell* cell = table_->cellForRowAtIndexPath({0, row});
        return cell ? cell->frame().y() - table_->contentOffset().y : std::nan("");
    }

    std::shared_ptr<Model> model_;
    std::shared_ptr<TableView> table_;
};

TEST_F(TableViewTest, OnlyVisibleRowsHaveCellsAndScrolledOffCellsAreReused) {
    model_->sections = {rows("row ", 10000)};
    load();
    // 568 / 44 = 12.9: thirteen rows show, partly or whole.
    EXPECT_EQ(table_->visibleCells().size(), 13u);
    EXPECT_EQ(model_->cellsMade, 13);
    for (int step = 1; step <= 200; ++step) {
        table_->setContentOffset({0, step * 37.0});
        ASSERT_LE(table_->visibleCells().size(), 14u);
        ASSERT_LE(static_cast<std::size_t>(model_->cellsMade), 14u);
    }
    EXPECT_EQ(table_->contentSize().height, 440000);
    auto visible = table_->indexPathsForVisibleRows();
    ASSERT_FALSE(visible.empty());
    EXPECT_EQ(visible.front(), (IndexPath{0, 7400 / 44}));
    EXPECT_EQ(table_->cellForRowAtIndexPath(visible.front())->textLabel()->text(), "row 168");
    EXPECT_EQ(table_->cellForRowAtIndexPath({0, 0}), nullptr);
}

TEST_F(TableViewTest, ReloadReusesTheSameCells) {
    model_->sections = {rows("a", 5)};
    load();
    auto before = table_->visibleCells();
    model_->sections = {rows("b", 5)};
    table_->reloadData();
    driver_.settle();
    auto after = table_->visibleCells();
    EXPECT_EQ(model_->cellsMade, 5);
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(before, after);
    EXPECT_EQ(driver_.rowTexts(table_.get()).front(), "b0");
}

// With separators a row's content view stops a hairline short of the row's bottom, and the
// separator there (the table's colour and inset) is the cell's topmost layer, over a view the row
// adds later too; without separators the content view takes the whole row and no line shows.
TEST_F(TableViewTest, TheSeparatorLiesOverTheRowBelowItsContentView) {
    model_->sections = {rows("r", 3)};
    table_->setSeparatorColor(Color::rgb(1, 0, 0));
    table_->setSeparatorInset({0, 20, 0, 10});
    load();
    TableViewCell* cell = table_->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(cell);
    cell->addSubview(std::make_shared<View>(cell->bounds()));
    driver_.settle();
    const Layer& separator = cell->separatorLayer();
    EXPECT_EQ(cell->contentView()->frame(), (Rect{0, 0, 320, 43.5}));
    EXPECT_FALSE(separator.isHidden());
    EXPECT_EQ(separator.frame(), (Rect{20, 43.5, 290, 0.5}));
    EXPECT_EQ(separator.backgroundColor(), Color::rgb(1, 0, 0));
    EXPECT_EQ(cell->layer()->sublayers().back().layer.get(), &separator);

    table_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    driver_.settle();
    EXPECT_EQ(cell->contentView()->frame(), (Rect{0, 0, 320, 44}));
    EXPECT_TRUE(separator.isHidden());
}

TEST_F(TableViewTest, TappingARowSelectsItThroughTheDelegate) {
    model_->sections = {rows("行", 3)};
    load();
    ASSERT_TRUE(driver_.selectRow("行1"));
    EXPECT_EQ(model_->events, (std::vector<std::string>{"will [0, 1]", "did [0, 1]"}));
    EXPECT_FALSE(table_->indexPathForSelectedRow());
    // A row off screen is scrolled into view first.
    model_->sections = {rows("行", 100)};
    table_->reloadData();
    ASSERT_TRUE(driver_.selectRow(table_.get(), {0, 80}));
    EXPECT_EQ(model_->events.back(), "did [0, 80]");
}

TEST_F(TableViewTest, RowUpdatesMoveVisibleCellsWithTheirRows) {
    model_->sections = {rows("r", 5)};
    load();
    TableViewCell* r3 = table_->cellForRowAtIndexPath({0, 3});
    int requests = model_->cellRequests;
    model_->sections[0].erase(model_->sections[0].begin() + 1);
    model_->sections[0].insert(model_->sections[0].begin(), "new");
    table_->beginUpdates();
    table_->deleteRowsAtIndexPaths({{0, 1}}, TableViewRowAnimation::Fade);
    table_->insertRowsAtIndexPaths({{0, 0}}, TableViewRowAnimation::Automatic);
    table_->endUpdates();
    // Old row 3 is still row 3 (one deleted above it, one inserted above it); only the new row
    // asked for a cell.
    EXPECT_EQ(table_->cellForRowAtIndexPath({0, 3}), r3);
    EXPECT_EQ(model_->cellRequests, requests + 1);
    EXPECT_EQ(driver_.rowTexts(table_.get()), (std::vector<std::string>{"new", "r0", "r2", "r3", "r4"}));
    EXPECT_EQ(table_->lastRowAnimation(), TableViewRowAnimation::Automatic);
    table_->reloadRowsAtIndexPaths({{0, 2}}, TableViewRowAnimation::None);
    EXPECT_EQ(model_->cellRequests, requests + 2);
}

TEST_F(TableViewTest, AnUpdateThatDisagreesWithTheDataSourceReloadsEverything) {
    model_->sections = {rows("r", 3)};
    load();
    model_->sections[0].push_back("x");
    model_->sections[0].push_back("y");
    table_->insertRowsAtIndexPaths({{0, 3}}, TableViewRowAnimation::Fade);   // two rows came, one announced
    EXPECT_EQ(table_->numberOfRowsInSection(0), 5);
    EXPECT_EQ(driver_.rowTexts(table_.get()).size(), 5u);
}

TEST_F(TableViewTest, SwipeLeftOffersDeleteWhenTheDataSourceCommitsEdits) {
    model_->sections = {rows("r", 3)};
    load();
    auto* cell = table_->cellForRowAtIndexPath({0, 1});
    driver_.swipe(cell->contentView(), platform::testing::UiDriver::Direction::Left);
    EXPECT_FALSE(cell->isShowingDeleteConfirmation());
    EXPECT_TRUE(model_->events.empty());   // a stroke is no tap
    model_->editable = true;
    driver_.swipe(cell->contentView(), platform::testing::UiDriver::Direction::Left);
    ASSERT_TRUE(cell->isShowingDeleteConfirmation());
    ASSERT_TRUE(driver_.tap("删除"));
    EXPECT_EQ(model_->events.back(), "delete [0, 1]");
    EXPECT_EQ(driver_.rowTexts(table_.get()), (std::vector<std::string>{"r0", "r2"}));
}

// A list turned a quarter turn to run across the screen (a strip of friends): a sideways
// stroke scrolls it along its rows, as it does the finger's way, and offers no row's delete; an
// upright stroke does not scroll it.
TEST_F(TableViewTest, AListTurnedAQuarterTurnScrollsWithASidewaysStroke) {
    model_->sections = {rows("friend ", 8)};
    model_->height = 70;
    model_->editable = true;
    table_->layer()->setAnchorPoint({0, 0});
    table_->setTransform(AffineTransform::rotation(-std::numbers::pi / 2));
    table_->setFrame({15, 195, 257, 120});
    load();
    ASSERT_EQ(table_->bounds().size, (Size{120, 257}));
    ASSERT_EQ(table_->cellForRowAtIndexPath({0, 7}), nullptr);

    driver_.drag(table_.get(), {0, -60}, 0.3);
    EXPECT_EQ(table_->contentOffset().y, 0);
    driver_.drag(table_.get(), {-120, 0}, 0.3);
    EXPECT_EQ(table_->contentOffset().y, 120);
    driver_.swipe(table_.get(), platform::testing::UiDriver::Direction::Left, 200);
    advance(ScrollView::kLongestDeceleration);
    EXPECT_EQ(table_->contentOffset().y, table_->maximumContentOffset().y);
    auto* last = table_->cellForRowAtIndexPath({0, 7});
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(driver_.isVisible(last));
    EXPECT_FALSE(last->isShowingDeleteConfirmation());
    EXPECT_TRUE(model_->events.empty());
    ASSERT_TRUE(driver_.tap(last->textLabel()));
    EXPECT_EQ(model_->events, (std::vector<std::string>{"will [0, 7]", "did [0, 7]"}));
}

TEST_F(TableViewTest, ADragFollowsTheFingerWhenTheTouchedRowLeavesTheList) {
    enum class Lift { Moving, AtRest, Cancelled };
    struct Case {
        const char* name;
        double startOffset;
        int touchedRow;
        double travel;           // the finger moves up, 20 points a sixtieth of a second
        bool removeTouchedRow;   // the row is deleted under the finger once the drag is on
        Lift lift;
        double offsetAtLift;
        std::vector<std::string> drags;
        double offsetAfter;
    };
    // 30 rows of 44 points in a 284-point list on the lower half of the screen: its end is at
    // 1320 - 284 = 1036. Released moving at 1.2 points a millisecond, the content glides on
    // 1.2 * 0.998 / 0.002 = 598.8 points.
    const Case cases[] = {
        {"scrolled out and its cell reused, released moving", 0, 0, 300, false, Lift::Moving, 300,
         {"lifted, moving on", "came to rest"}, 898.8},
        {"pulled past the end, released at rest", 900, 21, 300, false, Lift::AtRest, 1036 + (1200 - 1036) / 2.0,
         {"lifted, moving on", "came to rest"}, 1036},
        {"scrolled out, the touch cancelled", 0, 0, 300, false, Lift::Cancelled, 300, {"lifted, at rest"}, 300},
        // No row comes into sight to take the deleted row's cell; the list ends at 992 then.
        {"deleted under the finger at the end", 1036, 24, 200, true, Lift::AtRest, 992 + (1236 - 992) / 2.0,
         {"lifted, moving on", "came to rest"}, 992},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();   // a fresh list
        model_->sections = {rows("row ", 30)};
        table_->setFrame({0, 284, 320, 284});
        load();
        table_->setContentOffset({0, c.startOffset});
        driver_.settle();
        bool rowLeft = false;
        const Point finger = moveUpFromRow({0, c.touchedRow}, c.travel, [&](double moved) {
            const double offset = c.startOffset + moved;
            const double end = table_->maximumContentOffset().y;
            // Past the end the content follows at half the finger's speed.
            EXPECT_EQ(table_->contentOffset().y, offset <= end ? offset : end + (offset - end) / 2) << "moved " << moved;
            if (c.removeTouchedRow && moved == 40) {
                model_->sections[0].erase(model_->sections[0].begin() + c.touchedRow);
                table_->deleteRowsAtIndexPaths({{0, c.touchedRow}}, TableViewRowAnimation::None);
            }
        }, rowLeft);
        EXPECT_TRUE(rowLeft);
        auto& app = Application::shared();
        switch (c.lift) {
        case Lift::Moving: app.touchEnded(finger); break;
        case Lift::AtRest:
            advance(0.1);
            app.touchMoved(finger);
            app.touchEnded(finger);
            break;
        case Lift::Cancelled: app.touchCancelled(); break;
        }
        EXPECT_EQ(table_->contentOffset().y, c.offsetAtLift);
        EXPECT_FALSE(table_->isDragging());
        advance(ScrollView::kLongestDeceleration);
        EXPECT_EQ(model_->drags, c.drags);
        EXPECT_NEAR(table_->contentOffset().y, c.offsetAfter, 0.01);
        EXPECT_TRUE(model_->events.empty());   // a drag selects no row
        model_->removeFromSuperview();
    }
}

// The list never took a touch a button kept (the finger rested on it before moving): when the
// row goes, the finger's moves stay off it. The list, at rest and shorter by the row, comes back
// to its new end and stays there.
TEST_F(TableViewTest, ATouchAButtonInARowKeptDoesNotScrollTheListWhenTheRowGoes) {
    model_->sections = {rows("row ", 30)};
    table_->setFrame({0, 284, 320, 284});
    load();
    table_->setContentOffset({0, 1036});
    driver_.settle();
    TableViewCell* cell = table_->cellForRowAtIndexPath({0, 24});
    ASSERT_NE(cell, nullptr);
    cell->contentView()->addSubview(std::make_shared<Button>(Rect{110, 4, 100, 36}));
    bool rowLeft = false;
    std::vector<double> offsets;
    const Point finger = moveUpFromRow({0, 24}, 100, [&](double moved) {
        if (moved == 20) {
            model_->sections[0].erase(model_->sections[0].begin() + 24);
            table_->deleteRowsAtIndexPaths({{0, 24}}, TableViewRowAnimation::None);
        }
        offsets.push_back(table_->contentOffset().y);
    }, rowLeft, Application::kContentTouchDelay + 0.05);
    Application::shared().touchEnded(finger);
    advance(ScrollView::kLongestDeceleration);
    EXPECT_EQ(offsets, (std::vector<double>{992, 992, 992, 992, 992}));
    EXPECT_EQ(table_->contentOffset().y, 992);
    EXPECT_TRUE(model_->drags.empty());
}

TEST_F(TableViewTest, AListAmongPagesKeepsTheDragOfARowItCarriedOutAndThePagesStayPut) {
    auto pages = std::make_shared<ScrollView>(Rect{0, 0, 320, 568});
    pages->setContentSize({640, 568});
    pages->setPagingEnabled(true);
    model_->addSubview(pages);
    pages->addSubview(table_);
    table_->setFrame({0, 284, 320, 284});
    model_->sections = {rows("row ", 30)};
    load();
    bool rowLeft = false;
    const Point finger = moveUpFromRow({0, 0}, 300, [&](double moved) { EXPECT_EQ(table_->contentOffset().y, moved); }, rowLeft);
    Application::shared().touchEnded(finger);
    EXPECT_TRUE(rowLeft);
    advance(ScrollView::kLongestDeceleration);
    EXPECT_EQ(model_->drags, (std::vector<std::string>{"lifted, moving on", "came to rest"}));
    EXPECT_EQ(pages->contentOffset(), (Point{0, 0}));
    EXPECT_FALSE(pages->isTracking());
}

// A list laid out whole (its scrolling off) in a scrolling form: a drag that starts on a row
// moves the form, and the row is not chosen; a tap on a row still chooses it.
TEST_F(TableViewTest, ADragAcrossAListThatDoesNotScrollMovesTheFormAroundIt) {
    auto form = std::make_shared<ScrollView>(Rect{0, 0, 320, 504});
    form->setContentSize({320, 727});
    model_->addSubview(form);
    form->addSubview(table_);
    table_->setFrame({0, 0, 320, 430});
    table_->setScrollEnabled(false);
    model_->sections = {rows("row ", 8)};
    load();
    bool rowLeft = false;
    const Point finger = moveUpFromRow({0, 2}, 120, [&](double moved) {
        EXPECT_EQ(table_->contentOffset().y, 0);
        EXPECT_EQ(form->contentOffset().y, moved) << "moved " << moved;
    }, rowLeft);
    Application::shared().touchEnded(finger);
    advance(ScrollView::kLongestDeceleration);
    EXPECT_GT(form->contentOffset().y, 100);
    EXPECT_EQ(model_->events, std::vector<std::string>{});
    form->setContentOffset({0, 0});
    driver_.settle();
    ASSERT_TRUE(driver_.tap("row 3"));
    EXPECT_EQ(model_->events, (std::vector<std::string>{"will [0, 3]", "did [0, 3]"}));
    EXPECT_EQ(form->contentOffset().y, 0);
}

TEST_F(TableViewTest, SectionsHeadersIndexAndTheFirstVisibleRowsSection) {
    model_->sections = {rows("a", 10), rows("b", 10), rows("c", 10)};
    model_->headerTitles = {"A", "B", "C"};
    model_->indexTitles = {"A", "B", "C"};
    load();
    EXPECT_TRUE(driver_.isShowing("A"));
    EXPECT_EQ(table_->rectForHeaderInSection(1), (Rect{0, 22 + 440, 320, 22}));
    // The index strip jumps to a section.
    auto* index = driver_.findById("sectionIndex");
    ASSERT_NE(index, nullptr);
    ASSERT_TRUE(driver_.tap(index->subviews()[2].get()));
    EXPECT_EQ(table_->contentOffset().y, table_->rectForSection(2).y() > table_->maximumContentOffset().y
                                             ? table_->maximumContentOffset().y
                                             : table_->rectForSection(2).y());
    table_->scrollToRowAtIndexPath({1, 0}, TableViewScrollPosition::Top, false);
    EXPECT_EQ(table_->indexPathsForVisibleRows().front().section, 1);
    // The floating header of the section on top sits at the top edge.
    EXPECT_EQ(table_->headerViewForSection(1)->frame().y(), table_->contentOffset().y);
}

TEST_F(TableViewTest, AnEstimatingTableAsksOnlyForTheHeightsOfTheRowsItShows) {
    loadVaryingRows(2000, 60);
    // The estimate puts ten rows on screen: their heights are asked, not the 1,990 others'.
    EXPECT_EQ(model_->heightRequests, 10);
    for (const auto& ip : table_->indexPathsForVisibleRows()) EXPECT_TRUE(table_->isRowMeasured(ip)) << ip.toString();
    EXPECT_FALSE(table_->isRowMeasured({0, 10}));
    EXPECT_EQ(table_->contentSize().height, 2 * 350 + 1990 * 60);
    EXPECT_EQ(driver_.rowTexts(table_.get()).front(), "row 0");
    // Scrolled to its end, the list has asked for every height once and measures exactly.
    while (table_->contentOffset().y < table_->maximumContentOffset().y) {
        table_->setContentOffset({0, std::min(table_->contentOffset().y + 500, table_->maximumContentOffset().y)});
    }
    EXPECT_EQ(model_->heightRequests, 2000);
    EXPECT_EQ(table_->contentSize().height, 400 * 350);
    EXPECT_EQ(table_->rectForRowAtIndexPath({0, 1999}), (Rect{0, 400 * 350 - 110, 320, 110}));
    EXPECT_EQ(shownAt(1999) + 110, 568);
}

// Rows above those shown come in at an estimate, too high or too low, and get their real
// heights as they show: the rows already on screen move with the finger (or the offset), not
// with the change of the content above them.
TEST_F(TableViewTest, RowsOnScreenStayPutAsRealHeightsReplaceEstimatesAboveThem) {
    struct Case {
        const char* name;
        double estimate;
        bool byFinger;
    };
    const Case cases[] = {
        {"estimates too low, dragged", 20, true},
        {"estimates too high, dragged", 200, true},
        {"estimates too low, offsets set", 20, false},
        {"estimates too high, offsets set", 200, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        loadVaryingRows(1000, c.estimate);
        table_->scrollToRowAtIndexPath({0, 500}, TableViewScrollPosition::Top, false);
        driver_.settle();
        ASSERT_EQ(shownAt(500), 0);
        auto& app = Application::shared();
        Point finger{160, 300};
        // The list moves down 20 points in a sixtieth of a second, by the finger or by the code.
        auto moveDown = [&] {
            if (c.byFinger) {
                finger.y += 20;
                advance(1.0 / 60);
                app.touchMoved(finger);
                driver_.settle();
            } else {
                table_->setContentOffset({0, table_->contentOffset().y - 20});
            }
        };
        // The first step takes the finger past the distance that starts a drag.
        if (c.byFinger) app.touchBegan(finger);
        moveDown();
        ASSERT_EQ(shownAt(500), 20);
        // Down through rows that never showed.
        for (double moved = 40; moved <= 540; moved += 20) {
            moveDown();
            ASSERT_EQ(shownAt(500), moved);
        }
        EXPECT_TRUE(table_->isRowMeasured({0, 495}));
        if (c.byFinger) {
            advance(0.1);
            app.touchMoved(finger);
            app.touchEnded(finger);
            advance(1);
        }
        EXPECT_EQ(shownAt(500), 540);
        // Rows shown are stacked on their real heights.
        for (int row = 495; row < 500; ++row) EXPECT_EQ(shownAt(row + 1) - shownAt(row), 30 + 20 * (row % 5));
        model_->removeFromSuperview();
    }
}

TEST_F(TableViewTest, ScrollingToARowOfAnEstimatingTableLandsItWhereAsked) {
    struct Case {
        const char* name;
        int row;
        TableViewScrollPosition position;
        double top;   // where the row shows in the table's frame
    };
    // A 568-point list; row 700 is 30 points high, row 999 110.
    const Case cases[] = {
        {"at the top", 700, TableViewScrollPosition::Top, 0},
        {"in the middle", 700, TableViewScrollPosition::Middle, 284 - 15},
        {"at the bottom", 700, TableViewScrollPosition::Bottom, 568 - 30},
        {"the last row at the top rests at the end", 999, TableViewScrollPosition::Top, 568 - 110},
        {"the last row at the bottom", 999, TableViewScrollPosition::Bottom, 568 - 110},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        loadVaryingRows(1000, 60);
        table_->scrollToRowAtIndexPath({0, c.row}, c.position, false);
        driver_.settle();
        EXPECT_EQ(shownAt(c.row), c.top);
        for (const auto& ip : table_->indexPathsForVisibleRows()) EXPECT_TRUE(table_->isRowMeasured(ip)) << ip.toString();
        if (c.row == 999) {
            EXPECT_EQ(table_->contentOffset().y, table_->maximumContentOffset().y);
        }
        model_->removeFromSuperview();
    }
}

TEST_F(TableViewTest, AnEstimatingTableKeepsItsPlaceOverReloadsAndAtItsEnd) {
    loadVaryingRows(1000, 60);
    table_->scrollToRowAtIndexPath({0, 400}, TableViewScrollPosition::Top, false);
    driver_.settle();
    const double offset = table_->contentOffset().y;
    // The same rows again: the rows shown stay, and only theirs are asked again.
    const int asked = model_->heightRequests;
    table_->reloadData();
    driver_.settle();
    EXPECT_EQ(table_->contentOffset().y, offset);
    EXPECT_EQ(shownAt(400), 0);
    EXPECT_EQ(model_->heightRequests - asked, static_cast<int>(table_->indexPathsForVisibleRows().size()));
    // At its end, the last rows grown: the list stays at its end.
    table_->scrollToRowAtIndexPath({0, 999}, TableViewScrollPosition::Bottom, false);
    driver_.settle();
    model_->heightOf = [](const IndexPath& ip) { return ip.row >= 990 ? 100.0 : 30.0 + 20 * (ip.row % 5); };
    table_->reloadData();
    driver_.settle();
    EXPECT_EQ(table_->contentOffset().y, table_->maximumContentOffset().y);
    EXPECT_EQ(shownAt(999), 568 - 100);
    EXPECT_EQ(shownAt(998), 568 - 200);
}

// The background view stays behind the rows shown, at every step of whatever scrolls the list,
// and the wheel stops at either end.
TEST_F(TableViewTest, TheBackgroundViewStaysBehindTheRowsShownWhateverScrollsTheList) {
    struct Case {
        const char* name;
        bool estimating;     // rows of varying heights at a low estimate, measured as they show
        double from;         // the offset it starts at
        std::function<void()> scroll;
        double to;           // the offset it comes to rest at (NaN: anywhere but `from`)
    };
    auto& app = Application::shared();
    const Point middle{160, 284};
    // The background's frame is the table's bounds, but for the rounding of a frame set through
    // its centre.
    auto behindRowsShown = [this](const View& background) {
        const Rect f = background.frame(), b = table_->bounds();
        return std::abs(f.x() - b.x()) < 1e-9 && std::abs(f.y() - b.y()) < 1e-9 &&
               std::abs(f.width() - b.width()) < 1e-9 && std::abs(f.height() - b.height()) < 1e-9;
    };
    auto wheel = [&app, middle](double points, int notches) {
        return [&app, middle, points, notches] {
            for (int i = 0; i < notches; ++i) app.scrollWheel(middle, {0, points});
        };
    };
    // A finger from the middle, 20 points a sixtieth of a second, let go moving or at rest.
    auto finger = [this, &app, middle](double by, bool flick) {
        return [this, &app, middle, by, flick] {
            Point at = middle;
            app.touchBegan(at);
            for (double moved = 0; std::abs(moved) < std::abs(by); moved += by > 0 ? 20 : -20) {
                advance(1.0 / 60);
                at.y += by > 0 ? 20 : -20;
                app.touchMoved(at);
            }
            if (!flick) {
                advance(0.2);
                app.touchMoved(at);
            }
            app.touchEnded(at);
            advance(ScrollView::kLongestDeceleration);
        };
    };
    const double nan = std::nan("");
    const double end = 100 * 44 - 568;
    const Case cases[] = {
        {"the wheel, down", false, 0, wheel(-40, 3), 120},
        {"the wheel, up", false, 400, wheel(40, 3), 280},
        {"the wheel, turned past the end", false, end - 50, wheel(-40, 5), end},
        {"the wheel, turned past the top", false, 50, wheel(40, 5), 0},
        {"a finger, let go at rest", false, 400, finger(-200, false), 600},
        {"a finger, flicked", false, 400, finger(-200, true), nan},
        {"a finger, past the top", false, 40, finger(200, false), 0},
        {"a finger, past the end", false, end - 40, finger(-200, false), end},
        {"an offset from code", false, 0, [this] { table_->setContentOffset({0, 300}); }, 300},
        {"an offset from code, animated", false, 0,
         [this] {
             table_->setContentOffset({0, 300}, true);
             advance(ScrollView::kScrollAnimationDuration);
         },
         300},
        {"a row scrolled to", false, 0,
         [this] { table_->scrollToRowAtIndexPath({0, 99}, TableViewScrollPosition::Bottom, false); },
         end},
        {"rows measured above as a finger drags down", true, nan, finger(300, false), nan},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        auto background = std::make_shared<View>();
        table_->setBackgroundView(background);
        if (c.estimating) {
            loadVaryingRows(1000, 20);
            table_->scrollToRowAtIndexPath({0, 500}, TableViewScrollPosition::Top, false);
        } else {
            model_->sections = {rows("row ", 100)};
            load();
            table_->setContentOffset({0, c.from});
        }
        driver_.settle();
        const double from = table_->contentOffset().y;
        ASSERT_TRUE(behindRowsShown(*background));
        int steps = 0;
        model_->onScroll = [&] {
            ++steps;
            ASSERT_TRUE(behindRowsShown(*background))
                << "step " << steps << ": " << toString(background->frame()) << " over " << toString(table_->bounds());
        };
        c.scroll();
        driver_.settle();
        model_->onScroll = nullptr;
        EXPECT_GT(steps, 0);
        if (std::isnan(c.to)) EXPECT_NE(table_->contentOffset().y, from);
        else EXPECT_EQ(table_->contentOffset().y, c.to);
        EXPECT_TRUE(behindRowsShown(*background));
        // Behind the rows: the first subview, under every cell.
        EXPECT_EQ(table_->subviews().front().get(), background.get());
        model_->removeFromSuperview();
    }
}

}  // namespace
