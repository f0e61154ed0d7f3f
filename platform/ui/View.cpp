/*
 * Implements the view tree on top of the layer tree: a view reads its geometry, look and parent
 * from its layer, and parents hold their subviews through the entries of their layer's sublayer
 * list. Adding and inserting go through moveTo, which calls the hooks around the change in a fixed
 * order. Size changes resize the subviews by their masks and flag a layout, which layoutTree later
 * carries out from parent to child. Hit testing and conversion both build on each layer's
 * transform to its superlayer.
 */
#include "platform/ui/View.h"

#include "platform/ui/Animator.h"
#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

View::View(const Rect& frame) : View(frame, std::make_shared<Layer>()) {}

View::View(const Rect& frame, std::shared_ptr<Layer> layer) : layer_(std::move(layer)) {
    // The layer must not be null. It learns its view before the frame is applied, so that it
    // already has its view when its geometry first changes.
    layer_->view_ = this;
    layer_->applyFrame(frame);
}

View::~View() {
    // Recognizers and the layer are shared and may outlive the view, so their plain pointers back
    // to it are cleared here.
    for (auto& r : recognizers_) r->view_ = nullptr;
    if (layer_) layer_->view_ = nullptr;
}

// Geometry -------------------------------------------------------------------------------

Rect View::frame() const { return layer_->frame(); }
void View::setFrame(const Rect& f) { layer_->applyFrame(f); }
Rect View::bounds() const { return layer_->bounds(); }
void View::setBounds(const Rect& b) { layer_->applyBounds(b); }
Point View::center() const { return layer_->position(); }
void View::setCenter(Point c) { layer_->applyPosition(c); }
AffineTransform View::transform() const { return layer_->transform(); }
void View::setTransform(const AffineTransform& t) { layer_->setTransform(t); }

// Runs when the layer already has its new bounds; the caller passes the size from before. A change
// of origin alone neither resizes subviews nor asks for layout.
void View::geometryDidChange(Size oldSize) {
    Size newSize = layer_->bounds().size;
    if (newSize != oldSize) {
        if (autoresizesSubviews_) autoresizeSubviews(oldSize, newSize);
        setNeedsLayout();
    }
}

namespace {
// Shares the change of the superview's extent among the flexible parts (margins and size) in
// proportion to their current lengths, or equally when those are all zero.
void resizeAxis(bool flexLeading, bool flexSize, bool flexTrailing, double oldExtent, double newExtent,
                double& origin, double& size) {
    // For example, a superview growing from 100 to 200 with origin 20, size 60 and a flexible
    // leading margin and size: the sum is 80, so the origin gains 25 and the size 75. That gives
    // 45 and 135, and the fixed trailing margin stays 20.
    double delta = newExtent - oldExtent;
    if (delta == 0) return;
    double leading = origin, trailing = oldExtent - origin - size;
    int count = int(flexLeading) + int(flexSize) + int(flexTrailing);
    if (count == 0) return;
    // A negative margin, as of a subview that sticks out of its superview, counts as zero, so that
    // no part gets a share against the direction of the change.
    double sum = (flexLeading ? std::max(0.0, leading) : 0) + (flexSize ? std::max(0.0, size) : 0) +
                 (flexTrailing ? std::max(0.0, trailing) : 0);
    auto share = [&](bool flex, double value) {
        if (!flex) return 0.0;
        return sum > 0 ? delta * std::max(0.0, value) / sum : delta / count;
    };
    // The trailing margin's share is not stored: it is what the new origin and size leave over.
    double dLeading = share(flexLeading, leading);
    double dSize = share(flexSize, size);
    origin += dLeading;
    size += dSize;
}
}  // namespace

