/*
 * Exercises a collection view with a flow layout from the outside: item frames, which cells exist,
 * selection, footers and the background view. One view is host, data source and delegate, and
 * records the selection calls it gets. The fixture connects it to the collection only in load(),
 * so tests set item counts, footer size or background first. They then tap items by label text or
 * scroll, and compare the frames, cells and recorded events.
 */
#include "platform/testing/UiTest.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"

#include <string>
#include <vector>

using namespace platform::ui;
using platform::testing::UiTest;

namespace {

class PhotoCell : public CollectionViewCell {
public:
    explicit PhotoCell(const Rect& frame) : CollectionViewCell(frame) {
        label = std::make_shared<Label>();
        contentView()->addSubview(label);
    }
    std::shared_ptr<Label> label;
};

// The collection view is given this object as a raw pointer, so the fixture's grid_ has to keep it
// alive while the collection is in use.
class Grid : public View, public CollectionViewDataSource, public CollectionViewDelegateFlowLayout {
public:
    using View::View;
    int items = 10;
    // Empty means the delegate offers no size and the layout's own itemSize applies.
    std::optional<Size> itemSize;
    // Counts requests for cells, reused ones included, not PhotoCell objects built.
    int made = 0;
    std::vector<std::string> events;
    int collectionViewNumberOfItemsInSection(CollectionView&, int) override { return items; }
    std::shared_ptr<CollectionViewCell> collectionViewCellForItemAtIndexPath(CollectionView& cv, const IndexPath& ip) override {
        cv.registerClass<PhotoCell>("ItemIdentifier");   // registering on every call is harmless
        // The cast is unchecked, so the identifier must stay registered to PhotoCell. Nothing here
        // clears a reused cell's label, which is why the text is set on every request.
        auto cell = std::static_pointer_cast<PhotoCell>(cv.dequeueReusableCellWithReuseIdentifierForIndexPath("ItemIdentifier", ip));
        cell->label->setText("item" + std::to_string(ip.row));
        ++made;
        return cell;
    }
    std::shared_ptr<CollectionReusableView> collectionViewViewForSupplementaryElementOfKindAtIndexPath(
        CollectionView& cv, const std::string& kind, const IndexPath& ip) override {
        return cv.dequeueReusableSupplementaryViewOfKind(kind, "footerReuseId", ip);
    }
    std::optional<Size> collectionViewLayoutSizeForItemAtIndexPath(CollectionView&, CollectionViewFlowLayout&,
                                                                   const IndexPath&) override { return itemSize; }
    // Row 9, the last of the default ten, refuses selection so that a test can tap it and expect
    // no event.
    bool collectionViewShouldSelectItemAtIndexPath(CollectionView&, const IndexPath& ip) override { return ip.row != 9; }
    void collectionViewDidSelectItemAtIndexPath(CollectionView&, const IndexPath& ip) override {
        events.push_back("select " + std::to_string(ip.row));
    }
    void collectionViewDidDeselectItemAtIndexPath(CollectionView&, const IndexPath& ip) override {
        events.push_back("deselect " + std::to_string(ip.row));
    }
};

class CollectionViewTest : public UiTest {
protected:
    void SetUp() override {
        grid_ = std::make_shared<Grid>(Rect{0, 0, 320, 568});
        layout_ = std::make_shared<CollectionViewFlowLayout>();
        layout_->itemSize = {70, 70};
        layout_->sectionInset = {10, 10, 10, 10};
        layout_->minimumLineSpacing = 5;
        layout_->minimumInteritemSpacing = 5;
        collection_ = std::make_shared<CollectionView>(Rect{0, 0, 320, 400}, layout_);
        collection_->registerSupplementaryClass<CollectionReusableView>(kCollectionElementKindSectionFooter, "footerReuseId");
        grid_->addSubview(collection_);
    }
    void load() {
        collection_->setDataSource(grid_.get());
        collection_->setDelegate(grid_.get());
        showView(grid_);
    }
    std::shared_ptr<Grid> grid_;
    std::shared_ptr<CollectionViewFlowLayout> layout_;
    std::shared_ptr<CollectionView> collection_;
};

TEST_F(CollectionViewTest, FlowLayoutFillsLinesAndSharesTheSpareRoom) {
    load();
    // 300 points across fit four 70-point items; the spare 20 is shared by the three gaps.
    EXPECT_EQ(collection_->frameForItemAtIndexPath({0, 0}), (Rect{10, 10, 70, 70}));
    // With 5-point minimum gaps four items need 295 of the 300 points and five would need 370, so
    // a line takes four. Each gap then grows from 5 to 20/3, which puts item 1 at about 86.67.
    EXPECT_EQ(collection_->frameForItemAtIndexPath({0, 1}).x(), 10 + 70 + 20.0 / 3);
    EXPECT_EQ(collection_->frameForItemAtIndexPath({0, 3}).maxX(), 310);
    EXPECT_EQ(collection_->frameForItemAtIndexPath({0, 4}), (Rect{10, 85, 70, 70}));
    // The last line keeps the same gaps instead of spreading out.
    EXPECT_EQ(collection_->frameForItemAtIndexPath({0, 9}).x(), collection_->frameForItemAtIndexPath({0, 1}).x());
    EXPECT_EQ(collection_->contentSize().height, 10 + 3 * 70 + 2 * 5 + 10);
    // A delegate size wins over the layout's, and a lone item is centred.
    grid_->items = 1;
    grid_->itemSize = Size{100, 50};
    collection_->reloadData();
    // The x is the left inset plus half the spare width: 10 + (300 - 100) / 2 = 110.
    EXPECT_EQ(collection_->frameForItemAtIndexPath({0, 0}), (Rect{110, 10, 100, 50}));
}

TEST_F(CollectionViewTest, OnlyVisibleItemsHaveCells) {
    grid_->items = 400;
    load();
    EXPECT_NE(collection_->cellForItemAtIndexPath({0, 0}), nullptr);
    EXPECT_EQ(collection_->cellForItemAtIndexPath({0, 399}), nullptr);
    std::size_t first = collection_->visibleCells().size();
    // Lines start 75 points apart from y 10, so the sixth starts at 385, inside the 400 points,
    // and the seventh at 460, outside.
    EXPECT_EQ(first, 24u);   // six lines of four reach into 400 points
    collection_->setContentOffset({0, 3000});
    // Between 3000 and 3400 seven lines show, from the one spanning 2935 to 3005 to the one
    // starting at 3385. That is 28 cells, one line more than at the top.
    EXPECT_LE(collection_->visibleCells().size(), first + 4);
    // The two positions need 24 + 28 = 52 cells, so a limit of 60 fails if the jump also makes
    // cells for the lines it passes over.
    EXPECT_LE(grid_->made, 60);
    EXPECT_EQ(collection_->cellForItemAtIndexPath({0, 0}), nullptr);
}

TEST_F(CollectionViewTest, MultipleSelectionKeepsTheOrderOfTaps) {
    load();
    collection_->setAllowsMultipleSelection(true);
    driver_.tap("item5");
    driver_.tap("item2");
    driver_.tap("item7");
    driver_.tap("item9");   // refused by the delegate
    EXPECT_EQ(collection_->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 5}, {0, 2}, {0, 7}}));
    // With multiple selection on, tapping a selected item deselects it and the others keep their
    // order.
    driver_.tap("item2");
    EXPECT_EQ(collection_->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 5}, {0, 7}}));
    EXPECT_EQ(grid_->events, (std::vector<std::string>{"select 5", "select 2", "select 7", "deselect 2"}));
    EXPECT_TRUE(collection_->cellForItemAtIndexPath({0, 5})->isSelected());
}

