/*
 * Shows a scrolling list of sections and rows, with cells held only for the rows on screen.
 * Counts, titles and heights are read from the data source and the delegate into sections_, and
 * geometryValid_ says whether that copy may still be used; a query or layout that finds it stale
 * rebuilds it. Layout and scrolling both end in tile(), which measures estimated rows, puts cells
 * that left into a pool by reuse identifier and asks for those now needed. Row and section updates
 * are collected, checked against the data source and applied by moving cells to new index paths.
 * Touches become highlighting, selection or a delete button.
 */
#include "platform/ui/TableView.h"

#include "platform/foundation/Log.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

// Header and footer views ---------------------------------------------------------------------

TableViewHeaderFooterView::TableViewHeaderFooterView(std::string reuseIdentifier)
    : reuseIdentifier_(std::move(reuseIdentifier)) {
    setBackgroundColor(Color::grey(0.97));
    contentView_ = std::make_shared<View>();
    addSubview(contentView_);
    textLabel_ = std::make_shared<Label>();
    textLabel_->setFont(Font::boldSystemFont(14));
    textLabel_->setTextColor(Color::grey(0.2));
    contentView_->addSubview(textLabel_);
}

void TableViewHeaderFooterView::layoutSubviews() {
    Rect b = bounds();
    contentView_->setFrame(b);
    // Leaves 15 free on each side of the text; in a view narrower than 30 the width is 0 instead
    // of negative.
    textLabel_->setFrame({15, 0, std::max(0.0, b.width() - 30), b.height()});
}

// Table ----------------------------------------------------------------------------------------

TableView::TableView(const Rect& frame, TableViewStyle style)
    : ScrollView(frame), style_(style),
      headerHeight_(style == TableViewStyle::Plain ? 22 : 28),
      footerHeight_(style == TableViewStyle::Plain ? 22 : 28) {
    setBackgroundColor(style == TableViewStyle::Plain ? Color::white() : Color::groupTableViewBackground());
    setAlwaysBounceVertical(true);
}

TableView::~TableView() = default;

void TableView::setDataSource(WeakRef<TableViewDataSource> ds) {
    dataSource_ = std::move(ds);
    invalidate();
}

void TableView::setDelegate(WeakRef<TableViewDelegate> d) {
    tableDelegate_ = std::move(d);
    // The scroll view gets the same object, so one delegate hears of scrolling as well as of rows.
    // Both must be set together, or scrolling would still report to the old one.
    ScrollView::setDelegate(WeakRef<ScrollViewDelegate>(tableDelegate_));
    invalidate();
}

// Marks the geometry as stale and leaves the rebuild to the next layout or query. Unlike
// reloadData() it does not replace cells: a row that is still on screen afterwards keeps the cell
// it has.
void TableView::invalidate() {
    geometryValid_ = false;
    setNeedsLayout();
}

void TableView::setTableHeaderView(std::shared_ptr<View> v) {
    // The old view is taken out only if it still sits in this table; it may have been moved to
    // another parent since.
    if (tableHeaderView_ && tableHeaderView_->superview() == this) tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = std::move(v);
    if (tableHeaderView_) addSubview(tableHeaderView_);
    // The sections start below the header view, so all of them move. Its height is read from its
    // frame when restack() starts from the first section, not when the view is set.
    invalidate();
}

void TableView::setTableFooterView(std::shared_ptr<View> v) {
    if (tableFooterView_ && tableFooterView_->superview() == this) tableFooterView_->removeFromSuperview();
    tableFooterView_ = std::move(v);
    if (tableFooterView_) addSubview(tableFooterView_);
    invalidate();
}

