/*
 * Swipes and taps the rows of a three-row table, then checks which rows open, where the buttons
 * lie and what reaches the delegate. One view is root view, data source, table delegate and swipe
 * delegate at once; it logs selections, button taps and its own right-swipe recogniser as strings
 * in one list, so an empty list shows that a gesture went no further than the row. Each test calls
 * load() first, because that builds the model and the table. Button widths and the keep-open flag
 * may change afterwards and count from the next swipe or tap.
 */
#include "platform/testing/UiTest.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/SwipeTableCell.h"
#include "platform/ui/TableView.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace platform::ui;
using platform::testing::UiTest;
using Direction = platform::testing::UiDriver::Direction;

namespace {

// Three rows of swipe cells; a swipe from right to left reveals `buttons` (widths) and a
// tap on one is recorded and closes the row unless `keepOpen`.
class SwipeModel : public View,
                   public TableViewDataSource,
                   public TableViewDelegate,
                   public SwipeTableCellDelegate {
public:
    using View::View;
    // Entry i is the width of button i. 0 leaves the width to the cell, and an empty list gives
    // the swipe nothing to reveal.
    std::vector<double> buttons{70};
    bool keepOpen = false;
    std::vector<std::string> events;

    int tableViewNumberOfRowsInSection(TableView&, int) override { return 3; }
    std::optional<double> tableViewHeightForRowAtIndexPath(TableView&, const IndexPath&) override { return 60; }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& t, const IndexPath& ip) override {
        auto cell = std::dynamic_pointer_cast<SwipeTableCell>(t.dequeueReusableCellWithIdentifier("swipe"));
        if (!cell) {
            cell = std::make_shared<SwipeTableCell>(TableViewCellStyle::Default, "swipe");
            // Set only when the cell is made: a dequeued one was made here for the same model, so
            // the delegate has to outlast reuse.
            cell->setSwipeDelegate(this);
        }
        cell->textLabel()->setText("row " + std::to_string(ip.row));
        // The table's half turn and this one add up to a full turn, so the row reads upright on
        // screen.
        if (turned) cell->setTransform(AffineTransform::rotation(std::numbers::pi));
        return cell;
    }
    void tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath& ip) override { events.push_back("select " + ip.toString()); }

    std::vector<std::shared_ptr<Button>> swipeTableCellButtons(SwipeTableCell&, SwipeDirection direction) override {
        std::vector<std::shared_ptr<Button>> out;
        // With no buttons for a left-to-right stroke the row stays closed, which leaves that
        // stroke to the root view's recogniser.
        if (direction != SwipeDirection::RightToLeft) return out;
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            // The height of 0 is a placeholder: once revealed, the button has the row's full 60
            // points.
            auto b = std::make_shared<Button>(Rect(0, 0, buttons[i], 0));
            b->setAccessibilityIdentifier("swipeButton" + std::to_string(i));
            out.push_back(b);
        }
        return out;
    }
    bool swipeTableCellTappedButton(SwipeTableCell& cell, int index, SwipeDirection) override {
        events.push_back(cell.textLabel()->text() + " button " + std::to_string(index));
        // True closes the row, false leaves it open with its buttons still there to tap.
        return !keepOpen;
    }

    // Read while cells are being handed out, so it must be set before the table first asks for
    // rows.
    bool turned = false;
};

class SwipeTableCellTest : public UiTest {
protected:
    void load(bool turned = false) {
        model_ = std::make_shared<SwipeModel>(Rect{0, 0, 320, 568});
        model_->turned = turned;
        table_ = std::make_shared<TableView>(Rect{0, 0, 320, 300});
        if (turned) table_->setTransform(AffineTransform::rotation(std::numbers::pi));
        model_->addSubview(table_);
        back_ = std::make_shared<SwipeGestureRecognizer>();
        back_->setDirection(SwipeGestureRecognizer::Right);
        // A "back" among the events means that the row let a right stroke through to the view
        // around the table.
        back_->addAction([this](GestureRecognizer&) { model_->events.push_back("back"); });
        model_->addGestureRecognizer(back_);
        table_->setDataSource(model_.get());
        table_->setDelegate(model_.get());
        showView(model_);
    }
    // Null when the row has no cell at the moment, or one of another type.
    SwipeTableCell* row(int index) { return dynamic_cast<SwipeTableCell*>(table_->cellForRowAtIndexPath({0, index})); }
    // Converting to a null view gives window coordinates with both half turns applied, so turned
    // views compare by where they really show.
    Rect onScreen(const View& v) const { return v.convertRectToView(v.bounds(), nullptr); }

    std::shared_ptr<SwipeModel> model_;
    std::shared_ptr<TableView> table_;
    std::shared_ptr<SwipeGestureRecognizer> back_;
};