void View::autoresizeSubviews(Size oldSize, Size newSize) {
    for (auto& s : layer_->sublayers()) {
        if (!s.view) continue;
        View* v = s.view.get();
        unsigned m = v->autoresizingMask_;
        if (m == Autoresizing::None) continue;
        // Both axes work on one copy of the frame, so that the subview gets a single change of
        // frame with both results in it.
        Rect f = v->frame();
        resizeAxis(m & Autoresizing::FlexibleLeftMargin, m & Autoresizing::FlexibleWidth,
                   m & Autoresizing::FlexibleRightMargin, oldSize.width, newSize.width, f.origin.x, f.size.width);
        resizeAxis(m & Autoresizing::FlexibleTopMargin, m & Autoresizing::FlexibleHeight,
                   m & Autoresizing::FlexibleBottomMargin, oldSize.height, newSize.height, f.origin.y, f.size.height);
        v->setFrame(f);
    }
}

// Appearance ------------------------------------------------------------------------------

double View::alpha() const { return layer_->opacity(); }
void View::setAlpha(double a) { layer_->setOpacity(a); }
bool View::isHidden() const { return layer_->isHidden(); }
void View::setHidden(bool h) { layer_->setHidden(h); }
Color View::backgroundColor() const { return layer_->backgroundColor(); }
void View::setBackgroundColor(const Color& c) { layer_->setBackgroundColor(c); }
bool View::clipsToBounds() const { return layer_->masksToBounds(); }
void View::setClipsToBounds(bool c) { layer_->setMasksToBounds(c); }
void View::setContentMode(ContentMode m) {
    contentMode_ = m;
    setNeedsDisplay();
}

// Two walks up the tree. The nearest view with an explicit Normal or Dimmed mode decides whether
// the colour is grey, so a Normal view inside a dimmed one keeps its colour. Otherwise the nearest
// tint set on the view or an ancestor wins, then the system's.
Color View::tintColor() const {
    const View* v = this;
    bool dimmed = false;
    for (const View* p = this; p; p = p->superview()) {
        if (p->tintAdjustment_ == TintAdjustmentMode::Dimmed) { dimmed = true; break; }
        if (p->tintAdjustment_ == TintAdjustmentMode::Normal) break;
    }
    if (dimmed) return Color::grey(0.5, 1);
    while (v) {
        if (v->tint_) return *v->tint_;
        v = v->superview();
    }
    return Color::systemTint();
}

void View::setTintColor(std::optional<Color> c) {
    tint_ = std::move(c);
    tintChangedInTree();
}

void View::setTintAdjustmentMode(TintAdjustmentMode mode) {
    tintAdjustment_ = mode;
    tintChangedInTree();
}

void View::tintChangedInTree() {
    tintColorDidChange();
    markDisplayDirty();
    for (auto& s : layer_->sublayers())
        if (s.view && !s.view->tint_) s.view->tintChangedInTree();
}

// Searches depth first, the view itself before its subviews and those from back to front; the
// first match wins.
View* View::viewWithTag(int tag) const {
    if (tag_ == tag) return const_cast<View*>(this);
    for (auto& s : layer_->sublayers())
        if (s.view)
            if (View* v = s.view->viewWithTag(tag)) return v;
    return nullptr;
}

// Hierarchy -------------------------------------------------------------------------------

View* View::superview() const {
    Layer* sup = layer_->superlayer();
    return sup ? sup->owningView() : nullptr;
}

// The result is a copy that owns the views, so a caller can go through it while the hierarchy
// changes.
std::vector<std::shared_ptr<View>> View::subviews() const {
    std::vector<std::shared_ptr<View>> out;
    for (auto& s : layer_->sublayers())
        if (s.view) out.push_back(s.view);
    return out;
}

// Null when the topmost ancestor is not a Window; a window without a superview is its own.
Window* View::window() const {
    const View* v = this;
    while (View* s = v->superview()) v = s;
    return dynamic_cast<Window*>(const_cast<View*>(v));
}

bool View::isDescendantOf(const View* view) const {
    for (const View* v = this; v; v = v->superview())
        if (v == view) return true;
    return false;
}