void TableView::setBackgroundView(std::shared_ptr<View> v) {
    if (backgroundView_ && backgroundView_->superview() == this) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(v);
    // Lowest of all subviews. tile() counts on this place and inserts cells at index 1 when there
    // is a background.
    if (backgroundView_) insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

void TableView::setEditing(bool editing, bool animated) {
    editing_ = editing;
    if (!editing) endSwipeToDelete();
    // Cells off screen need nothing here, because configureCell() brings each cell to the table's
    // editing state when it comes in.
    for (auto& [ip, cell] : visible_) cell->setEditing(editing, animated);
}

// Geometry --------------------------------------------------------------------------------------

void TableView::ensureGeometry() {
    // A rebuild calls the data source and the delegate, so even a plain query such as
    // rectForSection() can run their code.
    if (!geometryValid_) buildGeometry();
}

// With no update to map rows through, old heights are kept by position: a section with the same
// number of rows starts from the heights it had.
void TableView::buildGeometry() { buildGeometry(heightsByRow()); }

// Reads counts, titles, header views and heights afresh into a new vector and swaps it in at the
// end. The heights in kept, by section and row, serve as better estimates; NaN there stands for a
// row with no known height.
void TableView::buildGeometry(const KeptHeights& kept) {
    // Set before the calls out: a data source that asks the table for its row count would
    // otherwise start a second build inside this one. Until the swap it gets answers from the old
    // sections. If a call marks the geometry stale again, the flag stays false and a later query
    // rebuilds.
    geometryValid_ = true;
    auto ds = dataSource_.lock();
    auto dl = tableDelegate_.lock();
    const bool estimating = estimatedRowHeight_ > 0;
    // No data source means no sections, so the loop below can use ds without a check. A negative
    // count is taken as 0.
    int n = ds ? std::max(0, ds->numberOfSectionsInTableView(*this)) : 0;
    std::vector<Section> sections(static_cast<std::size_t>(n));
    // The maps hold the delegate's views as well as those made from titles. All go, since section
    // numbers and titles may have changed; title views are made again when their section is on
    // screen.
    for (auto& [s, v] : headers_) if (v->superview() == this) v->removeFromSuperview();
    for (auto& [s, v] : footers_) if (v->superview() == this) v->removeFromSuperview();
    headers_.clear();
    footers_.clear();
    for (int s = 0; s < n; ++s) {
        Section& sec = sections[static_cast<std::size_t>(s)];
        sec.rows = std::max(0, ds->tableViewNumberOfRowsInSection(*this, s));
        sec.headerTitle = ds->tableViewTitleForHeaderInSection(*this, s);
        sec.footerTitle = ds->tableViewTitleForFooterInSection(*this, s);
        std::shared_ptr<View> headerView = dl ? dl->tableViewViewForHeaderInSection(*this, s) : nullptr;
        std::shared_ptr<View> footerView = dl ? dl->tableViewViewForFooterInSection(*this, s) : nullptr;
        auto defaultHeight = [&](bool header, bool hasContent) {
            double standard = header ? headerHeight_ : footerHeight_;
            if (hasContent) return standard;
            // In a grouped table an empty header or footer still takes 10, which keeps the
            // sections apart; in a plain table it takes nothing.
            return style_ == TableViewStyle::Grouped ? 10.0 : 0.0;
        };
        // A height from the delegate is used even where there is neither view nor title; nullopt
        // falls back to the default height.
        std::optional<double> hh = dl ? dl->tableViewHeightForHeaderInSection(*this, s) : std::nullopt;
        std::optional<double> fh = dl ? dl->tableViewHeightForFooterInSection(*this, s) : std::nullopt;
        sec.headerHeight = hh ? std::max(0.0, *hh) : defaultHeight(true, headerView || sec.headerTitle);
        sec.footerHeight = fh ? std::max(0.0, *fh) : defaultHeight(false, footerView || sec.footerTitle);
        if (headerView) headers_[s] = headerView;
        if (footerView) footers_[s] = footerView;
        const auto rows = static_cast<std::size_t>(sec.rows);
        // One entry more than there are rows, counted from the top of the section's first row:
        // heights 44 and 60 give 0, 44, 104. The last entry is the height of all rows together,
        // and it exists even in an empty section.
        sec.rowTops.resize(rows + 1);
        sec.rowTops[0] = 0;
        if (estimating) {
            // Every row starts as estimated, also one with a kept height, so it is measured again
            // when it comes on screen. A kept height only makes the jump smaller.
            sec.estimated.assign(rows, true);
            sec.estimatedCount = sec.rows;
        }
        // Heights kept for a section that has as many rows as before (the same rows, most likely:
        // a reload of rows that changed in place); a section that grew or shrank is estimated.
        const std::vector<double>* keptRows = nullptr;
        if (static_cast<std::size_t>(s) < kept.size() && kept[static_cast<std::size_t>(s)].size() == rows)
            keptRows = &kept[static_cast<std::size_t>(s)];
        for (std::size_t r = 0; r < rows; ++r) {
            const IndexPath ip{s, static_cast<int>(r)};
            double h = 0;
            if (!estimating) {
                // Without estimates each row's real height is asked for here, including rows far
                // off screen.
                h = dl ? dl->tableViewHeightForRowAtIndexPath(*this, ip).value_or(rowHeight_) : rowHeight_;
            } else if (keptRows && !std::isnan((*keptRows)[r])) {
                h = (*keptRows)[r];
            } else {
                h = dl ? dl->tableViewEstimatedHeightForRowAtIndexPath(*this, ip).value_or(estimatedRowHeight_)
                       : estimatedRowHeight_;
            }
            sec.rowTops[r + 1] = sec.rowTops[r] + std::max(0.0, h);
        }
    }
    sections_ = std::move(sections);
    restack(0);
    indexTitles_ = ds ? ds->sectionIndexTitlesForTableView(*this) : std::vector<std::string>{};
    // Selections of rows that no longer exist go.
    for (auto it = selected_.begin(); it != selected_.end();) {
        if (it->section >= n || it->row >= sections_[static_cast<std::size_t>(it->section)].rows) it = selected_.erase(it);
        else ++it;
    }
}

// Returns nothing for a table without estimates, as buildGeometry() then asks for real heights
// anyway. A height is the distance between neighbouring tops: 0, 44, 104 gives 44 and 60.
TableView::KeptHeights TableView::heightsByRow() const {
    KeptHeights kept;
    if (estimatedRowHeight_ <= 0) return kept;
    kept.reserve(sections_.size());
    for (const Section& s : sections_) {
        std::vector<double> heights(static_cast<std::size_t>(s.rows));
        for (std::size_t r = 0; r < heights.size(); ++r) heights[r] = s.rowTops[r + 1] - s.rowTops[r];
        kept.push_back(std::move(heights));
    }
    return kept;
}

// Stacks the sections from the given one on, then places the footer view and sets the content
// height. Sections before it must already be in place, since the first one starts at the bottom of
// its predecessor.
void TableView::restack(std::size_t from) {
    double y = from == 0 ? (tableHeaderView_ ? tableHeaderView_->frame().height() : 0) : sections_[from - 1].bottom();
    for (std::size_t s = from; s < sections_.size(); ++s) {
        sections_[s].top = y;
        y = sections_[s].bottom();
    }
    // Despite its name this is where the last section ends. The footer view starts here, and
    // drawRect() continues its separators from here.
    contentTop_ = y;
    if (tableFooterView_) {
        Rect f = tableFooterView_->frame();
        tableFooterView_->setFrame({f.x(), contentTop_, f.width(), f.height()});
        y += f.height();
    }
    setContentSize({bounds().width(), y});
}

// A path that does not exist counts as not measured. In a table without estimates the estimated
// list stays empty, and every existing row counts as measured.
bool TableView::isRowMeasured(const IndexPath& ip) {
    ensureGeometry();
    if (ip.section < 0 || ip.section >= static_cast<int>(sections_.size())) return false;
    const Section& s = sections_[static_cast<std::size_t>(ip.section)];
    if (ip.row < 0 || ip.row >= s.rows) return false;
    return s.estimated.empty() || !s.estimated[static_cast<std::size_t>(ip.row)];
}

// Replaces the estimates of the given rows with the delegate's heights. True means at least one
// row was newly measured, even if its height came out the same. Rows of one section must come in
// rising order, because the pass that moves the tops walks the measured ones in step. The geometry
// must be built already.
bool TableView::measureRows(const std::vector<IndexPath>& rows) {
    auto dl = tableDelegate_.lock();
    // The number of sections stands for "nothing measured"; a real index replaces it below.
    std::size_t firstSection = sections_.size();
    std::vector<std::pair<std::size_t, double>> measured;
    for (std::size_t i = 0; i < rows.size();) {
        const int si = rows[i].section;
        std::size_t j = i;
        while (j < rows.size() && rows[j].section == si) ++j;
        // A section that does not exist or has no estimates left is skipped as a whole.
        if (si < 0 || si >= static_cast<int>(sections_.size()) || sections_[static_cast<std::size_t>(si)].estimatedCount == 0) {
            i = j;
            continue;
        }
        Section& s = sections_[static_cast<std::size_t>(si)];
        measured.clear();
        for (; i < j; ++i) {
            const int r = rows[i].row;
            if (r < 0 || r >= s.rows || !s.estimated[static_cast<std::size_t>(r)]) continue;
            const double h = dl ? dl->tableViewHeightForRowAtIndexPath(*this, rows[i]).value_or(rowHeight_) : rowHeight_;
            s.estimated[static_cast<std::size_t>(r)] = false;
            --s.estimatedCount;
            measured.emplace_back(static_cast<std::size_t>(r), std::max(0.0, h));
        }
        if (measured.empty()) continue;
        // The rows from the first one measured on move by what changed above them.
        std::size_t next = 0;
        // Carries the old top of the row in hand, because its entry in rowTops is overwritten as
        // the pass goes on. With tops 0, 44, 88, 132 and row 1 measured at 60, row 1 now ends at
        // 104; row 2 keeps its height 132 - 88 = 44 and ends at 148.
        double oldTop = s.rowTops[measured.front().first];
        for (std::size_t r = measured.front().first; r < static_cast<std::size_t>(s.rows); ++r) {
            const double oldBottom = s.rowTops[r + 1];
            double h = oldBottom - oldTop;
            if (next < measured.size() && measured[next].first == r) h = measured[next++].second;
            oldTop = oldBottom;
            s.rowTops[r + 1] = s.rowTops[r] + h;
        }
        firstSection = std::min(firstSection, static_cast<std::size_t>(si));
    }
    if (firstSection == sections_.size()) return false;
    // Sections above the first changed one have not moved.
    restack(firstSection);
    return true;
}

// Gives the rows on screen their real heights and moves the offset so that the content in view
// seems to stand still. Returns whether the offset moved. Rows that turn out shorter than
// estimated let others come into view, so it repeats until each row shown is measured.
bool TableView::measureVisibleRows() {
    if (estimatedRowHeight_ <= 0) return false;
    bool shifted = false;
    for (;;) {
        const auto shown = indexPathsForVisibleRows();
        std::vector<IndexPath> fresh;
        for (const auto& ip : shown)
            if (!isRowMeasured(ip)) fresh.push_back(ip);
        if (fresh.empty()) break;
        // What stays in place: a list resting at its end stays there; otherwise the first row
        // already shown (a cell on screen), else the first row coming on screen.
        const Rect b = bounds();
        const double minY = minimumContentOffset().y;
        const double maxBefore = maximumContentOffset().y;
        // An offset already beyond its limits, as in a bounce, is not clamped below, and neither
        // is one that a finger or a running scroll is moving; clamping would cut that movement
        // short.
        const bool inRange = b.y() >= minY && b.y() <= maxBefore;
        // Content that fits on the screen has no end to rest at. The half point absorbs rounding.
        const bool atEnd = maxBefore > minY && b.y() >= maxBefore - 0.5;
        // There is at least one row shown here, since fresh is not empty.
        IndexPath anchor = shown.front();
        for (const auto& ip : shown) {
            if (visible_.count(ip)) {
                anchor = ip;
                break;
            }
        }
        const double anchorTop = rectForRowAtIndexPath(anchor).y();
        measureRows(fresh);
        // If the row above the anchor grows by 30, the anchor moves from 500 to 530 and an offset
        // of 480 becomes 510. At the end of the list the offset follows the largest possible
        // offset instead.
        double y = b.y() + (atEnd ? maximumContentOffset().y - maxBefore : rectForRowAtIndexPath(anchor).y() - anchorTop);
        if (inRange && !isTracking() && !isDragging() && !isDecelerating())
            y = std::clamp(y, minY, std::max(minY, maximumContentOffset().y));
        if (y != b.y()) {
            shiftContentOffset({0, y - b.y()});
            shifted = true;
        }
    }
    return shifted;
}

int TableView::numberOfSections() {
    ensureGeometry();
    return static_cast<int>(sections_.size());
}

int TableView::numberOfRowsInSection(int section) {
    ensureGeometry();
    if (section < 0 || section >= static_cast<int>(sections_.size())) return 0;
    return sections_[static_cast<std::size_t>(section)].rows;
}

// Like the other rect queries here, it answers in content coordinates, across the table's width,
// and gives a default Rect for a section or row that does not exist.
Rect TableView::rectForSection(int section) {
    ensureGeometry();
    if (section < 0 || section >= static_cast<int>(sections_.size())) return {};
    const Section& s = sections_[static_cast<std::size_t>(section)];
    return {0, s.top, bounds().width(), s.bottom() - s.top};
}

// The header's place within its section. A plain table may show the view elsewhere, as
// layoutHeadersAndFooters() holds it at the top edge.
Rect TableView::rectForHeaderInSection(int section) {
    ensureGeometry();
    if (section < 0 || section >= static_cast<int>(sections_.size())) return {};
    const Section& s = sections_[static_cast<std::size_t>(section)];
    return {0, s.top, bounds().width(), s.headerHeight};
}

Rect TableView::rectForFooterInSection(int section) {
    ensureGeometry();
    if (section < 0 || section >= static_cast<int>(sections_.size())) return {};
    const Section& s = sections_[static_cast<std::size_t>(section)];
    return {0, s.bottom() - s.footerHeight, bounds().width(), s.footerHeight};
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& ip) {
    ensureGeometry();
    if (ip.section < 0 || ip.section >= static_cast<int>(sections_.size())) return {};
    const Section& s = sections_[static_cast<std::size_t>(ip.section)];
    if (ip.row < 0 || ip.row >= s.rows) return {};
    double top = s.rowsTop() + s.rowTops[static_cast<std::size_t>(ip.row)];
    return {0, top, bounds().width(), s.rowTops[static_cast<std::size_t>(ip.row) + 1] - s.rowTops[static_cast<std::size_t>(ip.row)]};
}

// Looks at y alone. A point on a header, on a footer or outside all sections gives nullopt.
std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p) {
    ensureGeometry();
    for (std::size_t si = 0; si < sections_.size(); ++si) {
        const Section& s = sections_[si];
        double y0 = s.rowsTop(), y1 = y0 + s.rowTops.back();
        if (p.y < y0 || p.y >= y1) continue;
        double rel = p.y - y0;
        // Finds the first top beyond the point; the row before it is the answer. With tops 0, 44,
        // 104 a distance of 44 finds index 2, so row 1: a point on a border belongs to the lower
        // row.
        auto it = std::upper_bound(s.rowTops.begin(), s.rowTops.end(), rel);
        int row = static_cast<int>(it - s.rowTops.begin()) - 1;
        if (row >= 0 && row < s.rows) return IndexPath{static_cast<int>(si), row};
    }
    return std::nullopt;
}

