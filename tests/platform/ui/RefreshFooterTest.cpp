#include "platform/testing/UiTest.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>
#include <string>

using namespace platform::ui;
using platform::testing::UiTest;

namespace {

struct Rows : TableViewDataSource {
    int count = 3;
    int tableViewNumberOfRowsInSection(TableView&, int) override { return count; }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& t, const IndexPath& ip) override {
        auto cell = t.dequeueReusableCellWithIdentifier("cell");
        if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "cell");
        cell->textLabel()->setText("row" + std::to_string(ip.row));
        return cell;
    }
};

// A full-screen list of rows of 44 points with a paging footer that counts its pulls.
class RefreshFooterTest : public UiTest {
protected:
    RefreshFooterTest() {
        table_ = std::make_shared<TableView>(Screen::main().bounds());
        table_->setDataSource(rows_);
        showView(table_);
        footer_ = RefreshFooter::attach(*table_, [this] { ++pulls_; });
        driver_.settle();
    }

    void setRows(int rows) {
        rows_->count = rows;
        table_->reloadData();
        driver_.settle();
    }
    // A finger pulling the content up by `distance` and letting go at rest; the content settles.
    void pull(double distance) {
        table_->simulateDrag({0, -distance}, {0, 0});
        driver_.advance(1);
    }
    bool showsText(const std::string& text) { return driver_.find(text) != nullptr; }
    // What the view and everything in it shows, seen or not (a header waits above the list's top).
    static bool holdsText(const View& view, const std::string& text) {
        const auto texts = view.visibleTexts();
        if (std::find(texts.begin(), texts.end(), text) != texts.end()) return true;
        const auto children = view.subviews();
        return std::any_of(children.begin(), children.end(), [&](const auto& child) { return holdsText(*child, text); });
    }

    std::shared_ptr<Rows> rows_ = std::make_shared<Rows>();
    int pulls_ = 0;
    std::shared_ptr<TableView> table_;
    std::shared_ptr<RefreshFooter> footer_;
};

TEST_F(RefreshFooterTest, SitsBelowTheContentAndFollowsItsSize) {
    EXPECT_EQ(footer_->frame(), Rect(0, 3 * 44, 320, RefreshFooter::kHeight));
    EXPECT_TRUE(showsText("上拉加载更多"));
    setRows(30);
    EXPECT_EQ(footer_->frame().y(), 30 * 44);
}

TEST_F(RefreshFooterTest, APullPastItsHeightBeginsOnceUntilEnded) {
    // The content follows a finger past its end at half speed: 80 points pull it 40, short of
    // the footer's 44.
    pull(80);
    EXPECT_EQ(pulls_, 0);
    EXPECT_EQ(footer_->state(), RefreshFooter::State::Idle);

    pull(120);
    EXPECT_EQ(pulls_, 1);
    EXPECT_TRUE(footer_->isRefreshing());
    EXPECT_TRUE(showsText("正在加载..."));
    EXPECT_EQ(table_->contentInset().bottom, RefreshFooter::kHeight);

    pull(120);
    footer_->beginRefreshing();
    EXPECT_EQ(pulls_, 1);

    footer_->endRefreshing();
    EXPECT_EQ(footer_->state(), RefreshFooter::State::Idle);
    EXPECT_EQ(table_->contentInset().bottom, 0);
    EXPECT_EQ(table_->contentOffset().y, table_->maximumContentOffset().y);
    pull(120);
    EXPECT_EQ(pulls_, 2);
}

// A list that offers no paging (an empty one, say) hides its footer: a pull then begins nothing.
TEST_F(RefreshFooterTest, AHiddenFooterTakesNoPull) {
    footer_->setHidden(true);
    pull(120);
    EXPECT_EQ(pulls_, 0);
    EXPECT_EQ(footer_->state(), RefreshFooter::State::Idle);
    footer_->setHidden(false);
    pull(120);
    EXPECT_EQ(pulls_, 1);
}

TEST_F(RefreshFooterTest, ALongListPullsOnlyAtItsEnd) {
    setRows(30);
    pull(200);
    EXPECT_EQ(pulls_, 0);
    table_->setContentOffset(table_->maximumContentOffset());
    pull(120);
    EXPECT_EQ(pulls_, 1);
    // The content rests with the footer in view while it loads.
    EXPECT_EQ(table_->contentOffset().y, 30 * 44 + RefreshFooter::kHeight - 568);
}

TEST_F(RefreshFooterTest, BeginningFromCodeRunsTheActionAtOnceEvenIfItEndsAtOnce) {
    int runs = 0;
    footer_ = RefreshFooter::attach(*table_, [&] {
        ++runs;
        footer_->endRefreshing();
    });
    footer_->beginRefreshing();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(footer_->isRefreshing());
    EXPECT_EQ(table_->contentInset().bottom, 0);
}

TEST_F(RefreshFooterTest, AHeaderRefreshesOnAPullDownPastTheTopAndLeavesTheFooterAlone) {
    int refreshes = 0;
    auto header = RefreshFooter::attachHeader(*table_, [&] { ++refreshes; });
    EXPECT_EQ(header->frame(), Rect(0, -RefreshFooter::kHeight, 320, RefreshFooter::kHeight));
    // Above the list's top, out of sight until a finger pulls it down.
    EXPECT_TRUE(holdsText(*header, "下拉刷新"));
    EXPECT_FALSE(showsText("下拉刷新"));

    // Half speed past the edge, as for the footer: 80 points pull it 40, short of the strip.
    table_->simulateDrag({0, 80}, {0, 0});
    driver_.advance(1);
    EXPECT_EQ(refreshes, 0);

    table_->simulateDrag({0, 150}, {0, 0});
    driver_.advance(1);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(pulls_, 0);
    EXPECT_TRUE(showsText("正在刷新..."));
    EXPECT_EQ(table_->contentInset().top, RefreshFooter::kHeight);
    EXPECT_EQ(table_->contentInset().bottom, 0);
    table_->simulateDrag({0, 150}, {0, 0});   // refreshing: another pull does nothing
    driver_.advance(1);
    EXPECT_EQ(refreshes, 1);

    header->endRefreshing();
    EXPECT_EQ(table_->contentInset().top, 0);
    EXPECT_EQ(table_->contentOffset().y, 0);
    EXPECT_TRUE(holdsText(*header, "下拉刷新"));
    table_->simulateDrag({0, 150}, {0, 0});
    driver_.advance(1);
    EXPECT_EQ(refreshes, 2);
}

}  // namespace
