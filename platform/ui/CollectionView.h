/*
 * Declares a scrolling view of items together with the interfaces it calls out to: a data source
 * that supplies counts and views, a delegate that steers selection, and a flow variant that
 * overrides measures. Callers register factories, set the data source and let it dequeue views
 * when asked. The view holds data source and delegate weakly, so their owner must keep them alive.
 * The delegate interfaces inherit virtually, so an object implementing several of them has one
 * ScrollViewDelegate base.
 */
#pragma once

#include "platform/foundation/WeakRef.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::ui {

class CollectionView;

// These strings are also keys: a registered supplementary factory is found only under the same
// kind text.
inline constexpr const char* kCollectionElementKindSectionHeader = "UICollectionElementKindSectionHeader";
inline constexpr const char* kCollectionElementKindSectionFooter = "UICollectionElementKindSectionFooter";

// Where scrolling to an item puts it (bits).
struct CollectionViewScrollPosition {
    // One bit each, so a vertical and a horizontal choice combine: Top | Left is 1 + 8 = 9.
    static constexpr unsigned None = 0, Top = 1, CenteredVertically = 2, Bottom = 4, Left = 8,
                              CenteredHorizontally = 16, Right = 32;
};

// Supplies a collection view's counts, cells and supplementary views.
class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    // Asked for every section each time the layout is computed; a negative answer counts as zero.
    virtual int collectionViewNumberOfItemsInSection(CollectionView&, int section) = 0;
    // Asked for an item that comes on screen without a cell. Null leaves it blank until a later
    // pass asks again.
    virtual std::shared_ptr<CollectionViewCell> collectionViewCellForItemAtIndexPath(CollectionView&, const IndexPath&) = 0;
    virtual int numberOfSectionsInCollectionView(CollectionView&) { return 1; }
    // Null shows nothing, though the room reserved by the layout remains.
    virtual std::shared_ptr<CollectionReusableView> collectionViewViewForSupplementaryElementOfKindAtIndexPath(
        CollectionView&, const std::string& kind, const IndexPath&) {
        return nullptr;
    }
};

// Hears and steers highlighting, selection and display of items (and the scrolling).
class CollectionViewDelegate : public virtual ScrollViewDelegate {
public:
    virtual bool collectionViewShouldHighlightItemAtIndexPath(CollectionView&, const IndexPath&) { return true; }
    // Asked for taps only; selecting from code skips it, as it does the other selection callbacks.
    virtual bool collectionViewShouldSelectItemAtIndexPath(CollectionView&, const IndexPath&) { return true; }
    virtual void collectionViewDidSelectItemAtIndexPath(CollectionView&, const IndexPath&) {}
    // Asked only when a tap would toggle an item off under multiple selection, not when single
    // selection replaces one.
    virtual bool collectionViewShouldDeselectItemAtIndexPath(CollectionView&, const IndexPath&) { return true; }
    virtual void collectionViewDidDeselectItemAtIndexPath(CollectionView&, const IndexPath&) {}
    virtual void collectionViewWillDisplayCellForItemAtIndexPath(CollectionView&, CollectionViewCell&, const IndexPath&) {}
};