// The whole bounds count, so rows beneath the content insets also get cells.
std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
    const Rect v = bounds();
    return rowsBetween(v.minY(), v.maxY());
}

// Paths come out in rising order, which the binary search in tile() and the pass in measureRows()
// rely on.
std::vector<IndexPath> TableView::rowsBetween(double minY, double maxY) {
    ensureGeometry();
    std::vector<IndexPath> out;
    for (std::size_t si = 0; si < sections_.size(); ++si) {
        const Section& s = sections_[si];
        double y0 = s.rowsTop();
        if (y0 + s.rowTops.back() <= minY || y0 >= maxY) continue;
        auto first = std::upper_bound(s.rowTops.begin(), s.rowTops.end(), minY - y0);
        // For a section that starts below minY the distance is negative and no top lies before it;
        // the -1 that follows is raised to row 0.
        int r = std::max(0, static_cast<int>(first - s.rowTops.begin()) - 1);
        for (; r < s.rows; ++r) {
            double top = y0 + s.rowTops[static_cast<std::size_t>(r)];
            double bottom = y0 + s.rowTops[static_cast<std::size_t>(r) + 1];
            if (top >= maxY) break;
            if (bottom > minY || (bottom == top && top >= minY)) out.push_back({static_cast<int>(si), r});
        }
    }
    return out;
}

// Cells ------------------------------------------------------------------------------------------

void TableView::registerCell(const std::string& id, CellFactory factory) { factories_[id] = std::move(factory); }

// Takes the cell that was pooled last, else makes one with the registered factory, else returns
// null. Pooled cells are reset with prepareForReuse() first; new ones are not.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& id) {
    auto it = pool_.find(id);
    if (it != pool_.end() && !it->second.empty()) {
        auto cell = it->second.back();
        it->second.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    if (auto f = factories_.find(id); f != factories_.end()) return f->second(id);
    return nullptr;
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifierForIndexPath(const std::string& id,
                                                                                        const IndexPath&) {
    auto cell = dequeueReusableCellWithIdentifier(id);
    // This form never returns null: without a registered factory, or if the factory gives nothing,
    // the caller gets a default cell and the log a line. The index path has no influence on the
    // choice.
    if (!cell) {
        logLine("ui", "no cell registered for reuse identifier \"" + id + "\"");
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, id);
    }
    return cell;
}