TEST_F(CollectionViewTest, SingleSelectionMovesAndFooterShows) {
    layout_->footerReferenceSize = {320, 40};
    load();
    driver_.tap("item1");
    driver_.tap("item3");
    EXPECT_EQ(grid_->events, (std::vector<std::string>{"select 1", "deselect 1", "select 3"}));
    EXPECT_EQ(collection_->contentSize().height, 10 + 3 * 70 + 2 * 5 + 10 + 40);
    auto footers = driver_.all<CollectionReusableView>();
    bool sawFooter = false;
    for (auto* v : footers)
        if (v->reuseIdentifier() == "footerReuseId") sawFooter = true;
    EXPECT_TRUE(sawFooter);
}

// The background view stays behind the items shown whether the wheel, a finger or the code
// scrolls the grid.
TEST_F(CollectionViewTest, TheBackgroundViewStaysBehindTheItemsShown) {
    grid_->items = 200;
    auto background = std::make_shared<View>();
    collection_->setBackgroundView(background);
    load();
    auto& app = Application::shared();
    // A wheel delta of -40 moves the offset forward by 40. The 200 items make 3765 points of
    // content, so none of the scrolls here reaches an end.
    EXPECT_TRUE(app.scrollWheel({160, 200}, {0, -40}));
    EXPECT_EQ(collection_->contentOffset().y, 40);
    // The bounds origin follows the content offset, so equal rects mean the background moved with
    // the scroll and still fills the visible area.
    EXPECT_EQ(background->frame(), collection_->bounds());
    collection_->setContentOffset({0, 300});
    EXPECT_EQ(background->frame(), collection_->bounds());
    collection_->simulateDrag({0, -100}, {0, 0});
    EXPECT_EQ(collection_->contentOffset().y, 400);
    EXPECT_EQ(background->frame(), collection_->bounds());
    driver_.settle();
    EXPECT_EQ(background->frame(), collection_->bounds());
    EXPECT_EQ(collection_->subviews().front().get(), background.get());
}

}  // namespace