// The call before the change reaches a view ahead of its subviews, the call after it reaches the
// subviews first.
void View::notifyWindowChange(Window* oldWindow, Window* newWindow, bool before) {
    if (before) willMoveToWindow(newWindow);
    for (auto& s : layer_->sublayers())
        if (s.view) s.view->notifyWindowChange(oldWindow, newWindow, before);
    if (!before) didMoveToWindow();
}

void View::moveTo(View* parent, std::size_t index, bool useIndex, const View* relative, bool above) {
    View* oldSuper = superview();
    Window* oldWindow = window();
    Window* newWindow = parent->window();
    // The old superlayer's entry may be the last owner of this view, so this reference keeps it
    // alive between detaching and inserting. It also becomes the new entry's owner.
    auto keep = sharedView();
    bool changingSuper = oldSuper != parent;
    if (changingSuper) willMoveToSuperview(parent);
    if (oldWindow != newWindow) notifyWindowChange(oldWindow, newWindow, true);
    if (oldSuper) {
        if (changingSuper) oldSuper->willRemoveSubview(this);
        // A move within one window skips this, so the view's animations are not stopped by it.
        if (oldWindow != newWindow && oldWindow) {
            Application::shared().viewLeavingWindow(this);
            layer_->stopAnimations(true);
        }
        layer_->detachFromSuperlayer();
        if (changingSuper) oldSuper->setNeedsLayout();
    }
    // The place is worked out after detaching, so within the same parent the index counts the list
    // without this view. Moving A to index 2 in A, B, C looks at B, C and gives B, C, A.
    auto& list = parent->layer_->sublayers();
    std::size_t at = list.size();
    if (useIndex) {
        at = std::min(index, list.size());
    } else if (relative) {
        // Above B in A, B, C is place 2, below it place 1. A sibling that is not found means the
        // front for above and the back for below.
        auto it = std::find_if(list.begin(), list.end(), [&](const Layer::Sublayer& s) { return s.view.get() == relative; });
        if (it != list.end()) at = static_cast<std::size_t>(it - list.begin()) + (above ? 1 : 0);
        else at = above ? list.size() : 0;
    }
    parent->layer_->insertEntry(Layer::Sublayer{layer_, keep}, at);
    if (oldWindow != newWindow) notifyWindowChange(oldWindow, newWindow, false);
    if (changingSuper) {
        didMoveToSuperview();
        parent->didAddSubview(this);
    }
    setNeedsLayout();
    parent->setNeedsLayout();
    // A view without a tint of its own inherits one, which may differ under the new parent.
    if (!tint_) tintChangedInTree();
}

void View::addSubview(std::shared_ptr<View> view) {
    // Refuses null, the view itself and its own ancestors, since adding an ancestor would close
    // the tree into a loop. The insert methods keep the same rule.
    if (!view || view.get() == this || isDescendantOf(view.get())) return;
    view->moveTo(this, 0, false, nullptr, true);
}

void View::insertSubview(std::shared_ptr<View> view, std::size_t index) {
    if (!view || view.get() == this || isDescendantOf(view.get())) return;
    view->moveTo(this, index, true, nullptr, false);
}

void View::insertSubviewBelow(std::shared_ptr<View> view, const View* sibling) {
    if (!view || view.get() == this || isDescendantOf(view.get())) return;
    if (view.get() == sibling) return;
    view->moveTo(this, 0, false, sibling, false);
}

void View::insertSubviewAbove(std::shared_ptr<View> view, const View* sibling) {
    if (!view || view.get() == this || isDescendantOf(view.get())) return;
    if (view.get() == sibling) return;
    view->moveTo(this, 0, false, sibling, true);
}

void View::bringSubviewToFront(const View* view) { restackSubview(view, true); }

void View::sendSubviewToBack(const View* view) { restackSubview(view, false); }