std::size_t TableView::reusePoolSize() const {
    std::size_t n = 0;
    for (auto& [id, list] : pool_) n += list.size();
    return n;
}

// Null also for a row that exists but is off screen, so callers have to check.
TableViewCell* TableView::cellForRowAtIndexPath(const IndexPath& ip) const {
    auto it = visible_.find(ip);
    return it == visible_.end() ? nullptr : it->second.get();
}

// In order of index path. The pointers do not own the cells, which may go at the next layout or
// scroll.
std::vector<TableViewCell*> TableView::visibleCells() const {
    std::vector<TableViewCell*> out;
    for (auto& [ip, c] : visible_) out.push_back(c.get());
    return out;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const {
    for (auto& [ip, c] : visible_)
        if (c.get() == cell) return ip;
    return std::nullopt;
}

// For a header made from a title this is null until its section has been on screen, since the view
// is made only then.
View* TableView::headerViewForSection(int section) const {
    auto it = headers_.find(section);
    return it == headers_.end() ? nullptr : it->second.get();
}

View* TableView::footerViewForSection(int section) const {
    auto it = footers_.find(section);
    return it == footers_.end() ? nullptr : it->second.get();
}

void TableView::enqueue(std::shared_ptr<TableViewCell> cell) {
    // Otherwise an open delete button could turn up again on another row.
    cell->hideDeleteConfirmation();
    // A cell without a reuse identifier is not pooled, as no later request could name it.
    if (!cell->reuseIdentifier().empty()) pool_[cell->reuseIdentifier()].push_back(std::move(cell));
}

// The path must not refer to the key inside visible_: erase() destroys that key, and the path is
// used again afterwards. The callers here pass keys from copies.
void TableView::removeCell(const IndexPath& ip, bool reuse) {
    auto it = visible_.find(ip);
    if (it == visible_.end()) return;
    auto cell = it->second;
    visible_.erase(it);
    cell->removeFromSuperview();
    // The cell has left visible_ but is not yet in the pool, so the delegate cannot be handed the
    // same cell again while it clears up.
    if (auto d = tableDelegate_.lock()) d->tableViewDidEndDisplayingCellForRowAtIndexPath(*this, *cell, ip);
    if (reuse) enqueue(cell);
}

void TableView::configureCell(TableViewCell& cell, const IndexPath& ip) {
    bool separator = separatorStyle_ != TableViewCellSeparatorStyle::None;
    // An inset still at 0, 15, 0, 0 gives way to the table's own; a different one set by the data
    // source stays.
    if (cell.separatorInset() == EdgeInsets{0, 15, 0, 0}) cell.setSeparatorInset(separatorInset_);
    cell.setSeparator(separator, separatorColor_);
    // A reused cell still has the looks of its former row. The state comes from selected_, which
    // also remembers rows off screen.
    cell.setSelected(isSelected(ip), false);
    cell.setHighlighted(false, false);
    if (cell.isEditing() != editing_) cell.setEditing(editing_, false);
}

void TableView::refreshCellLooks() {
    for (auto& [ip, cell] : visible_) cell->setSeparator(separatorStyle_ != TableViewCellSeparatorStyle::None, separatorColor_);
}

bool TableView::isSelected(const IndexPath& ip) const { return selected_.count(ip) > 0; }

void TableView::setBounds(const Rect& bounds) {
    ScrollView::setBounds(bounds);
    // The content offset is the bounds' origin: the background keeps to the part shown.
    if (backgroundView_) backgroundView_->setFrame(this->bounds());
}

void TableView::layoutSubviews() {
    ensureGeometry();
    Rect b = bounds();
    // Keeps the content as wide as the table after a resize; the height set by restack() stays.
    if (contentSize().width != b.width()) setContentSize({b.width(), contentSize().height});
    if (backgroundView_) backgroundView_->setFrame(b);
    if (tableHeaderView_) {
        Rect f = tableHeaderView_->frame();
        tableHeaderView_->setFrame({0, 0, b.width(), f.height()});
    }
    if (tableFooterView_) {
        Rect f = tableFooterView_->frame();
        tableFooterView_->setFrame({0, contentTop_, b.width(), f.height()});
    }
    tile();
}

// Brings the cells in line with the current offset. It is reached from layout and from each change
// of offset, and the work itself can move the offset or call code that scrolls, so a call from
// inside returns at once.
void TableView::tile() {
    if (tiling_) return;
    tiling_ = true;
    bool shifted = false;
    // The second pass is for a data source that reloads the table while it is asked for a cell.
    // Two are the limit, so one that reloads on each request cannot keep this running forever.
    for (int pass = 0; pass < 2; ++pass) {
        ensureGeometry();
        if (reloadCells_) {
            reloadCells_ = false;
            // A copy, as removeCell() takes entries out of visible_ during the loop.
            auto all = visible_;
            for (auto& [ip, cell] : all) removeCell(ip, true);
        }
        // The call stands first on purpose: the other way round, a shift in the first pass would
        // skip measuring in the second.
        shifted = measureVisibleRows() || shifted;
        // Asked only after measuring, which may have moved both the rows and the offset.
        auto wanted = indexPathsForVisibleRows();
        std::vector<IndexPath> gone;
        for (auto& [ip, cell] : visible_)
            if (!std::binary_search(wanted.begin(), wanted.end(), ip)) gone.push_back(ip);
        // Cells that left go into the pool before new ones are asked for, so the rows coming in
        // can use them.
        for (auto& ip : gone) removeCell(ip, true);
        auto ds = dataSource_.lock();
        for (const auto& ip : wanted) {
            Rect r = rectForRowAtIndexPath(ip);
            auto it = visible_.find(ip);
            if (it != visible_.end()) {
                // Rows already on screen may have moved or changed height through measuring or an
                // update.
                it->second->setFrame(r);
                continue;
            }
            if (!ds) break;
            auto cell = ds->tableViewCellForRowAtIndexPath(*this, ip);
            if (!geometryValid_) break;   // the data source reloaded from inside: start over
            if (!cell) {
                logLine("ui", "table data source gave no cell for row " + ip.toString());
                continue;
            }
            configureCell(*cell, ip);
            cell->setFrame(r);
            if (cell->superview() != this) {
                // New cells go in just above the background, beneath the headers, footers and
                // index.
                std::size_t at = backgroundView_ ? 1 : 0;
                insertSubview(cell, at);
            }
            visible_[ip] = cell;
            // Told last, with the cell placed and entered in visible_, so cellForRowAtIndexPath()
            // already finds it.
            if (auto d = tableDelegate_.lock()) d->tableViewWillDisplayCellForRowAtIndexPath(*this, *cell, ip);
        }
        if (geometryValid_) break;
    }
    // The index comes second: both steps bring their views to the front, and the index has to end
    // up above the headers.
    layoutHeadersAndFooters(bounds());
    layoutIndex();
    // Cleared before the scroll notice, so that someone who scrolls in answer to it gets a full
    // pass.
    tiling_ = false;
    // The offset followed rows measured above it: those who follow the offset hear of it.
    if (shifted) notifyScroll();
}

std::shared_ptr<View> TableView::makeHeaderFooter(int section, bool header) {
    const Section& s = sections_[static_cast<std::size_t>(section)];
    const auto& title = header ? s.headerTitle : s.footerTitle;
    // No title and, as the caller has looked already, no view from the delegate: the section gets
    // none, even if it has room for one.
    if (!title) return nullptr;
    auto v = std::make_shared<TableViewHeaderFooterView>();
    v->textLabel()->setText(*title);
    // Plain headers keep the grey background of their constructor because rows pass beneath them;
    // grouped ones scroll along with the rows and can be clear.
    if (style_ == TableViewStyle::Grouped) {
        v->setBackgroundColor(Color::clear());
        v->textLabel()->setFont(Font::systemFont(14));
        v->textLabel()->setTextColor(Color::grey(0.43));
    }
    return v;
}

// Places the header and footer views of the sections on screen and takes out the others. In a
// plain table they stay at the edges of the screen while their section passes.
void TableView::layoutHeadersAndFooters(const Rect& visible) {
    double visibleTop = visible.minY() + contentInset().top;
    for (int si = 0; si < static_cast<int>(sections_.size()); ++si) {
        const Section& s = sections_[static_cast<std::size_t>(si)];
        bool sectionVisible = s.bottom() > visible.minY() && s.top < visible.maxY();
        auto place = [&](std::map<int, std::shared_ptr<View>>& map, bool header) {
            double h = header ? s.headerHeight : s.footerHeight;
            auto it = map.find(si);
            if (!sectionVisible || h <= 0) {
                // The view stays in the map, so the same one returns when its section does.
                if (it != map.end() && it->second->superview() == this) it->second->removeFromSuperview();
                return;
            }
            if (it == map.end()) {
                auto v = makeHeaderFooter(si, header);
                if (!v) return;
                it = map.emplace(si, v).first;
            }
            View* v = it->second.get();
            double y = header ? s.top : s.bottom() - s.footerHeight;
            // The header may not leave its section. With a section from 100 to 400, no footer and
            // a height of 22, it sits at 250 when the visible top is 250, and stops at 378 when
            // the top is 390. The footer is held at the lower edge but not above the section's
            // first row. The inner std::max keeps the upper limit of the clamp from falling below
            // the lower one in very short sections.
            if (style_ == TableViewStyle::Plain) {
                if (header) y = std::clamp(visibleTop, s.top, std::max(s.top, s.bottom() - s.footerHeight - h));
                else y = std::min(y, std::max(s.rowsTop(), visible.maxY() - h));
            }
            v->setFrame({0, y, visible.width(), h});
            if (v->superview() != this) addSubview(it->second);
            else bringSubviewToFront(v);
        };
        place(headers_, true);
        place(footers_, false);
    }
}

// Keeps the column of index titles at the right edge, or removes it when there are no titles or
// fewer rows than indexMinRows_.
void TableView::layoutIndex() {
    int rows = 0;
    for (auto& s : sections_) rows += s.rows;
    bool show = !indexTitles_.empty() && rows >= indexMinRows_;
    if (!show) {
        if (indexView_) indexView_->removeFromSuperview();
        indexView_.reset();
        return;
    }
    Rect b = bounds();
    double top = b.minY() + contentInset().top, height = b.height() - contentInset().top - contentInset().bottom;
    if (!indexView_ || indexView_->subviews().size() != indexTitles_.size()) {
        if (indexView_) indexView_->removeFromSuperview();
        indexView_ = std::make_shared<View>();
        indexView_->setAccessibilityIdentifier("sectionIndex");
        for (std::size_t i = 0; i < indexTitles_.size(); ++i) {
            auto btn = std::make_shared<Button>();
            btn->setTitle(indexTitles_[i]);
            btn->titleLabel()->setFont(Font::boldSystemFont(11));
            btn->setTitleColor(indexColor_.value_or(tintColor()));
            btn->addAction([this, i](Control&) { indexTapped(i); }, ControlEvent::TouchUpInside);
            indexView_->addSubview(btn);
        }
    }
    if (indexView_->superview() != this) addSubview(indexView_);
    else bringSubviewToFront(indexView_.get());
    // The bounds move with the offset, so the column must be placed again on each pass to stand
    // still on screen.
    indexView_->setFrame({b.maxX() - 15, top, 15, height});
    auto buttons = indexView_->subviews();
    // At most 16 for each title, less if they would not fit, and the block is centred. In a height
    // of 500, 26 titles take 16 each, 416 in all, and start at 42; 40 titles shrink to 12.5 and
    // fill it.
    double each = buttons.empty() ? 0 : std::min(16.0, height / buttons.size());
    double y = (height - each * buttons.size()) / 2;
    for (auto& btn : buttons) {
        btn->setFrame({0, y, 15, each});
        y += each;
    }
}

// The data source decides which section a title leads to, as titles and sections need not match
// one to one. An answer out of range does nothing.
void TableView::indexTapped(std::size_t i) {
    auto ds = dataSource_.lock();
    if (!ds || i >= indexTitles_.size()) return;
    int section = ds->tableViewSectionForSectionIndexTitleAtIndex(*this, indexTitles_[i], static_cast<int>(i));
    if (section < 0 || section >= numberOfSections()) return;
    Rect r = rectForSection(section);
    // A section near the end cannot reach the top edge; the offset then stops at its maximum.
    Point o{contentOffset().x, std::clamp(r.y() - contentInset().top, minimumContentOffset().y, maximumContentOffset().y)};
    setContentOffset(o, false);
}

void TableView::contentOffsetDidChange() {
    // Stale geometry is left to the next layout, so that a change of offset alone does not call
    // the data source for a rebuild.
    if (!geometryValid_) return;
    tile();
}

// Row counts and rects are new when this returns, but the cells on screen are replaced only in the
// next tile(), through reloadCells_.
void TableView::reloadData() {
    geometryValid_ = false;
    reloadCells_ = true;
    endSwipeToDelete();
    buildGeometry();
    setNeedsLayout();
}

// Updates ----------------------------------------------------------------------------------------

void TableView::beginUpdates() { ++updateDepth_; }

void TableView::endUpdates() {
    // An end without a begin does nothing. Calls nest, and only the outermost end applies what was
    // collected.
    if (updateDepth_ == 0) return;
    if (--updateDepth_ > 0) return;
    // Emptied before it is applied, since applying calls the data source and the delegate, which
    // may start updates of their own.
    Update u = std::move(pending_);
    pending_ = {};
    applyUpdate(u);
}

// The member pointer names the list of Update that the items belong to. Between beginUpdates() and
// endUpdates() they are only collected; otherwise they form an update of their own at once.
template <class T>
void TableView::queueOrApplyUpdate(std::vector<T> Update::*part, const std::vector<T>& items, TableViewRowAnimation a) {
    lastAnimation_ = a;
    if (updateDepth_ > 0) {
        auto& pending = pending_.*part;
        pending.insert(pending.end(), items.begin(), items.end());
        return;
    }
    Update u;
    u.*part = items;
    applyUpdate(u);
}

// The paths count in the table as it will be after the update, with deletions already done.
void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation a) {
    queueOrApplyUpdate(&Update::insertRows, paths, a);
}

