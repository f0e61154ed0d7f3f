/*
 * Keeps a tree of layers with their geometry, appearance and running animations. A setter stores
 * its value and then reports it through changed, which raises the global display generation and
 * tells the animator. Where a layer belongs to a view, frame, bounds and removal go through that
 * view first, and the apply methods do the layer's own part. Parents own their sublayers, while
 * the pointer back to the parent is plain and has to be cleared by hand. Animation callbacks run
 * from the main loop, not inside the call that adds or removes the animation.
 */
#include "platform/ui/Layer.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {
// Only ever counts up, so comparing it with a remembered value tells whether something asked for a
// redraw since.
std::uint64_t gDisplayGeneration = 1;
// Gives every added animation its own number, even when a key is used again.
std::uint64_t gAnimationSerial = 0;
}  // namespace

std::uint64_t displayGeneration() { return gDisplayGeneration; }
void markDisplayDirty() { ++gDisplayGeneration; }

double LayerAnimation::totalDuration() const {
    // A duration of 0 counts as 0.25 s. Three repeats of that with autoreverse and a begin time of
    // 1 give 0.25 * 3 * 2 + 1 = 2.5 s.
    double d = duration > 0 ? duration : 0.25;
    double repeats = repeatCount > 0 ? repeatCount : 1;
    // An infinite or enormous repeat count means the animation never ends by itself.
    if (!std::isfinite(repeats) || repeats >= 1e9) return std::numeric_limits<double>::infinity();
    return d * repeats * (autoreverses ? 2 : 1) + std::max(0.0, beginTime);
}

Layer::Layer() = default;

Layer::~Layer() {
    // A sublayer held elsewhere can outlive this layer and must not keep a pointer to it.
    for (auto& s : sublayers_) s.layer->superlayer_ = nullptr;
    Animator::shared().layerDestroyed(this);
}

// Call it once the new value is stored; the key names the property that changed.
void Layer::changed(const char* key) {
    markDisplayDirty();
    Animator::shared().noteChange(this, key);
}

// Geometry ------------------------------------------------------------------------------

AffineTransform Layer::toSuperlayer() const {
    // bounds point q -> superlayer: position + T(q - (origin + anchor * size))
    Point a{bounds_.origin.x + anchor_.x * bounds_.size.width, bounds_.origin.y + anchor_.y * bounds_.size.height};
    // Moves the anchor to the origin so that the transform turns and scales around it. For bounds
    // of 100 x 40, a centred anchor, no transform and position (60, 30), the corner (0, 0) goes to
    // (-50, -20) and then to (10, 10).
    AffineTransform t = AffineTransform::translation(-a.x, -a.y);
    t = t.concat(AffineTransform{transform_.a, transform_.b, transform_.c, transform_.d, 0, 0});
    t = t.concat(AffineTransform::translation(position_.x + transform_.tx, position_.y + transform_.ty));
    return t;
}

// The frame is not stored: it follows from bounds, anchor, transform and position.
Rect Layer::frame() const { return toSuperlayer().apply(bounds_); }

void Layer::setFrame(const Rect& f) {
    if (view_) view_->setFrame(f);
    else applyFrame(f);
}

// Works backwards from a frame to the bounds size and position that produce it, leaving the
// transform and the bounds origin alone.
void Layer::applyFrame(const Rect& f) {
    Size old = bounds_.size;
    Size size = f.size;
    if (!transform_.isIdentity()) {
        // A w x h box covers |a|w + |c|h across and |b|w + |d|h down once transformed; these lines
        // solve the two equations for w and h. At scale 2 a 100 x 60 frame gives 200 / 4 = 50 by
        // 120 / 4 = 30. At 45 degrees the determinant is practically zero, no single size follows,
        // and the old one stays.
        double a = std::abs(transform_.a), b = std::abs(transform_.b), c = std::abs(transform_.c),
               d = std::abs(transform_.d);
        double det = a * d - c * b;
        if (std::abs(det) > 1e-12) {
            size.width = std::max(0.0, (f.size.width * d - f.size.height * c) / det);
            size.height = std::max(0.0, (f.size.height * a - f.size.width * b) / det);
        } else {
            size = bounds_.size;
        }
    }
    bounds_.size = size;
    // Place the position so that the transformed box starts at the frame's origin.
    position_ = {0, 0};
    // Measured with the position at zero, the box shows only the offset due to anchor and
    // transform. A 100 x 40 box anchored at its centre starts at (-50, -20), so a frame at (10,
    // 10) needs position (60, 30).
    Rect box = toSuperlayer().apply(bounds_);
    position_ = {f.origin.x - box.origin.x, f.origin.y - box.origin.y};
    changed("position");
    if (old != bounds_.size) changed("bounds");
    // Comes last, so that the view is told when size and position are both final.
    geometryChanged(old);
}

