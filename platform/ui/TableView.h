#pragma once

#include "platform/foundation/WeakRef.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::ui {

class TableView;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewCellSeparatorStyle { None, SingleLine, SingleLineEtched };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic = 100 };
enum class TableViewCellEditingStyle { None, Delete, Insert };

// Supplies a table's sections, rows, cells, titles and index, and commits edits.
class TableViewDataSource {
public:
    // Where the table branches on whether a method is implemented.
    enum class Method { CommitEditingStyle };

    virtual ~TableViewDataSource() = default;
    virtual bool respondsTo(Method) const { return false; }

    virtual int tableViewNumberOfRowsInSection(TableView&, int section) = 0;
    virtual std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView&, const IndexPath&) = 0;
    virtual int numberOfSectionsInTableView(TableView&) { return 1; }
    virtual std::optional<std::string> tableViewTitleForHeaderInSection(TableView&, int section) { return std::nullopt; }
    virtual std::optional<std::string> tableViewTitleForFooterInSection(TableView&, int section) { return std::nullopt; }
    virtual std::vector<std::string> sectionIndexTitlesForTableView(TableView&) { return {}; }
    virtual int tableViewSectionForSectionIndexTitleAtIndex(TableView&, const std::string& title, int index) { return index; }
    virtual bool tableViewCanEditRowAtIndexPath(TableView&, const IndexPath&) { return true; }
    // Swipe-to-delete is offered only when this is implemented (respondsTo CommitEditingStyle).
    virtual void tableViewCommitEditingStyleForRowAtIndexPath(TableView&, TableViewCellEditingStyle, const IndexPath&) {}
};

// Supplies heights and header views, and hears and steers selection, display and editing.
class TableViewDelegate : public virtual ScrollViewDelegate {
public:
    // nullopt: the table's rowHeight / default header and footer heights.
    virtual std::optional<double> tableViewHeightForRowAtIndexPath(TableView&, const IndexPath&) { return std::nullopt; }
    // A cheap guess at a row's height, used in its place until the row comes on screen, in a
    // table that estimates (estimatedRowHeight() above 0); nullopt: estimatedRowHeight().
    virtual std::optional<double> tableViewEstimatedHeightForRowAtIndexPath(TableView&, const IndexPath&) {
        return std::nullopt;
    }
    virtual std::optional<double> tableViewHeightForHeaderInSection(TableView&, int section) { return std::nullopt; }
    virtual std::optional<double> tableViewHeightForFooterInSection(TableView&, int section) { return std::nullopt; }
    virtual std::shared_ptr<View> tableViewViewForHeaderInSection(TableView&, int section) { return nullptr; }
    virtual std::shared_ptr<View> tableViewViewForFooterInSection(TableView&, int section) { return nullptr; }
    virtual void tableViewWillDisplayCellForRowAtIndexPath(TableView&, TableViewCell&, const IndexPath&) {}
    virtual void tableViewDidEndDisplayingCellForRowAtIndexPath(TableView&, TableViewCell&, const IndexPath&) {}
    virtual bool tableViewShouldHighlightRowAtIndexPath(TableView&, const IndexPath&) { return true; }
    // nullopt refuses the selection; another index path selects that row instead.
    virtual std::optional<IndexPath> tableViewWillSelectRowAtIndexPath(TableView&, const IndexPath& ip) { return ip; }
    virtual void tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath&) {}
    virtual std::optional<IndexPath> tableViewWillDeselectRowAtIndexPath(TableView&, const IndexPath& ip) { return ip; }
    virtual void tableViewDidDeselectRowAtIndexPath(TableView&, const IndexPath&) {}
    virtual TableViewCellEditingStyle tableViewEditingStyleForRowAtIndexPath(TableView&, const IndexPath&) {
        return TableViewCellEditingStyle::Delete;
    }
    virtual std::optional<std::string> tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(TableView&, const IndexPath&) {
        return std::nullopt;
    }
    virtual void tableViewAccessoryButtonTappedForRowWithIndexPath(TableView&, const IndexPath&) {}
    virtual void tableViewWillBeginEditingRowAtIndexPath(TableView&, const IndexPath&) {}
    virtual void tableViewDidEndEditingRowAtIndexPath(TableView&, const IndexPath&) {}
};