// The paths count in the table as it was before the update, in whatever order a batch names its
// changes.
void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation a) {
    queueOrApplyUpdate(&Update::deleteRows, paths, a);
}

// Old numbering here too. A row reloaded in place loses its cell and its kept height, and the data
// source is asked for it again.
void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation a) {
    queueOrApplyUpdate(&Update::reloadRows, paths, a);
}

// New numbering, as for inserted rows; deleted and reloaded sections are given by their old
// numbers.
void TableView::insertSections(const std::vector<int>& sections, TableViewRowAnimation a) {
    queueOrApplyUpdate(&Update::insertSections, sections, a);
}

void TableView::deleteSections(const std::vector<int>& sections, TableViewRowAnimation a) {
    queueOrApplyUpdate(&Update::deleteSections, sections, a);
}

void TableView::reloadSections(const std::vector<int>& sections, TableViewRowAnimation a) {
    queueOrApplyUpdate(&Update::reloadSections, sections, a);
}

// Works out where each old row ends up, rebuilds the geometry, compares the result with what the
// update promised and moves the cells over. The data source must already hold the new data,
// because the rebuild reads it.
void TableView::applyUpdate(const Update& u) {
    if (!geometryValid_) {
        // Nothing laid out yet: the next layout reads everything afresh.
        invalidate();
        return;
    }
    // Noted now, since buildGeometry() replaces sections_ and the check further down needs the old
    // counts.
    std::vector<int> oldRows;
    for (auto& s : sections_) oldRows.push_back(s.rows);
    // Dropping duplicates makes a section that is named twice count once.
    auto sorted = [](std::vector<int> v) {
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
        return v;
    };
    std::vector<int> delS = sorted(u.deleteSections), insS = sorted(u.insertSections), relS = sorted(u.reloadSections);
    // Old section number to new, nullopt if deleted. Deletions before it move it up, then each
    // insertion at or before the place reached moves it down: deleting 1 and inserting 0 takes
    // section 2 to 1 and back to 2. The insertions must be in rising order for this.
    auto mapSection = [&](int s) -> std::optional<int> {
        if (std::binary_search(delS.begin(), delS.end(), s)) return std::nullopt;
        int ns = s - static_cast<int>(std::lower_bound(delS.begin(), delS.end(), s) - delS.begin());
        for (int i : insS)
            if (i <= ns) ++ns;
        return ns;
    };
    auto rowsOf = [](const std::vector<IndexPath>& v, int section) {
        std::vector<int> out;
        for (auto& ip : v)
            if (ip.section == section) out.push_back(ip.row);
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    };
    // The same for a row: deletions are looked up under the old section, insertions under the new
    // one. Deleting rows 1 and 2 and inserting row 0 takes row 4 to 2 and then to 3.
    auto mapPath = [&](const IndexPath& ip) -> std::optional<IndexPath> {
        auto ns = mapSection(ip.section);
        if (!ns) return std::nullopt;
        auto del = rowsOf(u.deleteRows, ip.section);
        if (std::binary_search(del.begin(), del.end(), ip.row)) return std::nullopt;
        int nr = ip.row - static_cast<int>(std::lower_bound(del.begin(), del.end(), ip.row) - del.begin());
        for (int i : rowsOf(u.insertRows, *ns))
            if (i <= nr) ++nr;
        return IndexPath{*ns, nr};
    };

    // A table that estimates keeps the heights of the rows that stay, at their new places.
    KeptHeights kept;
    if (estimatedRowHeight_ > 0) {
        for (int s = 0; s < static_cast<int>(oldRows.size()); ++s) {
            auto ns = mapSection(s);
            // Nothing is kept for sections that go or are reloaded; a reloaded one is estimated
            // afresh.
            if (!ns || std::binary_search(relS.begin(), relS.end(), s)) continue;
            const auto del = rowsOf(u.deleteRows, s), ins = rowsOf(u.insertRows, *ns), rel = rowsOf(u.reloadRows, s);
            const Section& old = sections_[static_cast<std::size_t>(s)];
            if (kept.size() <= static_cast<std::size_t>(*ns)) kept.resize(static_cast<std::size_t>(*ns) + 1);
            auto& out = kept[static_cast<std::size_t>(*ns)];
            // Sized for the new row count, 5 rows with 1 deleted and 2 inserted giving 6. What
            // stays NaN is an inserted or reloaded row, and buildGeometry() estimates it.
            out.assign(static_cast<std::size_t>(std::max(0, old.rows - static_cast<int>(del.size()) + static_cast<int>(ins.size()))),
                       std::nan(""));
            // One walk over the sorted lists instead of a mapPath() call for each row. With 3
            // rows, row 0 deleted and row 1 inserted, old row 1 goes to 0 and old row 2 to 2; the
            // new row 1 stays NaN.
            std::size_t d = 0, i = 0;
            int stayed = 0;
            for (int r = 0; r < old.rows; ++r) {
                if (d < del.size() && del[d] == r) {
                    ++d;
                    continue;
                }
                // As mapPath: past the rows inserted at or before the place it moves to.
                int nr = stayed + static_cast<int>(i);
                while (i < ins.size() && ins[i] <= nr) nr = stayed + static_cast<int>(++i);
                ++stayed;
                // A reloaded row still takes up its place, but its height is not carried over. The
                // size check matters if the update deletes rows that do not exist, which makes the
                // list too short.
                if (std::binary_search(rel.begin(), rel.end(), r) || nr >= static_cast<int>(out.size())) continue;
                out[static_cast<std::size_t>(nr)] = old.rowTops[static_cast<std::size_t>(r) + 1] - old.rowTops[static_cast<std::size_t>(r)];
            }
        }
    }
    buildGeometry(kept);
    // The data source must agree with the change; otherwise fall back to a full reload
    // (the platform would stop the program here).
    bool consistent = true;
    int newCount = static_cast<int>(sections_.size());
    if (static_cast<int>(oldRows.size()) - static_cast<int>(delS.size()) + static_cast<int>(insS.size()) != newCount)
        consistent = false;
    for (int s = 0; consistent && s < static_cast<int>(oldRows.size()); ++s) {
        auto ns = mapSection(s);
        // A reloaded section may come back with any number of rows, so it is not compared.
        if (!ns || std::binary_search(relS.begin(), relS.end(), s)) continue;
        if (*ns >= newCount) { consistent = false; break; }
        // 5 rows before, 1 deleted and 2 inserted must be 6 in the data source now.
        int expected = oldRows[static_cast<std::size_t>(s)] - static_cast<int>(rowsOf(u.deleteRows, s).size()) +
                       static_cast<int>(rowsOf(u.insertRows, *ns).size());
        if (expected != sections_[static_cast<std::size_t>(*ns)].rows) consistent = false;
    }
    if (!consistent) {
        logLine("ui", "table update does not match the data source's row counts; reloading all rows");
        // The cells are still listed under their old paths, which mean nothing after a mismatch; a
        // reload recycles all of them.
        reloadData();
        layoutIfNeeded();
        return;
    }
    // A separate map, because a new path may equal the old path of a cell not yet handled.
    std::map<IndexPath, std::shared_ptr<TableViewCell>> moved;
    auto old = visible_;
    for (auto& [ip, cell] : old) {
        bool reloaded = std::binary_search(relS.begin(), relS.end(), ip.section) ||
                        std::find(u.reloadRows.begin(), u.reloadRows.end(), ip) != u.reloadRows.end();
        auto np = reloaded ? std::nullopt : mapPath(ip);
        if (!np) {
            // Reloaded rows lose their cell as deleted ones do; the layout below asks the data
            // source for a new one.
            removeCell(ip, true);
            continue;
        }
        moved[*np] = cell;
    }
    // The moved cells were never taken out of the table; tile() only gives them new frames.
    visible_ = std::move(moved);
    std::set<IndexPath> sel;
    for (auto& ip : selected_)
        if (auto np = mapPath(ip)) sel.insert(*np);
    selected_ = std::move(sel);
    endSwipeToDelete();
    setNeedsLayout();
    // Laid out at once, so cells and rects agree when the call returns.
    layoutIfNeeded();
}

