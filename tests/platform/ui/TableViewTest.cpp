#include "platform/testing/UiTest.h"
#include "platform/ui/TableView.h"

#include <map>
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
    bool editable = false;
    int cellsMade = 0;
    int cellRequests = 0;
    std::vector<std::string> events;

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
    std::optional<double> tableViewHeightForRowAtIndexPath(TableView&, const IndexPath&) override { return height; }
    std::optional<IndexPath> tableViewWillSelectRowAtIndexPath(TableView&, const IndexPath& ip) override {
        events.push_back("will " + ip.toString());
        return ip;
    }
    void tableViewDidSelectRowAtIndexPath(TableView& t, const IndexPath& ip) override {
        events.push_back("did " + ip.toString());
        t.deselectRowAtIndexPath(ip, true);
    }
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

}  // namespace