void Layer::setBounds(const Rect& b) {
    if (view_) view_->setBounds(b);
    else applyBounds(b);
}

void Layer::applyBounds(const Rect& b) {
    Size old = bounds_.size;
    bounds_ = b;
    changed("bounds");
    geometryChanged(old);
}

void Layer::setPosition(Point p) { applyPosition(p); }

void Layer::applyPosition(Point p) {
    position_ = p;
    changed("position");
    // Passing the current size as the old one says that the size did not change.
    geometryChanged(bounds_.size);
}

void Layer::setAnchorPoint(Point p) {
    anchor_ = p;
    changed("anchorPoint");
    geometryChanged(bounds_.size);
}

void Layer::setTransform(const AffineTransform& t) {
    transform_ = t;
    changed("transform");
    geometryChanged(bounds_.size);
}

void Layer::geometryChanged(Size oldSize) {
    if (view_) view_->geometryDidChange(oldSize);
}

// Appearance -----------------------------------------------------------------------------

void Layer::setBackgroundColor(const Color& c) { background_ = c; changed("backgroundColor"); }
void Layer::setCornerRadius(double r) { cornerRadius_ = r; changed("cornerRadius"); }
void Layer::setBorderWidth(double w) { borderWidth_ = w; changed("borderWidth"); }
void Layer::setBorderColor(const Color& c) { borderColor_ = c; changed("borderColor"); }
void Layer::setMasksToBounds(bool m) { masksToBounds_ = m; changed("masksToBounds"); }
void Layer::setOpacity(double o) { opacity_ = o; changed("opacity"); }
void Layer::setHidden(bool h) { hidden_ = h; changed("hidden"); }
void Layer::setNeedsDisplay() { markDisplayDirty(); }

// A layer without a view belongs to the nearest layer above it that has one; nullptr if none does.
View* Layer::owningView() const {
    for (const Layer* l = this; l; l = l->superlayer_)
        if (l->view_) return l->view_;
    return nullptr;
}

// Tree ------------------------------------------------------------------------------------

Layer::Sublayer Layer::detachFromSuperlayer() {
    Sublayer entry;
    if (!superlayer_) return entry;
    auto& list = superlayer_->sublayers_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->layer.get() == this) {
            entry = std::move(*it);
            list.erase(it);
            break;
        }
    }
    superlayer_ = nullptr;
    return entry;
}

void Layer::insertEntry(Sublayer entry, std::size_t index) {
    // An index past the end appends.
    index = std::min(index, sublayers_.size());
    entry.layer->superlayer_ = this;
    sublayers_.insert(sublayers_.begin() + static_cast<long>(index), std::move(entry));
    markDisplayDirty();
}

void Layer::addSublayer(std::shared_ptr<Layer> layer) { insertSublayer(std::move(layer), sublayers_.size()); }

void Layer::insertSublayer(std::shared_ptr<Layer> layer, std::size_t index) {
    if (!layer || layer.get() == this) return;
    // This layer must have a view too; without one, a view's layer is not inserted and stays where
    // it is.
    if (layer->view_) {
        // A view's layer moves with its view.
        if (view_) {
            auto v = layer->view_->sharedView();
            view_->insertSubview(v, index);
        }
        return;
    }
    auto keep = layer;
    if (layer->superlayer_) {
        if (layer->superlayer_ == this) {
            auto& list = sublayers_;
            auto it = std::find_if(list.begin(), list.end(), [&](const Sublayer& s) { return s.layer == layer; });
            // Taking the layer out moves later siblings down by one. Moving A to index 2 in [A, B,
            // C] becomes index 1 of [B, C] and gives [B, A, C], with A still just before C.
            if (it != list.end() && static_cast<std::size_t>(it - list.begin()) < index) --index;
        }
        layer->detachFromSuperlayer();
    }
    insertEntry(Sublayer{keep, nullptr}, index);
}

// The index is counted with the layer still in its old place; insertSublayer makes the correction.
// An unknown sibling puts the layer at the bottom here, and at the top in insertSublayerAbove.
void Layer::insertSublayerBelow(std::shared_ptr<Layer> layer, const Layer* sibling) {
    auto it = std::find_if(sublayers_.begin(), sublayers_.end(), [&](const Sublayer& s) { return s.layer.get() == sibling; });
    insertSublayer(std::move(layer), it == sublayers_.end() ? 0 : static_cast<std::size_t>(it - sublayers_.begin()));
}

void Layer::insertSublayerAbove(std::shared_ptr<Layer> layer, const Layer* sibling) {
    auto it = std::find_if(sublayers_.begin(), sublayers_.end(), [&](const Sublayer& s) { return s.layer.get() == sibling; });
    insertSublayer(std::move(layer),
                   it == sublayers_.end() ? sublayers_.size() : static_cast<std::size_t>(it - sublayers_.begin()) + 1);
}