// Scrolling --------------------------------------------------------------------------------------

void TableView::scrollToRowAtIndexPath(const IndexPath& ip, TableViewScrollPosition position, bool animated) {
    ensureGeometry();
    if (ip.section < 0 || ip.section >= static_cast<int>(sections_.size())) return;
    // With estimates the rows at the target are measured first, or the offset would rest on
    // guesses and the row would miss its place.
    const double y = estimatedRowHeight_ > 0 ? measureRowsAtScrollTarget(ip, position) : scrollTargetOffset(ip, position);
    setContentOffset({bounds().x(), y}, animated);
}

double TableView::measureRowsAtScrollTarget(const IndexPath& ip, TableViewScrollPosition position) {
    // Measuring the rows where the offset lands moves that offset: again until nothing changes.
    double y = 0;
    bool changed = true;
    // Each further turn needs a newly measured row, so the loop runs out of estimates in the end.
    // Rows between here and the target stay estimated.
    while (changed) {
        changed = measureRows({ip});
        y = scrollTargetOffset(ip, position);
        // Measuring comes before the || so that it also runs when the target row itself has just
        // been measured.
        changed = measureRows(rowsBetween(y, y + bounds().height())) || changed;
    }
    // The rows shown now may have moved even where the offset stays.
    setNeedsLayout();
    return y;
}