// Reorders the entry in place, without the hooks that moveTo calls, because neither superview nor
// window changes. The end of the list is the front, as hitTest reads it.
void View::restackSubview(const View* view, bool toFront) {
    if (!view || view->superview() != this) return;
    auto& list = layer_->sublayers_;
    auto it = std::find_if(list.begin(), list.end(), [&](const Layer::Sublayer& s) { return s.view.get() == view; });
    if (it == list.end()) return;
    auto entry = std::move(*it);
    list.erase(it);
    list.insert(toFront ? list.end() : list.begin(), std::move(entry));
    markDisplayDirty();
}

// The indices count entries of the sublayer list, where an entry without a view takes a place too.
// An index out of range leaves the order alone.
void View::exchangeSubviews(std::size_t i, std::size_t j) {
    auto& list = layer_->sublayers_;
    if (i >= list.size() || j >= list.size()) return;
    std::swap(list[i], list[j]);
    markDisplayDirty();
}

void View::removeFromSuperview() {
    View* sup = superview();
    if (!sup) return;
    // Detaching may drop the last other owner, and the hooks after it still need the view.
    auto keep = sharedView();
    // Read before detaching, because window() finds the window by climbing through the superviews.
    Window* oldWindow = window();
    sup->willRemoveSubview(this);
    willMoveToSuperview(nullptr);
    if (oldWindow) {
        notifyWindowChange(oldWindow, nullptr, true);
        Application::shared().viewLeavingWindow(this);
        layer_->stopAnimations(true);
    }
    layer_->detachFromSuperlayer();
    markDisplayDirty();
    if (oldWindow) notifyWindowChange(oldWindow, nullptr, false);
    didMoveToSuperview();
    sup->setNeedsLayout();
}

// Layout ----------------------------------------------------------------------------------

void View::setNeedsLayout() {
    // The flag stays set outside a window, where no pass is scheduled; moveTo calls this again
    // once the view has joined its new parent.
    needsLayout_ = true;
    if (window()) Application::shared().scheduleLayoutPass();
}

void View::layoutIfNeeded() { layoutTree(); }

void View::layoutTree() {
    if (needsLayout_) {
        // Cleared before the callbacks, so that a setNeedsLayout made during them holds for
        // another pass instead of being lost.
        needsLayout_ = false;
        ViewController* vc = viewController_;
        if (vc) vc->viewWillLayoutSubviews();
        layoutSubviews();
        // The callbacks may have given the controller another view; it then hears nothing more
        // about this one.
        if (vc && vc->view_.get() == this) vc->viewDidLayoutSubviews();
    }
    // Subviews are visited even when this view needed no layout, since one deeper down may. They
    // come after their parent, which may just have set their frames.
    for (auto& v : subviews()) v->layoutTree();
}

// By default the current size fits, so sizeToFit changes nothing in size unless a subclass
// overrides this.
Size View::sizeThatFits(Size) const { return bounds().size; }

void View::sizeToFit() {
    Size s = sizeThatFits(bounds().size);
    Rect f = frame();
    setFrame({f.origin, s});
}

void View::setNeedsDisplay() { markDisplayDirty(); }

// Hit testing and conversion -----------------------------------------------------------------

bool View::pointInside(Point p, const Event*) const { return bounds().contains(p); }

// `p` is in this view's own coordinates. A point outside the view ends the search before its
// subviews are asked, so a part of a subview that sticks out is not hit unless pointInside is
// overridden to take it.
View* View::hitTest(Point p, const Event* e) {
    if (isHidden() || !userInteraction_ || alpha() < 0.01) return nullptr;
    if (!pointInside(p, e)) return nullptr;
    // A copy of the list, walked from its end, so that the frontmost subview gets the first
    // chance.
    auto subs = layer_->sublayers();
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
        if (!it->view) continue;
        View* v = it->view.get();
        // toSuperlayer leads from the subview to this view, so its inverse brings the point into
        // the subview's coordinates.
        Point q = v->layer_->toSuperlayer().inverted().apply(p);
        if (View* hit = v->hitTest(q, e)) return hit;
    }
    return this;
}