void Layer::removeFromSuperlayer() {
    if (view_) {
        view_->removeFromSuperview();
        return;
    }
    if (!superlayer_) return;
    // The parent may hold the last reference; this one keeps the layer alive until the method is
    // done.
    auto keep = shared_from_this();
    stopAnimations(true);
    detachFromSuperlayer();
    markDisplayDirty();
}

// Animations ------------------------------------------------------------------------------

void Layer::addAnimation(const LayerAnimation& animation, const std::string& key) {
    // A private copy: later changes to the caller's object do not reach the running animation.
    auto copy = std::make_shared<LayerAnimation>(animation);
    std::string k = key.empty() ? "animation-" + std::to_string(gAnimationSerial + 1) : key;
    // An animation already under this key is stopped and reported as unfinished.
    removeAnimation(k);
    std::uint64_t serial = ++gAnimationSerial;
    animations_.push_back({k, copy, serial});
    markDisplayDirty();
    std::weak_ptr<Layer> weak = weak_from_this();
    auto* loop = RunLoop::mainIfAny();
    // Without a main loop the animation is listed, but no callback or timed end follows.
    if (!loop) return;
    loop->post([copy] {
        if (copy->delegate) copy->delegate->animationDidStart(*copy);
    });
    double total = copy->totalDuration();
    if (!std::isfinite(total)) return;
    // Looks the animation up by serial, not key: a newer one under the same key must not be ended
    // by the old one's timer. The weak pointer lets the layer go before the time is up.
    loop->schedule(seconds(total), [weak, serial] {
        auto self = weak.lock();
        if (!self) return;
        auto it = std::find_if(self->animations_.begin(), self->animations_.end(),
                               [&](const Running& r) { return r.serial == serial; });
        if (it == self->animations_.end()) return;
        // Erasing the entry invalidates the iterator and drops the list's reference, so the
        // callbacks use this one.
        auto anim = it->animation;
        if (anim->removedOnCompletion) self->animations_.erase(it);
        markDisplayDirty();
        if (anim->delegate) anim->delegate->animationDidStop(*anim, true);
        if (anim->onStop) anim->onStop(true);
    });
}

namespace {
void postStopped(const std::shared_ptr<LayerAnimation>& anim) {
    auto* loop = RunLoop::mainIfAny();
    auto stop = [anim] {
        if (anim->delegate) anim->delegate->animationDidStop(*anim, false);
        if (anim->onStop) anim->onStop(false);
    };
    // Posted, so a callback that adds or removes animations does not run while the list is being
    // changed.
    if (loop) loop->post(stop);
}
}  // namespace

void Layer::removeAnimation(const std::string& key) {
    auto it = std::find_if(animations_.begin(), animations_.end(), [&](const Running& r) { return r.key == key; });
    if (it == animations_.end()) return;
    auto anim = it->animation;
    animations_.erase(it);
    markDisplayDirty();
    postStopped(anim);
}

void Layer::removeAllAnimations() {
    // The list is emptied before the notices go out; clear puts the moved-from vector into a known
    // state.
    auto list = std::move(animations_);
    animations_.clear();
    for (auto& r : list) postStopped(r.animation);
    if (!list.empty()) markDisplayDirty();
}

void Layer::stopAnimations(bool includeSublayers) {
    removeAllAnimations();
    Animator::shared().interruptLayer(this);
    if (includeSublayers)
        for (auto& s : sublayers_) s.layer->stopAnimations(true);
}

// Returns the running copy itself, not the object that was passed to addAnimation.
std::shared_ptr<LayerAnimation> Layer::animationForKey(const std::string& key) const {
    for (const auto& r : animations_)
        if (r.key == key) return r.animation;
    return nullptr;
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& r : animations_) keys.push_back(r.key);
    return keys;
}

// Standalone kinds -------------------------------------------------------------------------

void GradientLayer::drawInContext(GraphicsContext& ctx) const {
    if (colors.empty()) return;
    Rect b = bounds();
    ctx.save();
    ctx.clip(cornerRadius() > 0 ? Path::roundedRect(b, cornerRadius()) : Path::rect(b));
    Gradient g{colors, locations};
    // Start and end points are fractions of the bounds: x = 0.5 in bounds 200 wide lies 100 from
    // the left edge.
    ctx.drawLinearGradient(g, {b.minX() + startPoint.x * b.width(), b.minY() + startPoint.y * b.height()},
                           {b.minX() + endPoint.x * b.width(), b.minY() + endPoint.y * b.height()});
    ctx.restore();
}

void ShapeLayer::drawInContext(GraphicsContext& ctx) const {
    if (path.empty()) return;
    // The fill goes first so that the stroke's inner half stays visible over it.
    if (!fillColor.isClear()) ctx.fill(path, fillColor);
    if (!strokeColor.isClear() && lineWidth > 0) ctx.stroke(path, strokeColor, lineWidth);
}

}  // namespace platform::ui