// The section must exist; scrollToRowAtIndexPath() has checked it.
double TableView::scrollTargetOffset(const IndexPath& ip, TableViewScrollPosition position) {
    Rect r = rectForRowAtIndexPath(ip);
    // A plain table holds the header over the rows, so the row has to stop below it. For Top, a
    // row at 1000 with a header of 22 and an inset of 64 gives 1000 - 22 - 64 = 914.
    double header = style_ == TableViewStyle::Plain ? sections_[static_cast<std::size_t>(ip.section)].headerHeight : 0;
    Rect b = bounds();
    EdgeInsets in = contentInset();
    double visibleHeight = b.height() - in.top - in.bottom;
    double y = b.y();
    switch (position) {
    case TableViewScrollPosition::Top: y = r.y() - header - in.top; break;
    case TableViewScrollPosition::Middle: y = r.midY() - in.top - visibleHeight / 2; break;
    case TableViewScrollPosition::Bottom: y = r.maxY() - b.height() + in.bottom; break;
    case TableViewScrollPosition::None:
        // Moves as little as possible: a row hidden above goes to the top, one hidden below to the
        // bottom, and one in full view leaves the offset alone.
        if (r.y() - header < b.y() + in.top) y = r.y() - header - in.top;
        else if (r.maxY() > b.maxY() - in.bottom) y = r.maxY() - b.height() + in.bottom;
        break;
    }
    // The first and last rows cannot always reach the wanted position; the offset stops at its
    // limits.
    return std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
}

// Selection --------------------------------------------------------------------------------------

std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
    if (selected_.empty()) return std::nullopt;
    // The first in table order when several are selected.
    return *selected_.begin();
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() const { return {selected_.begin(), selected_.end()}; }