// A header or footer with a title (what a section title becomes when the delegate gives no
// view of its own).
class TableViewHeaderFooterView : public View {
public:
    explicit TableViewHeaderFooterView(std::string reuseIdentifier = {});
    Label* textLabel() const { return textLabel_.get(); }
    View* contentView() const { return contentView_.get(); }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    void layoutSubviews() override;

private:
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
};

// Rows in sections, scrolled. The data source is asked for counts and heights when data is
// (re)loaded and for a cell each time a row comes on screen; a table that estimates asks for a
// row's height only as the row comes on screen (see setEstimatedRowHeight). Only the rows on
// screen have cells (those that fit plus the partly visible ones), and cells leaving the screen go to a
// reuse pool by identifier. Taps select rows (willSelect, didSelect), programmatic selection
// and deselection call nothing; a left swipe on a row offers a delete button when the data
// source commits edits. Inserting, deleting and reloading rows or sections moves the visible
// cells with their rows. Main thread.
class TableView : public ScrollView {
public:
    static constexpr double kDefaultRowHeight = 44;

    explicit TableView(const Rect& frame = {}, TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;

    TableViewStyle style() const { return style_; }
    void setDataSource(WeakRef<TableViewDataSource> ds);
    TableViewDataSource* dataSource() const { return dataSource_.get(); }
    void setDelegate(WeakRef<TableViewDelegate> d);
    TableViewDelegate* tableDelegate() const { return tableDelegate_.get(); }

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double h) { rowHeight_ = h; invalidate(); }
    // 0 (the default): every row's height is asked whenever the data is (re)loaded. Above 0: a
    // row stands at an estimate (the delegate's, else this height; after a reload of a section
    // with as many rows as before, or a row update, the height it had) until it comes on screen
    // or is scrolled to, when its height is asked. Real
    // heights replacing estimates move nothing on screen: the rows that were shown stay where
    // they were (a list resting at its end stays at its end). Offsets and rectangles of rows
    // never shown are estimates.
    double estimatedRowHeight() const { return estimatedRowHeight_; }
    void setEstimatedRowHeight(double h) { estimatedRowHeight_ = std::max(0.0, h); invalidate(); }
    double sectionHeaderHeight() const { return headerHeight_; }
    void setSectionHeaderHeight(double h) { headerHeight_ = h; invalidate(); }
    double sectionFooterHeight() const { return footerHeight_; }
    void setSectionFooterHeight(double h) { footerHeight_ = h; invalidate(); }
    const std::shared_ptr<View>& tableHeaderView() const { return tableHeaderView_; }
    // Setting it again picks up a new height.
    void setTableHeaderView(std::shared_ptr<View> v);
    const std::shared_ptr<View>& tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(std::shared_ptr<View> v);
    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    // Behind the rows, covering the part of the content shown: it stays there whatever scrolls
    // the table (a finger, the wheel, an offset set from code, rows measured above it).
    void setBackgroundView(std::shared_ptr<View> v);
    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle s) { separatorStyle_ = s; refreshCellLooks(); }
    const Color& separatorColor() const { return separatorColor_; }
    void setSeparatorColor(const Color& c) { separatorColor_ = c; refreshCellLooks(); }
    EdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(const EdgeInsets& i) { separatorInset_ = i; refreshCellLooks(); }
    std::optional<Color> sectionIndexColor() const { return indexColor_; }
    void setSectionIndexColor(std::optional<Color> c) { indexColor_ = std::move(c); setNeedsDisplay(); }
    std::optional<Color> sectionIndexTrackingBackgroundColor() const { return indexTrackingColor_; }
    void setSectionIndexTrackingBackgroundColor(std::optional<Color> c) { indexTrackingColor_ = std::move(c); }
    int sectionIndexMinimumDisplayRowCount() const { return indexMinRows_; }
    void setSectionIndexMinimumDisplayRowCount(int n) { indexMinRows_ = n; setNeedsLayout(); }
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool a) { allowsSelection_ = a; }
    bool allowsMultipleSelection() const { return allowsMultiple_; }
    void setAllowsMultipleSelection(bool a) { allowsMultiple_ = a; }
    bool allowsSelectionDuringEditing() const { return allowsSelectionEditing_; }
    void setAllowsSelectionDuringEditing(bool a) { allowsSelectionEditing_ = a; }
    bool isEditing() const { return editing_; }
    void setEditing(bool editing, bool animated = false);

    // Data.
    void reloadData();
    int numberOfSections();
    int numberOfRowsInSection(int section);
    void beginUpdates();
    void endUpdates();
    void insertRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    void deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    void reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    void insertSections(const std::vector<int>& sections, TableViewRowAnimation animation);
    void deleteSections(const std::vector<int>& sections, TableViewRowAnimation animation);
    void reloadSections(const std::vector<int>& sections, TableViewRowAnimation animation);
    // The animation of the last row or section change (for tests).
    std::optional<TableViewRowAnimation> lastRowAnimation() const { return lastAnimation_; }

    // Cells.
    using CellFactory = std::function<std::shared_ptr<TableViewCell>(const std::string& reuseIdentifier)>;
    void registerCell(const std::string& reuseIdentifier, CellFactory factory);
    template <class T>
    void registerClass(const std::string& reuseIdentifier) {
        registerCell(reuseIdentifier, [](const std::string& id) {
            return std::make_shared<T>(TableViewCellStyle::Default, id);
        });
    }
    // A cell from the reuse pool (prepareForReuse() run), a new registered one, or nullptr.
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& reuseIdentifier);
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifierForIndexPath(const std::string& reuseIdentifier,
                                                                                 const IndexPath& indexPath);
    // The cell on screen for the row, else nullptr.
    TableViewCell* cellForRowAtIndexPath(const IndexPath& indexPath) const;
    std::vector<TableViewCell*> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleRows();
    std::optional<IndexPath> indexPathForCell(const TableViewCell* cell) const;
    std::optional<IndexPath> indexPathForRowAtPoint(Point point);
    View* headerViewForSection(int section) const;
    View* footerViewForSection(int section) const;
    std::size_t reusePoolSize() const;

    // Geometry (content coordinates).
    // Whether the row's height was asked since the data was last (re)loaded (always, in a
    // table that does not estimate).
    bool isRowMeasured(const IndexPath& indexPath);
    Rect rectForSection(int section);
    Rect rectForHeaderInSection(int section);
    Rect rectForFooterInSection(int section);
    Rect rectForRowAtIndexPath(const IndexPath& indexPath);
    void scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);

    // Selection.
    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const;
    void selectRowAtIndexPath(const std::optional<IndexPath>& indexPath, bool animated, TableViewScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);
    // A tap on the row as a finger makes it (willSelect, select, didSelect).
    void selectRowAsUser(const IndexPath& indexPath);
    // The swipe that offers deletion; false when the row cannot be deleted.
    bool beginSwipeToDelete(const IndexPath& indexPath);
    void endSwipeToDelete();

    void setBounds(const Rect& bounds) override;
    void layoutSubviews() override;
    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesMoved(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;
    void touchesCancelled(const Touches& touches, const Event& event) override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;

protected:
    void contentOffsetDidChange() override;

private:
    struct Section {
        int rows = 0;
        double headerHeight = 0;
        double footerHeight = 0;
        double top = 0;                  // y of the header
        std::vector<double> rowTops;     // rows + 1 prefix sums, relative to the first row
        // Rows whose height is an estimate not yet replaced by the delegate's (estimating
        // tables only), and how many there are.
        std::vector<bool> estimated;
        int estimatedCount = 0;
        std::optional<std::string> headerTitle;
        std::optional<std::string> footerTitle;
        double rowsTop() const { return top + headerHeight; }
        double bottom() const { return rowsTop() + rowTops.back() + footerHeight; }
    };
    struct Update {
        std::vector<IndexPath> insertRows, deleteRows, reloadRows;
        std::vector<int> insertSections, deleteSections, reloadSections;
    };

    // Row heights kept over a rebuild by index path (NaN: none), for a table that estimates.
    using KeptHeights = std::vector<std::vector<double>>;

    void invalidate();
    void ensureGeometry();
    void buildGeometry();
    void buildGeometry(const KeptHeights& kept);
    KeptHeights heightsByRow() const;
    // Sets the sections' tops, the content size and the footer view's place from the sections'
    // heights, from `section` on.
    void restack(std::size_t section);
    // Asks the delegate for the heights of the estimated rows among `rows` (sorted); whether
    // any was asked.
    bool measureRows(const std::vector<IndexPath>& rows);
    // Measures the rows coming on screen until every row on screen is measured, keeping what
    // was shown in place (moving the offset by what changed above it); whether it moved.
    bool measureVisibleRows();
    // The rows that reach into [minY, maxY) (content coordinates), in order.
    std::vector<IndexPath> rowsBetween(double minY, double maxY);
    // Measures the rows on screen at the offset scrolling to `indexPath` reaches; that offset.
    double measureRowsAtScrollTarget(const IndexPath& indexPath, TableViewScrollPosition position);
    double scrollTargetOffset(const IndexPath& indexPath, TableViewScrollPosition position);
    void tile();
    void layoutHeadersAndFooters(const Rect& visible);
    void removeCell(const IndexPath& ip, bool reuse);
    void enqueue(std::shared_ptr<TableViewCell> cell);
    std::shared_ptr<View> makeHeaderFooter(int section, bool header);
    void configureCell(TableViewCell& cell, const IndexPath& ip);
    void refreshCellLooks();
    void applyUpdate(const Update& u);
    // One part of an update: kept for the end of the open updates block, or applied now.
    template <class T>
    void queueOrApplyUpdate(std::vector<T> Update::*part, const std::vector<T>& items, TableViewRowAnimation a);
    std::optional<IndexPath> cellIndexAt(Point windowPoint) const;
    void layoutIndex();
    void indexTapped(std::size_t index);
    bool isSelected(const IndexPath& ip) const;
    void commit(const IndexPath& ip);

    TableViewStyle style_;
    WeakRef<TableViewDataSource> dataSource_;
    WeakRef<TableViewDelegate> tableDelegate_;
    double rowHeight_ = kDefaultRowHeight;
    double estimatedRowHeight_ = 0;
    double headerHeight_;
    double footerHeight_;
    std::shared_ptr<View> tableHeaderView_;
    std::shared_ptr<View> tableFooterView_;
    std::shared_ptr<View> backgroundView_;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
    Color separatorColor_ = Color::grey(0.78);
    EdgeInsets separatorInset_{0, 15, 0, 0};
    std::optional<Color> indexColor_;
    std::optional<Color> indexTrackingColor_;
    int indexMinRows_ = 0;
    bool allowsSelection_ = true;
    bool allowsMultiple_ = false;
    bool allowsSelectionEditing_ = false;
    bool editing_ = false;

    bool geometryValid_ = false;
    bool reloadCells_ = false;
    std::vector<Section> sections_;
    double contentTop_ = 0;

    std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
    std::unordered_map<std::string, std::vector<std::shared_ptr<TableViewCell>>> pool_;
    std::unordered_map<std::string, CellFactory> factories_;
    std::map<int, std::shared_ptr<View>> headers_;
    std::map<int, std::shared_ptr<View>> footers_;
    std::set<IndexPath> selected_;
    int updateDepth_ = 0;
    Update pending_;
    std::optional<TableViewRowAnimation> lastAnimation_;

    std::vector<std::string> indexTitles_;
    std::shared_ptr<View> indexView_;

    // Touch handling.
    std::optional<IndexPath> touchRow_;
    Point touchStartWindow_;
    bool swipeHandled_ = false;
    bool touchMoved_ = false;
    std::optional<IndexPath> swipeRow_;
    bool tiling_ = false;
};

}  // namespace platform::ui