TEST_F(SwipeTableCellTest, ALeftSwipeRevealsTheButtonsAtTheRightEdgeAndATapOnOneReachesTheDelegate) {
    load();
    auto* cell = row(1);
    ASSERT_TRUE(cell);
    ASSERT_TRUE(driver_.swipe(cell, Direction::Left));
    ASSERT_EQ(cell->openDirection(), SwipeDirection::RightToLeft);
    ASSERT_EQ(cell->revealedButtons().size(), 1u);
    // The row is 320 wide and 60 high, so a 70-point button starts at 320 - 70 = 250.
    EXPECT_EQ(cell->revealedButtons()[0]->frame(), Rect(250, 0, 70, 60));
    // The content moves left by exactly the width it uncovers.
    EXPECT_EQ(cell->contentView()->frame().x(), -70);
    EXPECT_TRUE(model_->events.empty());   // a stroke is no tap and no way back

    // A button kept open, then one that closes the row.
    model_->keepOpen = true;
    ASSERT_TRUE(driver_.tapId("swipeButton0"));
    EXPECT_TRUE(cell->openDirection());
    model_->keepOpen = false;
    ASSERT_TRUE(driver_.tapId("swipeButton0"));
    EXPECT_FALSE(cell->openDirection());
    EXPECT_EQ(cell->contentView()->frame().x(), 0);
    EXPECT_FALSE(driver_.findById("swipeButton0"));
    EXPECT_EQ(model_->events, (std::vector<std::string>{"row 1 button 0", "row 1 button 0"}));
}

TEST_F(SwipeTableCellTest, SeveralButtonsStandFirstNearestTheEdge) {
    load();
    // Changed after load() and still in time, since the cell asks for its buttons when it is
    // swiped.
    model_->buttons = {60, 0};   // no width given: the default
    ASSERT_TRUE(driver_.swipe(row(0), Direction::Left));
    const auto& buttons = row(0)->revealedButtons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->frame(), Rect(260, 0, 60, 60));
    // The second button ends where the first begins, at 320 - 60 = 260, so its left edge is 260
    // less the default width.
    EXPECT_EQ(buttons[1]->frame(), Rect(260 - SwipeTableCell::kDefaultButtonWidth, 0, SwipeTableCell::kDefaultButtonWidth, 60));
    EXPECT_EQ(row(0)->contentView()->frame().x(), -(60 + SwipeTableCell::kDefaultButtonWidth));
}

TEST_F(SwipeTableCellTest, AnOpenRowClosesOnATapOrASwipeBackAndOnReuseAndSelectsNothing) {
    load();
    auto* cell = row(2);
    ASSERT_TRUE(driver_.swipe(cell, Direction::Left));
    // This point lies over the row's content, well left of the button at 250; the tap is spent on
    // closing and logs no "select".
    ASSERT_TRUE(driver_.tapIn(cell, {40, 30}));
    EXPECT_FALSE(cell->openDirection());
    EXPECT_TRUE(model_->events.empty());

    ASSERT_TRUE(driver_.swipe(cell, Direction::Left));
    ASSERT_TRUE(driver_.swipe(cell, Direction::Right));
    EXPECT_FALSE(cell->openDirection());
    EXPECT_TRUE(model_->events.empty());   // the swipe back closed the row and went no further

    // Opened a third time so that prepareForReuse() has an open row to reset; the button must
    // leave the view tree too, or the next row would show it.
    ASSERT_TRUE(driver_.swipe(cell, Direction::Left));
    cell->prepareForReuse();
    EXPECT_FALSE(cell->openDirection());
    EXPECT_FALSE(driver_.findById("swipeButton0"));
}

TEST_F(SwipeTableCellTest, ASwipeThatRevealsNothingLeavesTheRowClosedForOthersToTake) {
    load();
    auto* cell = row(0);
    // The swipe itself succeeds although nothing opens, so the row's state and the events are
    // checked separately.
    ASSERT_TRUE(driver_.swipe(cell, Direction::Right));
    EXPECT_FALSE(cell->openDirection());
    EXPECT_EQ(model_->events, (std::vector<std::string>{"back"}));
    // Now the left stroke has no buttons to reveal either, and the row must not open onto an empty
    // gap.
    model_->buttons.clear();
    ASSERT_TRUE(driver_.swipe(cell, Direction::Left));
    EXPECT_FALSE(cell->openDirection());
}

// A list drawn from the bottom up: the table and its rows each turned half a turn. The row
// opens the way the finger goes, its button at the screen's right.
TEST_F(SwipeTableCellTest, ARowTurnedWithItsTableOpensTheWayTheFingerGoes) {
    load(true);
    auto* cell = row(0);
    ASSERT_TRUE(driver_.swipe(cell, Direction::Left));
    ASSERT_EQ(cell->openDirection(), SwipeDirection::RightToLeft);
    const Rect button = onScreen(*cell->revealedButtons()[0]);
    const Rect whole = onScreen(*cell);
    // Compared with a tolerance because turning by pi leaves rounding errors. A button at the
    // wrong edge would end 250 points short of the row's right side.
    EXPECT_NEAR(button.maxX(), whole.maxX(), 1e-9);
    EXPECT_NEAR(button.width(), 70, 1e-9);
    ASSERT_TRUE(driver_.tapId("swipeButton0"));
    EXPECT_EQ(model_->events, (std::vector<std::string>{"row 0 button 0"}));
}

}  // namespace
