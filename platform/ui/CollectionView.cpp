/*
 * Turns a data source's counts and a flow layout's sizes into item frames, then keeps views only
 * for the frames that meet the visible bounds. Changes mark the layout stale; the next layout pass
 * or geometry query recomputes the frames, and tiling then recycles cells that left and asks the
 * data source for those that arrived. Scrolling with a valid layout goes straight to tiling.
 * Selection lives apart from the cells, as index paths, and is copied onto a cell when it appears.
 * A touch becomes a selection when the finger lifts without having dragged.
 */
#include "platform/ui/CollectionView.h"

#include "platform/foundation/Log.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

CollectionView::CollectionView(const Rect& frame, std::shared_ptr<CollectionViewFlowLayout> layout)
    : ScrollView(frame), layout_(layout ? std::move(layout) : std::make_shared<CollectionViewFlowLayout>()) {
    layout_->collectionView_ = this;
    setBackgroundColor(Color::black());
}

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewFlowLayout> layout) {
    if (!layout) return;
    // The old layout is let go only if it still points here, since another collection view may
    // have taken it over. Clearing comes before the new assignment, so passing the layout already
    // in use also ends with the pointer set.
    if (layout_ && layout_->collectionView_ == this) layout_->collectionView_ = nullptr;
    layout_ = std::move(layout);
    layout_->collectionView_ = this;
    invalidate();
}

void CollectionView::setDataSource(WeakRef<CollectionViewDataSource> ds) {
    dataSource_ = std::move(ds);
    invalidate();
}

void CollectionView::setDelegate(WeakRef<CollectionViewDelegate> d) {
    delegate_ = std::move(d);
    // The same object is handed to the base class, typed as a scroll view delegate, for the
    // scrolling callbacks.
    ScrollView::setDelegate(WeakRef<ScrollViewDelegate>(delegate_));
    invalidate();
}