// Selection from code: the delegate is neither asked nor told, unlike in selectRowAsUser().
// nullopt clears the selection.
void TableView::selectRowAtIndexPath(const std::optional<IndexPath>& ip, bool animated, TableViewScrollPosition position) {
    if (!ip) {
        // Loops over a copy, as each deselection erases from selected_.
        for (auto& s : std::vector<IndexPath>(selected_.begin(), selected_.end())) deselectRowAtIndexPath(s, animated);
        return;
    }
    if (!allowsMultiple_)
        for (auto& s : std::vector<IndexPath>(selected_.begin(), selected_.end()))
            if (s != *ip) deselectRowAtIndexPath(s, animated);
    // Enough for a row off screen too: configureCell() shows the selection when its cell comes in.
    selected_.insert(*ip);
    if (auto* c = cellForRowAtIndexPath(*ip)) c->setSelected(true, animated);
    // None means no scrolling at all here, whereas scrollToRowAtIndexPath() takes it as the
    // shortest way into view.
    if (position != TableViewScrollPosition::None) scrollToRowAtIndexPath(*ip, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& ip, bool animated) {
    selected_.erase(ip);
    if (auto* c = cellForRowAtIndexPath(ip)) c->setSelected(false, animated);
}

void TableView::selectRowAsUser(const IndexPath& ip) {
    if (!allowsSelection_ || (editing_ && !allowsSelectionEditing_)) return;
    // Holds the table until the end, since a delegate may let go of it in answer to a selection.
    auto keep = weak_from_this().lock();
    auto d = tableDelegate_.lock();
    // With multiple selection a tap on a selected row deselects it.
    if (allowsMultiple_ && isSelected(ip)) {
        std::optional<IndexPath> target = d ? d->tableViewWillDeselectRowAtIndexPath(*this, ip) : ip;
        if (!target) return;
        deselectRowAtIndexPath(*target, false);
        if (d) d->tableViewDidDeselectRowAtIndexPath(*this, *target);
        return;
    }
    // The delegate may answer with another row, which is then selected instead, or with nullopt to
    // refuse. Nothing has changed before this answer.
    std::optional<IndexPath> target = d ? d->tableViewWillSelectRowAtIndexPath(*this, ip) : ip;
    if (!target) return;
    if (!allowsMultiple_) {
        // Other rows are deselected before the new one is entered. The copy is needed because
        // selected_ changes in the loop.
        for (auto& s : std::vector<IndexPath>(selected_.begin(), selected_.end())) {
            if (s == *target) continue;
            std::optional<IndexPath> de = d ? d->tableViewWillDeselectRowAtIndexPath(*this, s) : s;
            if (!de) continue;
            deselectRowAtIndexPath(*de, false);
            if (d) d->tableViewDidDeselectRowAtIndexPath(*this, *de);
        }
    }
    selected_.insert(*target);
    if (auto* c = cellForRowAtIndexPath(*target)) c->setSelected(true, false);
    // Last, so the delegate finds the selection and the cell in their final state.
    if (d) d->tableViewDidSelectRowAtIndexPath(*this, *target);
}

// Returns true only if the button is shown. That takes a data source that implements the commit
// call and allows editing, a delegate, if there is one, that answers Delete for this row, and a
// cell on screen.
bool TableView::beginSwipeToDelete(const IndexPath& ip) {
    auto ds = dataSource_.lock();
    if (!ds || !ds->respondsTo(TableViewDataSource::Method::CommitEditingStyle)) return false;
    if (!ds->tableViewCanEditRowAtIndexPath(*this, ip)) return false;
    auto d = tableDelegate_.lock();
    if (d && d->tableViewEditingStyleForRowAtIndexPath(*this, ip) != TableViewCellEditingStyle::Delete) return false;
    TableViewCell* cell = cellForRowAtIndexPath(ip);
    if (!cell) return false;
    // Comes after the checks, so a refused stroke does not close a button open on another row.
    endSwipeToDelete();
    std::string title = "删除";
    if (d)
        if (auto t = d->tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(*this, ip)) title = *t;
    if (d) d->tableViewWillBeginEditingRowAtIndexPath(*this, ip);
    swipeRow_ = ip;
    cell->showDeleteConfirmation(title, [this, ip] { commit(ip); });
    return true;
}

void TableView::endSwipeToDelete() {
    if (!swipeRow_) return;
    IndexPath ip = *swipeRow_;
    // Cleared before the delegate is told, so a call back into this method returns at once.
    swipeRow_.reset();
    if (auto* cell = cellForRowAtIndexPath(ip)) cell->hideDeleteConfirmation();
    if (auto d = tableDelegate_.lock()) d->tableViewDidEndEditingRowAtIndexPath(*this, ip);
}

void TableView::commit(const IndexPath& ip) {
    // The data source may let go of the table while it deletes the row.
    auto keep = weak_from_this().lock();
    // Done first, while the path still names this row; the data source is about to change the
    // rows.
    endSwipeToDelete();
    if (auto ds = dataSource_.lock()) ds->tableViewCommitEditingStyleForRowAtIndexPath(*this, TableViewCellEditingStyle::Delete, ip);
}

// Touches ----------------------------------------------------------------------------------------

std::optional<IndexPath> TableView::cellIndexAt(Point windowPoint) const {
    // Cell frames are in the table's own coordinates, which move with the offset, so the window
    // point has to be converted.
    Point p = convertPointFromView(windowPoint, nullptr);
    for (auto& [ip, cell] : visible_)
        if (cell->frame().contains(p)) return ip;
    return std::nullopt;
}

void TableView::touchesBegan(const Touches& touches, const Event& event) {
    if (touches.empty()) return;
    swipeHandled_ = false;
    if (swipeRow_) {
        // A touch anywhere else closes the delete button; that touch does nothing more.
        endSwipeToDelete();
        // Makes touchesMoved() and touchesEnded() ignore the rest of this touch, so it neither
        // scrolls nor selects.
        swipeHandled_ = true;
        return;
    }
    touchStartWindow_ = touches.front()->windowLocation;
    touchMoved_ = false;
    touchRow_ = cellIndexAt(touchStartWindow_);
    if (touchRow_ && allowsSelection_) {
        auto d = tableDelegate_.lock();
        // A no from the delegate stops only the highlight here; touchRow_ stays set.
        if (!d || d->tableViewShouldHighlightRowAtIndexPath(*this, *touchRow_))
            if (auto* c = cellForRowAtIndexPath(*touchRow_)) c->setHighlighted(true, false);
    }
    ScrollView::touchesBegan(touches, event);
}

void TableView::touchesMoved(const Touches& touches, const Event& event) {
    if (touches.empty() || swipeHandled_) return;
    const Point p = touches.front()->windowLocation;
    // Along the table's own axes: a table turned by a transform scrolls with a stroke across
    // the screen.
    const Point travel = convertMovementFromWindow({p.x - touchStartWindow_.x, p.y - touchStartWindow_.y});
    const double dx = travel.x, dy = travel.y;
    // Once past 10 the touch is no longer a tap, even if the finger comes back. A movement of 6
    // and 8 is exactly 10 and still counts as one.
    if (std::hypot(dx, dy) > 10) touchMoved_ = true;
    bool sideways = std::abs(dx) > std::abs(dy) && !scrollsHorizontally();
    if (touchRow_ && !isDragging() && sideways) {
        // A sideways stroke on a row does not scroll the table; far enough left it may offer
        // the delete button.
        if (auto* c = cellForRowAtIndexPath(*touchRow_)) c->setHighlighted(false, false);
        // Needs more than 30 to the left. If the row cannot be deleted, the stroke goes on and
        // each further move asks again.
        if (dx < -30 && beginSwipeToDelete(*touchRow_)) {
            swipeHandled_ = true;
            touchRow_.reset();
        }
        return;
    }
    ScrollView::touchesMoved(touches, event);
    if (isDragging() && touchRow_) {
        if (auto* c = cellForRowAtIndexPath(*touchRow_)) c->setHighlighted(false, false);
        // The scroll view has taken over the touch, so lifting the finger must not select the row.
        touchRow_.reset();
    }
}

void TableView::touchesEnded(const Touches& touches, const Event& event) {
    if (swipeHandled_) {
        swipeHandled_ = false;
        return;
    }
    // Read first, as the scroll view's own handling may end the drag.
    bool wasDragging = isDragging();
    ScrollView::touchesEnded(touches, event);
    if (!wasDragging && touchRow_) {
        IndexPath ip = *touchRow_;
        // Cleared before the selection, which runs the delegate's code.
        touchRow_.reset();
        if (auto* c = cellForRowAtIndexPath(ip)) c->setHighlighted(false, false);
        if (!touchMoved_) selectRowAsUser(ip);
    }
}

void TableView::touchesCancelled(const Touches& touches, const Event& event) {
    if (touchRow_)
        if (auto* c = cellForRowAtIndexPath(*touchRow_)) c->setHighlighted(false, false);
    // A cancelled touch selects nothing.
    touchRow_.reset();
    swipeHandled_ = false;
    ScrollView::touchesCancelled(touches, event);
}

void TableView::drawRect(GraphicsContext& ctx, const Rect& rect) {
    ScrollView::drawRect(ctx, rect);
    // A plain table without a footer view draws separators on below its last row.
    if (style_ != TableViewStyle::Plain || separatorStyle_ == TableViewCellSeparatorStyle::None || tableFooterView_) return;
    Rect b = bounds();
    double y = contentTop_;
    // A height of 0 would never move y on, and the loop below would not end.
    if (rowHeight_ <= 0) return;
    // Starts one row below the last section's end. From 100, with a row height of 44 and a lower
    // edge at 250, lines are drawn at 143.5, 187.5 and 231.5; the next would need 276.
    while (y + rowHeight_ <= b.maxY()) {
        y += rowHeight_;
        if (y > b.minY()) ctx.fillRect({separatorInset_.left, y - 0.5, b.width() - separatorInset_.left, 0.5}, separatorColor_);
    }
}

}  // namespace platform::ui