// Per-section and per-item answers that override the flow layout's own values.
class CollectionViewDelegateFlowLayout : public virtual CollectionViewDelegate {
public:
    // Asked for every item whenever the layout is computed, on screen or not, so a slow answer is
    // costly with many items. No value falls back to the layout's itemSize.
    virtual std::optional<Size> collectionViewLayoutSizeForItemAtIndexPath(CollectionView&, CollectionViewFlowLayout&,
                                                                           const IndexPath&) { return std::nullopt; }
    virtual std::optional<EdgeInsets> collectionViewLayoutInsetForSectionAtIndex(CollectionView&, CollectionViewFlowLayout&,
                                                                                 int section) { return std::nullopt; }
    virtual std::optional<double> collectionViewLayoutMinimumLineSpacingForSectionAtIndex(
        CollectionView&, CollectionViewFlowLayout&, int section) { return std::nullopt; }
    // A lower limit: lines other than the last may spread their items further apart.
    virtual std::optional<double> collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(
        CollectionView&, CollectionViewFlowLayout&, int section) { return std::nullopt; }
    // Only the extent along the scrolling axis is used, height when scrolling vertically; zero
    // means no header.
    virtual std::optional<Size> collectionViewLayoutReferenceSizeForHeaderInSection(
        CollectionView&, CollectionViewFlowLayout&, int section) { return std::nullopt; }
    virtual std::optional<Size> collectionViewLayoutReferenceSizeForFooterInSection(
        CollectionView&, CollectionViewFlowLayout&, int section) { return std::nullopt; }
};

// Items in sections laid out by a flow layout, scrolled. Only items on screen have cells
// (cellForItemAtIndexPath answers nullptr for the others); cells and supplementary views come
// from classes registered per reuse identifier (registering again replaces, harmlessly).
// Selection, single or multiple, keeps the order in which items were selected. In a line
// that holds several items and is not the section's last, the spare room is shared between
// them; the last line keeps the spacing; a section's single item is centred. Main thread.
class CollectionView : public ScrollView {
public:
    CollectionView(const Rect& frame, std::shared_ptr<CollectionViewFlowLayout> layout);

    const std::shared_ptr<CollectionViewFlowLayout>& collectionViewLayout() const { return layout_; }
    void setCollectionViewLayout(std::shared_ptr<CollectionViewFlowLayout> layout);
    void setDataSource(WeakRef<CollectionViewDataSource> ds);
    CollectionViewDataSource* dataSource() const { return dataSource_.get(); }
    void setDelegate(WeakRef<CollectionViewDelegate> d);
    CollectionViewDelegate* collectionDelegate() const { return delegate_.get(); }

    using CellFactory = std::function<std::shared_ptr<CollectionViewCell>()>;
    using ViewFactory = std::function<std::shared_ptr<CollectionReusableView>()>;
    void registerCell(const std::string& reuseIdentifier, CellFactory factory);
    template <class T>
    void registerClass(const std::string& reuseIdentifier) {
        // T must be constructible from a Rect and convertible to a CollectionViewCell pointer; the
        // real frame is set at tiling.
        registerCell(reuseIdentifier, [] { return std::make_shared<T>(Rect{}); });
    }
    void registerSupplementaryView(const std::string& kind, const std::string& reuseIdentifier, ViewFactory factory);
    template <class T>
    void registerSupplementaryClass(const std::string& kind, const std::string& reuseIdentifier) {
        registerSupplementaryView(kind, reuseIdentifier, [] { return std::make_shared<T>(Rect{}); });
    }
    // Meant for the data source's cell callback: gives a pooled cell after prepareForReuse(), or
    // else a new one, which is a plain cell if the identifier is unknown.
    std::shared_ptr<CollectionViewCell> dequeueReusableCellWithReuseIdentifierForIndexPath(const std::string& reuseIdentifier,
                                                                                           const IndexPath& indexPath);
    std::shared_ptr<CollectionReusableView> dequeueReusableSupplementaryViewOfKind(const std::string& kind,
                                                                                   const std::string& reuseIdentifier,
                                                                                   const IndexPath& indexPath);

    void reloadData();
    void reloadItemsAtIndexPaths(const std::vector<IndexPath>& paths);
    void insertItemsAtIndexPaths(const std::vector<IndexPath>& paths);
    void deleteItemsAtIndexPaths(const std::vector<IndexPath>& paths);
    // Not const: this and the other geometry queries compute a stale layout first, which calls the
    // data source.
    int numberOfSections();
    int numberOfItemsInSection(int section);