void CollectionView::setBackgroundView(std::shared_ptr<View> v) {
    if (backgroundView_ && backgroundView_->superview() == this) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(v);
    // Index 0 puts it behind everything; tile() counts on this when it inserts views at index 1.
    if (backgroundView_) insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

void CollectionView::setAllowsMultipleSelection(bool a) {
    allowsMultiple_ = a;
    if (!a && selected_.size() > 1) {
        // Turning multiple selection off keeps the latest choice: A, B, C selected in that order
        // leaves C. The loop walks a copy because deselecting erases from selected_, and the
        // delegate is not told.
        auto keep = selected_.back();
        for (auto ip : std::vector<IndexPath>(selected_))
            if (ip != keep) deselectItemAtIndexPath(ip, false);
    }
}

// Registration and reuse ------------------------------------------------------------------------

void CollectionView::registerCell(const std::string& id, CellFactory factory) { cellFactories_[id] = std::move(factory); }

void CollectionView::registerSupplementaryView(const std::string& kind, const std::string& id, ViewFactory factory) {
    viewFactories_[{kind, id}] = std::move(factory);
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCellWithReuseIdentifierForIndexPath(const std::string& id,
                                                                                                       const IndexPath&) {
    // Recycled cells are handed out last in, first out; the index path plays no part in the
    // choice.
    auto& pool = cellPool_[id];
    if (!pool.empty()) {
        auto cell = pool.back();
        pool.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    std::shared_ptr<CollectionViewCell> cell;
    if (auto it = cellFactories_.find(id); it != cellFactories_.end()) cell = it->second();
    if (!cell) {
        logLine("ui", "no cell class registered for reuse identifier \"" + id + "\"");
        cell = std::make_shared<CollectionViewCell>();
    }
    // The identifier later files the cell into the matching pool when it leaves the screen.
    cell->setReuseIdentifier(id);
    return cell;
}

std::shared_ptr<CollectionReusableView> CollectionView::dequeueReusableSupplementaryViewOfKind(const std::string& kind,
                                                                                               const std::string& id,
                                                                                               const IndexPath&) {
    auto& pool = viewPool_[{kind, id}];
    if (!pool.empty()) {
        auto v = pool.back();
        pool.pop_back();
        v->prepareForReuse();
        return v;
    }
    std::shared_ptr<CollectionReusableView> v;
    if (auto it = viewFactories_.find({kind, id}); it != viewFactories_.end()) v = it->second();
    if (!v) {
        logLine("ui", "no view class registered for " + kind + " \"" + id + "\"");
        v = std::make_shared<CollectionReusableView>();
    }
    v->setReuseIdentifier(id);
    return v;
}

// Layout --------------------------------------------------------------------------------------------

void CollectionView::invalidate() {
    layoutValid_ = false;
    setNeedsLayout();
}

void CollectionView::ensureLayout() {
    if (!layoutValid_) computeLayout();
}

void CollectionView::computeLayout() {
    // Set before the work rather than after it: the data source and delegate are called below, and
    // if one asks for, say, numberOfSections(), ensureLayout() must not start computeLayout()
    // again without end. Such a call sees frames that are only partly filled in.
    layoutValid_ = true;
    layout_->prepareLayout();
    auto ds = dataSource_.lock();
    auto d = delegate_.lock();
    // Null when the delegate does not answer layout questions; the measures then come from
    // layout_. The interface inherits virtually, which rules out a static_cast.
    auto* flow = dynamic_cast<CollectionViewDelegateFlowLayout*>(d.get());
    bool vertical = layout_->scrollDirection == CollectionViewScrollDirection::Vertical;
    Rect b = bounds();
    // Work in "main" (scrolling) and "cross" axes.
    double crossExtent = vertical ? b.width() : b.height();
    // Without a data source there are no sections, so the loop below never touches the null ds.
    // Negative counts become zero, since they size vectors.
    int sections = ds ? std::max(0, ds->numberOfSectionsInCollectionView(*this)) : 0;
    frames_.assign(static_cast<std::size_t>(sections), {});
    supplementaries_.clear();
    double main = 0;
    for (int s = 0; s < sections; ++s) {
        int count = std::max(0, ds->collectionViewNumberOfItemsInSection(*this, s));
        EdgeInsets inset = flow ? flow->collectionViewLayoutInsetForSectionAtIndex(*this, *layout_, s).value_or(layout_->sectionInset)
                                : layout_->sectionInset;
        double lineSpacing = flow ? flow->collectionViewLayoutMinimumLineSpacingForSectionAtIndex(*this, *layout_, s).value_or(layout_->minimumLineSpacing)
                                  : layout_->minimumLineSpacing;
        double itemSpacing = flow ? flow->collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(*this, *layout_, s).value_or(layout_->minimumInteritemSpacing)
                                  : layout_->minimumInteritemSpacing;
        Size header = flow ? flow->collectionViewLayoutReferenceSizeForHeaderInSection(*this, *layout_, s).value_or(layout_->headerReferenceSize)
                           : layout_->headerReferenceSize;
        Size footer = flow ? flow->collectionViewLayoutReferenceSizeForFooterInSection(*this, *layout_, s).value_or(layout_->footerReferenceSize)
                           : layout_->footerReferenceSize;
        double headerMain = vertical ? header.height : header.width;
        // Headers span the full cross extent, outside the section insets; one without extent along
        // the scrolling axis gets no entry.
        if (headerMain > 0) {
            Rect f = vertical ? Rect{0, main, b.width(), headerMain} : Rect{main, 0, headerMain, b.height()};
            supplementaries_.push_back({kCollectionElementKindSectionHeader, s, f});
            main += headerMain;
        }
        double leadMain = vertical ? inset.top : inset.left;
        double trailMain = vertical ? inset.bottom : inset.right;
        double leadCross = vertical ? inset.left : inset.top;
        double trailCross = vertical ? inset.right : inset.bottom;
        double available = std::max(0.0, crossExtent - leadCross - trailCross);
        main += leadMain;
        std::vector<Size> sizes(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            sizes[static_cast<std::size_t>(i)] = flow ? flow->collectionViewLayoutSizeForItemAtIndexPath(*this, *layout_, {s, i}).value_or(layout_->itemSize)
                                                      : layout_->itemSize;
        auto crossOf = [&](Size z) { return vertical ? z.width : z.height; };
        auto mainOf = [&](Size z) { return vertical ? z.height : z.width; };
        auto& frames = frames_[static_cast<std::size_t>(s)];
        frames.resize(static_cast<std::size_t>(count));
        int i = 0;
        // The gap of the latest line before the last, which the last line copies so that
        // equal-sized items stay in columns. It starts as the plain spacing for sections with a
        // single line.
        double lastGap = itemSpacing;
        bool firstLine = true;
        while (i < count) {
            // Gather a line.
            int start = i;
            // The first item is taken whatever its size, so one too wide for the line still gets
            // placed and the loop moves on.
            double used = crossOf(sizes[static_cast<std::size_t>(i)]);
            ++i;
            // The tiny tolerance keeps rounding errors from pushing out an item that fits exactly:
            // with 320 available, items of 100 and spacing 10, the third brings the line to 320
            // and stays.
            while (i < count && used + itemSpacing + crossOf(sizes[static_cast<std::size_t>(i)]) <= available + 1e-9) {
                used += itemSpacing + crossOf(sizes[static_cast<std::size_t>(i)]);
                ++i;
            }
            int n = i - start;
            bool lastLine = i >= count;
            double sum = 0, lineMain = 0;
            for (int k = start; k < i; ++k) {
                sum += crossOf(sizes[static_cast<std::size_t>(k)]);
                lineMain = std::max(lineMain, mainOf(sizes[static_cast<std::size_t>(k)]));
            }
            if (!firstLine) main += lineSpacing;
            firstLine = false;
            double cross = leadCross;
            double gap = itemSpacing;
            // Spare room goes between items. With 340 available, five items of 100 and spacing 10,
            // three fit (320; a fourth needs 430), so the gap is (340 - 300) / 2 = 20; the last
            // two reuse 20 and start at 0 and 120 past the inset. A section's only item is centred
            // instead, while a lone item on a line of a larger section stays at the leading edge.
            if (count == 1) cross = leadCross + (available - sum) / 2;
            else if (n > 1 && !lastLine) gap = (available - sum) / (n - 1);
            else if (lastLine && n > 1) gap = lastGap;
            if (!lastLine) lastGap = gap;
            for (int k = start; k < i; ++k) {
                Size z = sizes[static_cast<std::size_t>(k)];
                // Items of a line share its middle across the scrolling direction.
                double m = main + (lineMain - mainOf(z)) / 2;
                frames[static_cast<std::size_t>(k)] = vertical ? Rect{cross, m, z.width, z.height} : Rect{m, cross, z.width, z.height};
                cross += crossOf(z) + gap;
            }
            main += lineMain;
        }
        main += trailMain;
        double footerMain = vertical ? footer.height : footer.width;
        if (footerMain > 0) {
            Rect f = vertical ? Rect{0, main, b.width(), footerMain} : Rect{main, 0, footerMain, b.height()};
            supplementaries_.push_back({kCollectionElementKindSectionFooter, s, f});
            main += footerMain;
        }
    }
    // The cross extent equals the bounds, leaving only the scrolling axis to overflow. This comes
    // after the loop because an offset change here would run tile() at once, layoutValid_ being
    // true already, and that needs complete frames.
    setContentSize(vertical ? Size{b.width(), main} : Size{main, b.height()});
}

int CollectionView::numberOfSections() {
    ensureLayout();
    return static_cast<int>(frames_.size());
}

int CollectionView::numberOfItemsInSection(int s) {
    ensureLayout();
    if (s < 0 || s >= static_cast<int>(frames_.size())) return 0;
    return static_cast<int>(frames_[static_cast<std::size_t>(s)].size());
}

Rect CollectionView::frameForItemAtIndexPath(const IndexPath& ip) {
    ensureLayout();
    if (ip.section < 0 || ip.section >= static_cast<int>(frames_.size())) return {};
    const auto& f = frames_[static_cast<std::size_t>(ip.section)];
    if (ip.row < 0 || ip.row >= static_cast<int>(f.size())) return {};
    return f[static_cast<std::size_t>(ip.row)];
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point p) {
    ensureLayout();
    for (std::size_t s = 0; s < frames_.size(); ++s)
        for (std::size_t i = 0; i < frames_[s].size(); ++i)
            if (frames_[s][i].contains(p)) return IndexPath{static_cast<int>(s), static_cast<int>(i)};
    return std::nullopt;
}

void CollectionView::reloadData() {
    // The new counts are needed now to prune the selection, so the layout runs at once; swapping
    // the cells is left to tile(), which looks at reloadCells_.
    layoutValid_ = false;
    reloadCells_ = true;
    computeLayout();
    // Selections of items that no longer exist go.
    selected_.erase(std::remove_if(selected_.begin(), selected_.end(), [&](const IndexPath& ip) {
                        // The section test must come first, as it guards the indexing of frames_
                        // after it. The remaining paths keep their order.
                        return ip.section >= static_cast<int>(frames_.size()) ||
                               ip.row >= static_cast<int>(frames_[static_cast<std::size_t>(ip.section)].size());
                    }),
                    selected_.end());
    setNeedsLayout();
}

void CollectionView::reloadItemsAtIndexPaths(const std::vector<IndexPath>& paths) {
    for (const auto& ip : paths) {
        auto it = visible_.find(ip);
        if (it == visible_.end()) continue;
        // The copy keeps the cell alive once its map entry is erased.
        auto cell = it->second;
        visible_.erase(it);
        cell->removeFromSuperview();
        cellPool_[cell->reuseIdentifier()].push_back(cell);
    }
    // Tiling then finds these items without a cell and asks the data source again; their sizes are
    // asked for again too.
    invalidate();
    layoutIfNeeded();
}

void CollectionView::insertItemsAtIndexPaths(const std::vector<IndexPath>&) {
    // The paths are not consulted: the whole content is read again, so the data source must
    // already hold the new items when this is called.
    reloadData();
    layoutIfNeeded();
}

void CollectionView::deleteItemsAtIndexPaths(const std::vector<IndexPath>&) {
    reloadData();
    layoutIfNeeded();
}

void CollectionView::setBounds(const Rect& bounds) {
    ScrollView::setBounds(bounds);
    // The content offset is the bounds' origin: the background keeps to the part shown.
    if (backgroundView_) backgroundView_->setFrame(this->bounds());
}

void CollectionView::layoutSubviews() {
    ensureLayout();
    if (backgroundView_) backgroundView_->setFrame(bounds());
    tile();
}

void CollectionView::contentOffsetDidChange() {
    // With a stale layout the frames would be wrong, and invalidate() has already asked for a
    // layout pass that tiles.
    if (layoutValid_) tile();
}

void CollectionView::tile() {
    // The data source, the delegate and view insertion are called from here and may lead back to
    // tile(), for instance by changing the offset. A nested run would alter visible_ in mid-pass,
    // so it returns at once.
    if (tiling_) return;
    tiling_ = true;
    Rect v = bounds();
    // After a reload every shown view goes back to its pool, even if its index path still exists,
    // so the data source fills each one anew.
    if (reloadCells_) {
        reloadCells_ = false;
        for (auto& [ip, cell] : visible_) {
            cell->removeFromSuperview();
            cellPool_[cell->reuseIdentifier()].push_back(cell);
        }
        visible_.clear();
        for (auto& [key, view] : visibleViews_) {
            view->removeFromSuperview();
            viewPool_[{key.first, view->reuseIdentifier()}].push_back(view);
        }
        visibleViews_.clear();
    }
    // Rising section and row give the order that binary_search below relies on; another order
    // could drop cells that are still on screen.
    std::vector<IndexPath> wanted;
    for (std::size_t s = 0; s < frames_.size(); ++s)
        for (std::size_t i = 0; i < frames_[s].size(); ++i)
            if (frames_[s][i].intersects(v)) wanted.push_back({static_cast<int>(s), static_cast<int>(i)});
    // Cells that left are pooled before any are requested, so the data source can dequeue them in
    // this same pass.
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (!std::binary_search(wanted.begin(), wanted.end(), it->first)) {
            auto cell = it->second;
            it = visible_.erase(it);
            cell->removeFromSuperview();
            cellPool_[cell->reuseIdentifier()].push_back(cell);
        } else {
            ++it;
        }
    }
    auto ds = dataSource_.lock();
    // New views go in just above the background, beneath the other subviews already present.
    std::size_t insertAt = backgroundView_ ? 1 : 0;
    for (const auto& ip : wanted) {
        Rect f = frames_[static_cast<std::size_t>(ip.section)][static_cast<std::size_t>(ip.row)];
        if (auto it = visible_.find(ip); it != visible_.end()) {
            it->second->setFrame(f);
            continue;
        }
        if (!ds) break;
        auto cell = ds->collectionViewCellForItemAtIndexPath(*this, ip);
        // An item given no cell stays blank and is asked for again on the next pass.
        if (!cell) continue;
        cell->setFrame(f);
        // A recycled cell may still carry its former item's state, so both flags are set outright.
        cell->setSelected(isSelected(ip));
        cell->setHighlighted(false);
        if (cell->superview() != this) insertSubview(cell, insertAt);
        // Recorded before the delegate is told, so cellForItemAtIndexPath() already finds the cell
        // from inside that call.
        visible_[ip] = cell;
        if (auto d = delegate_.lock()) d->collectionViewWillDisplayCellForItemAtIndexPath(*this, *cell, ip);
    }
    for (const auto& sup : supplementaries_) {
        std::pair<std::string, int> key{sup.kind, sup.section};
        auto it = visibleViews_.find(key);
        if (!sup.frame.intersects(v)) {
            if (it != visibleViews_.end()) {
                it->second->removeFromSuperview();
                viewPool_[{sup.kind, it->second->reuseIdentifier()}].push_back(it->second);
                visibleViews_.erase(it);
            }
            continue;
        }
        if (it == visibleViews_.end()) {
            if (!ds) continue;
            // The index path serves to name the section; its row is fixed at 0.
            auto view = ds->collectionViewViewForSupplementaryElementOfKindAtIndexPath(*this, sup.kind, {sup.section, 0});
            if (!view) continue;
            it = visibleViews_.emplace(key, view).first;
        }
        it->second->setFrame(sup.frame);
        if (it->second->superview() != this) insertSubview(it->second, insertAt);
    }
    tiling_ = false;
}

CollectionViewCell* CollectionView::cellForItemAtIndexPath(const IndexPath& ip) const {
    auto it = visible_.find(ip);
    return it == visible_.end() ? nullptr : it->second.get();
}

std::vector<CollectionViewCell*> CollectionView::visibleCells() const {
    std::vector<CollectionViewCell*> out;
    for (auto& [ip, c] : visible_) out.push_back(c.get());
    return out;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() const {
    std::vector<IndexPath> out;
    for (auto& [ip, c] : visible_) out.push_back(ip);
    return out;
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell* cell) const {
    for (auto& [ip, c] : visible_)
        if (c.get() == cell) return ip;
    return std::nullopt;
}

void CollectionView::scrollToItemAtIndexPath(const IndexPath& ip, unsigned position, bool animated) {
    // An axis with no bit set keeps its present offset. For an item at y 500, 100 high, in a view
    // 400 high, Top gives 500, CenteredVertically 550 - 200 = 350 and Bottom 600 - 400 = 200. If
    // bits of one axis are combined, the first one tested wins, so Top beats Bottom.
    Rect f = frameForItemAtIndexPath(ip);
    Rect b = bounds();
    Point o = b.origin;
    if (position & CollectionViewScrollPosition::Top) o.y = f.y();
    else if (position & CollectionViewScrollPosition::CenteredVertically) o.y = f.midY() - b.height() / 2;
    else if (position & CollectionViewScrollPosition::Bottom) o.y = f.maxY() - b.height();
    if (position & CollectionViewScrollPosition::Left) o.x = f.x();
    else if (position & CollectionViewScrollPosition::CenteredHorizontally) o.x = f.midX() - b.width() / 2;
    else if (position & CollectionViewScrollPosition::Right) o.x = f.maxX() - b.width();
    if (position == CollectionViewScrollPosition::None) {
        scrollRectToVisible(f, animated);
        return;
    }
    // An item near the end cannot reach the top: with a maximum of 300, the 500 above becomes 300.
    // std::clamp needs each minimum to be no greater than its maximum.
    Point mn = minimumContentOffset(), mx = maximumContentOffset();
    o = {std::clamp(o.x, mn.x, mx.x), std::clamp(o.y, mn.y, mx.y)};
    setContentOffset(o, animated);
}

// Selection -------------------------------------------------------------------------------------

bool CollectionView::isSelected(const IndexPath& ip) const {
    return std::find(selected_.begin(), selected_.end(), ip) != selected_.end();
}

void CollectionView::selectItemAtIndexPath(const std::optional<IndexPath>& ip, bool animated, unsigned position) {
    // Selection from code calls no selection callbacks and ignores allowsSelection_. Both loops
    // walk copies because deselecting changes selected_.
    if (!ip) {
        for (auto s : std::vector<IndexPath>(selected_)) deselectItemAtIndexPath(s, animated);
        return;
    }
    if (!allowsMultiple_)
        for (auto s : std::vector<IndexPath>(selected_))
            if (s != *ip) deselectItemAtIndexPath(s, animated);
    if (!isSelected(*ip)) selected_.push_back(*ip);
    if (auto* c = cellForItemAtIndexPath(*ip)) c->setSelected(true);
    // Here None means no scrolling, unlike in scrollToItemAtIndexPath(), where it brings the item
    // into view.
    if (position != CollectionViewScrollPosition::None) scrollToItemAtIndexPath(*ip, position, animated);
}

void CollectionView::deselectItemAtIndexPath(const IndexPath& ip, bool) {
    selected_.erase(std::remove(selected_.begin(), selected_.end(), ip), selected_.end());
    if (auto* c = cellForItemAtIndexPath(ip)) c->setSelected(false);
}

void CollectionView::selectByUser(const IndexPath& ip) {
    if (!allowsSelection_) return;
    // Held to the end, as the delegate may drop the last other reference to this view, or to
    // itself, during its callbacks.
    auto keep = weak_from_this().lock();
    auto d = delegate_.lock();
    // With multiple selection a second tap toggles the item off; with single selection it falls
    // through and reports the selection again.
    if (isSelected(ip) && allowsMultiple_) {
        if (d && !d->collectionViewShouldDeselectItemAtIndexPath(*this, ip)) return;
        deselectItemAtIndexPath(ip, false);
        if (d) d->collectionViewDidDeselectItemAtIndexPath(*this, ip);
        return;
    }
    if (d && !d->collectionViewShouldSelectItemAtIndexPath(*this, ip)) return;
    if (!allowsMultiple_) {
        // The others go before the new item is added, each with its own callback, so during those
        // callbacks ip may not be selected yet. The delegate is not asked whether they may be
        // deselected.
        for (auto s : std::vector<IndexPath>(selected_)) {
            if (s == ip) continue;
            deselectItemAtIndexPath(s, false);
            if (d) d->collectionViewDidDeselectItemAtIndexPath(*this, s);
        }
    }
    if (!isSelected(ip)) selected_.push_back(ip);
    if (auto* c = cellForItemAtIndexPath(ip)) c->setSelected(true);
    if (d) d->collectionViewDidSelectItemAtIndexPath(*this, ip);
}

// Skips the touch handling, so the item is not highlighted and the delegate is not asked about
// highlighting.
void CollectionView::tapItem(const IndexPath& ip) { selectByUser(ip); }

void CollectionView::touchesBegan(const Touches& touches, const Event& event) {
    if (touches.empty()) return;
    Point p = touches.front()->locationInView(this);
    touchItem_.reset();
    for (auto& [ip, cell] : visible_)
        if (cell->frame().contains(p)) touchItem_ = ip;
    if (touchItem_) {
        auto d = delegate_.lock();
        // A refusal withholds only the highlight; touchItem_ stays, so lifting the finger can
        // still select.
        if (!d || d->collectionViewShouldHighlightItemAtIndexPath(*this, *touchItem_))
            if (auto* c = cellForItemAtIndexPath(*touchItem_)) c->setHighlighted(true);
    }
    ScrollView::touchesBegan(touches, event);
}

void CollectionView::touchesMoved(const Touches& touches, const Event& event) {
    // The base class goes first, so that isDragging() takes this move into account. Once dragging
    // starts, the touch can no longer select.
    ScrollView::touchesMoved(touches, event);
    if (isDragging() && touchItem_) {
        if (auto* c = cellForItemAtIndexPath(*touchItem_)) c->setHighlighted(false);
        touchItem_.reset();
    }
}

void CollectionView::touchesEnded(const Touches& touches, const Event& event) {
    // Read before the base class handles the lift, which may end the drag and hide that there was
    // one.
    bool wasDragging = isDragging();
    ScrollView::touchesEnded(touches, event);
    if (!wasDragging && touchItem_) {
        IndexPath ip = *touchItem_;
        touchItem_.reset();
        if (auto* c = cellForItemAtIndexPath(ip)) c->setHighlighted(false);
        selectByUser(ip);
    }
}

void CollectionView::touchesCancelled(const Touches& touches, const Event& event) {
    // A cancelled touch loses its highlight and selects nothing.
    if (touchItem_)
        if (auto* c = cellForItemAtIndexPath(*touchItem_)) c->setHighlighted(false);
    touchItem_.reset();
    ScrollView::touchesCancelled(touches, event);
}

}  // namespace platform::ui