namespace {
// From `v`'s bounds to its root's bounds coordinates; `root` receives the root view.
AffineTransform toRoot(const View* v, const View*& root) {
    AffineTransform t;
    root = v;
    // Each step appends the next level's transform after those below it. The root's own is left
    // out, so the result ends in the root's bounds coordinates.
    while (View* s = root->superview()) {
        t = t.concat(root->layer()->toSuperlayer());
        root = s;
    }
    return t;
}
}  // namespace

AffineTransform View::transformToWindow() const {
    const View* root = nullptr;
    return toRoot(this, root);
}

namespace {
// From `from`'s coordinates to `to`'s (to its window's when `to` is null).
AffineTransform between(const View* from, const View* to) {
    const View* rootA = nullptr;
    AffineTransform a = toRoot(from, rootA);
    if (!to) return a;
    const View* rootB = nullptr;
    AffineTransform b = toRoot(to, rootB);
    if (rootA != rootB) {
        // Different windows: go through screen coordinates.
        a = a.concat(rootA->layer()->toSuperlayer());
        b = b.concat(rootB->layer()->toSuperlayer());
    }
    // Up from `from` to the shared space, then back down to `to` by the inverse.
    return a.concat(b.inverted());
}
}  // namespace

Point View::convertPointToView(Point p, const View* view) const { return between(this, view).apply(p); }

Point View::convertPointFromView(Point p, const View* view) const {
    if (!view) {
        const View* root = nullptr;
        return toRoot(this, root).inverted().apply(p);
    }
    return view->convertPointToView(p, this);
}

Rect View::convertRectToView(const Rect& r, const View* view) const { return between(this, view).apply(r); }

Point View::convertMovementFromWindow(Point movement) const {
    // Converting the origin as well and subtracting it cancels the offset and leaves scale and
    // rotation. In a view scaled by 2, a window movement of (10, 0) becomes (5, 0).
    const Point a = convertPointFromView({0, 0}, nullptr), b = convertPointFromView(movement, nullptr);
    return {b.x - a.x, b.y - a.y};
}

Point View::convertMovementToWindow(Point movement) const {
    const Point a = convertPointToView({0, 0}, nullptr), b = convertPointToView(movement, nullptr);
    return {b.x - a.x, b.y - a.y};
}

Rect View::convertRectFromView(const Rect& r, const View* view) const {
    if (!view) {
        const View* root = nullptr;
        return toRoot(this, root).inverted().apply(r);
    }
    return view->convertRectToView(r, this);
}

// Responders ------------------------------------------------------------------------------

Responder* View::nextResponder() const {
    // A controller stands in the chain right after its view, ahead of the superview.
    if (viewController_) return viewController_;
    return superview();
}

// True when nothing inside this view is being edited. Without `force` the responder may refuse,
// and its answer is returned.
bool View::endEditing(bool force) {
    Responder* fr = Application::shared().firstResponder();
    auto* v = dynamic_cast<View*>(fr);
    if (!v || !v->isDescendantOf(this)) return true;
    if (force) {
        Application::shared().forceResign(fr);
        return true;
    }
    return fr->resignFirstResponder();
}

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> r) {
    if (!r) return;
    // A recognizer belongs to one view at a time. Removal clears its view pointer, so it has to
    // come before the new one is set.
    if (r->view_ && r->view_ != this) r->view_->removeGestureRecognizer(r.get());
    if (std::find(recognizers_.begin(), recognizers_.end(), r) != recognizers_.end()) return;
    r->view_ = this;
    recognizers_.push_back(std::move(r));
}

void View::removeGestureRecognizer(const GestureRecognizer* r) {
    auto it = std::find_if(recognizers_.begin(), recognizers_.end(), [&](auto& p) { return p.get() == r; });
    // A recognizer attached elsewhere is not in this list and keeps its view.
    if (it == recognizers_.end()) return;
    (*it)->view_ = nullptr;
    recognizers_.erase(it);
}

}  // namespace platform::ui