    // The pointer is borrowed and should not be kept: once the item leaves the screen, its cell
    // may serve another item.
    CollectionViewCell* cellForItemAtIndexPath(const IndexPath& ip) const;
    std::vector<CollectionViewCell*> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleItems() const;
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell* cell) const;
    std::optional<IndexPath> indexPathForItemAtPoint(Point point);
    // The item's frame in content coordinates.
    Rect frameForItemAtIndexPath(const IndexPath& ip);
    void scrollToItemAtIndexPath(const IndexPath& ip, unsigned position, bool animated);

    bool allowsSelection() const { return allowsSelection_; }
    // Governs taps only: present selections stay, and code can still select.
    void setAllowsSelection(bool a) { allowsSelection_ = a; }
    bool allowsMultipleSelection() const { return allowsMultiple_; }
    void setAllowsMultipleSelection(bool a);
    // In the order they were selected.
    const std::vector<IndexPath>& indexPathsForSelectedItems() const { return selected_; }
    // Passing no path clears the selection. None as the position leaves the offset alone.
    void selectItemAtIndexPath(const std::optional<IndexPath>& ip, bool animated, unsigned position);
    void deselectItemAtIndexPath(const IndexPath& ip, bool animated);
    // A tap on the item as a finger makes it.
    void tapItem(const IndexPath& ip);

    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    // Behind the items, covering the part of the content shown, whatever scrolls the view.
    void setBackgroundView(std::shared_ptr<View> v);

    void setBounds(const Rect& bounds) override;
    void layoutSubviews() override;
    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesMoved(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;
    void touchesCancelled(const Touches& touches, const Event& event) override;

protected:
    void contentOffsetDidChange() override;

private:
    // Where a header or footer belongs, recorded whether or not a view is shown for it.
    struct Supplementary {
        std::string kind;
        int section;
        Rect frame;
        bool operator<(const Supplementary& o) const { return std::tie(kind, section) < std::tie(o.kind, o.section); }
    };

    void invalidate();
    void ensureLayout();
    void computeLayout();
    void tile();
    void selectByUser(const IndexPath& ip);
    bool isSelected(const IndexPath& ip) const;

    // Never null: the constructor and the setter both see to it, so the layout code does not
    // check.
    std::shared_ptr<CollectionViewFlowLayout> layout_;
    WeakRef<CollectionViewDataSource> dataSource_;
    WeakRef<CollectionViewDelegate> delegate_;
    std::unordered_map<std::string, CellFactory> cellFactories_;
    std::map<std::pair<std::string, std::string>, ViewFactory> viewFactories_;
    // Cells taken off screen wait here, detached from the view, until dequeued; nothing trims the
    // pools.
    std::unordered_map<std::string, std::vector<std::shared_ptr<CollectionViewCell>>> cellPool_;
    std::map<std::pair<std::string, std::string>, std::vector<std::shared_ptr<CollectionReusableView>>> viewPool_;

    // False means frames_, supplementaries_ and the content size are out of date.
    bool layoutValid_ = false;
    bool reloadCells_ = false;
    // Indexed by section, then row, in content coordinates.
    std::vector<std::vector<Rect>> frames_;
    std::vector<Supplementary> supplementaries_;
    // Only items that have a cell get an entry; when the entry goes, the cell moves to cellPool_.
    std::map<IndexPath, std::shared_ptr<CollectionViewCell>> visible_;
    std::map<std::pair<std::string, int>, std::shared_ptr<CollectionReusableView>> visibleViews_;
    // Holds no path twice, as additions are checked with isSelected() first; the items may be off
    // screen.
    std::vector<IndexPath> selected_;
    bool allowsSelection_ = true;
    bool allowsMultiple_ = false;
    std::shared_ptr<View> backgroundView_;
    // The item under the finger while the touch may still become a tap; dragging or cancelling
    // empties it.
    std::optional<IndexPath> touchItem_;
    bool tiling_ = false;
};

}  // namespace platform::ui
