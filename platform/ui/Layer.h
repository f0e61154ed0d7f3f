#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/GraphicsContext.h"

#include <any>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

class Image;
class Layer;
class View;

struct LayerAnimation;

// Told when a layer animation starts and stops (held strongly, as the platform's animation
// objects hold their delegate).
class AnimationDelegate {
public:
    virtual ~AnimationDelegate() = default;
    virtual void animationDidStart(LayerAnimation&) {}
    virtual void animationDidStop(LayerAnimation&, bool finished) {}
};

// A Core-Animation-style animation added to a layer under a key: basic (from/to on a key
// path), keyframe (values and key times), a group, or a transition (push, fade...). The layer
// keeps its model values: these only describe motion. The stop callbacks run on the main
// loop's clock when the animation's time is up (finished), or when it is replaced, removed or
// its layer leaves the window (not finished). A duration of 0 means the default 0.25 s; a
// repeat count of infinity (or >= 1e9) never ends by itself.
struct LayerAnimation {
    enum class Kind { Basic, Keyframe, Group, Transition };

    Kind kind = Kind::Basic;
    std::string keyPath;
    std::any fromValue, toValue, byValue;
    std::vector<std::any> values;
    std::vector<double> keyTimes;
    std::vector<std::shared_ptr<LayerAnimation>> animations;   // Group
    std::string transitionType;      // "fade", "push", "moveIn", "reveal"
    std::string transitionSubtype;   // "fromTop", "fromBottom", "fromLeft", "fromRight"
    double duration = 0;
    double beginTime = 0;
    double repeatCount = 0;          // 0: once
    bool autoreverses = false;
    bool removedOnCompletion = true;
    std::string fillMode = "removed";
    std::string timingFunction;      // "easeIn", "easeOut", "easeInEaseOut", "linear"

    std::shared_ptr<AnimationDelegate> delegate;
    std::function<void(bool finished)> onStop;

    // Seconds until the animation ends by itself; infinity when it repeats forever.
    double totalDuration() const;
};

// What a view draws with, and a standalone drawing layer: geometry (position, bounds,
// anchor point, transform), background, corner radius, border, shadow, opacity, clipping,
// contents and sublayers. A view's layer holds the view's geometry (the view's frame and
// centre are computed from it). A view's subviews are its layer's sublayers that belong to
// views, so standalone sublayers and subviews share one drawing order, as on the platform.
// Main thread.
class Layer : public std::enable_shared_from_this<Layer> {
public:
    Layer();
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    // Geometry.
    Rect bounds() const { return bounds_; }
    void setBounds(const Rect& b);
    Point position() const { return position_; }
    void setPosition(Point p);
    // Changing the anchor keeps the position, so the frame moves (as on the platform).
    Point anchorPoint() const { return anchor_; }
    void setAnchorPoint(Point p);
    const AffineTransform& transform() const { return transform_; }
    void setTransform(const AffineTransform& t);
    // The bounding box of the transformed bounds in the superlayer. Setting it with a
    // transform in place picks the bounds size whose transformed box has the frame's size.
    Rect frame() const;
    void setFrame(const Rect& f);
    double zPosition() const { return zPosition_; }
    void setZPosition(double z) { zPosition_ = z; changed("zPosition"); }

    // Appearance.
    const Color& backgroundColor() const { return background_; }
    void setBackgroundColor(const Color& c);
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double r);
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double w);
    const Color& borderColor() const { return borderColor_; }
    void setBorderColor(const Color& c);
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool m);
    double opacity() const { return opacity_; }
    void setOpacity(double o);
    bool isHidden() const { return hidden_; }
    void setHidden(bool h);
    const Color& shadowColor() const { return shadowColor_; }
    void setShadowColor(const Color& c) { shadowColor_ = c; changed("shadowColor"); }
    double shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(double o) { shadowOpacity_ = o; changed("shadowOpacity"); }
    Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(Size s) { shadowOffset_ = s; changed("shadowOffset"); }
    double shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(double r) { shadowRadius_ = r; changed("shadowRadius"); }
    // Content image, drawn under `contentsGravity` (a ContentMode).
    const std::shared_ptr<const Image>& contents() const { return contents_; }
    void setContents(std::shared_ptr<const Image> image) { contents_ = std::move(image); changed("contents"); }
    ContentMode contentsGravity() const { return contentsGravity_; }
    void setContentsGravity(ContentMode m) { contentsGravity_ = m; changed("contentsGravity"); }
    // A layer whose filled area (alpha) masks this one (a ShapeLayer ellipse, say).
    const std::shared_ptr<Layer>& mask() const { return mask_; }
    void setMask(std::shared_ptr<Layer> m) { mask_ = std::move(m); changed("mask"); }

    // Sublayers, bottom first. For a view's layer this includes its subviews' layers.
    struct Sublayer {
        std::shared_ptr<Layer> layer;
        std::shared_ptr<View> view;   // set when the sublayer is a view's layer (keeps the view)
    };
    const std::vector<Sublayer>& sublayers() const { return sublayers_; }
    void addSublayer(std::shared_ptr<Layer> layer);
    void insertSublayer(std::shared_ptr<Layer> layer, std::size_t index);
    void insertSublayerBelow(std::shared_ptr<Layer> layer, const Layer* sibling);
    void insertSublayerAbove(std::shared_ptr<Layer> layer, const Layer* sibling);
    void removeFromSuperlayer();
    Layer* superlayer() const { return superlayer_; }
    // The view this is the layer of (nullptr for a standalone layer).
    View* view() const { return view_; }
    // The nearest view at or above this layer.
    View* owningView() const;

    // Extra content of standalone layer kinds (gradients, shapes), drawn after the
    // background and contents, in bounds coordinates.
    virtual void drawInContext(GraphicsContext&) const {}

    // Animations.
    void addAnimation(const LayerAnimation& animation, const std::string& key);
    void removeAnimation(const std::string& key);
    void removeAllAnimations();
    std::shared_ptr<LayerAnimation> animationForKey(const std::string& key) const;
    std::vector<std::string> animationKeys() const;

    void setNeedsDisplay();

    // Geometry helpers: the map from this layer's bounds coordinates to its superlayer's.
    AffineTransform toSuperlayer() const;

protected:
    // Tells the view system (display, animations in flight) that `key` changed.
    void changed(const char* key);

private:
    friend class View;
    void applyFrame(const Rect& f);
    void applyBounds(const Rect& b);
    void applyPosition(Point p);
    void geometryChanged(Size oldSize);
    void insertEntry(Sublayer entry, std::size_t index);
    Sublayer detachFromSuperlayer();
    void stopAnimations(bool includeSublayers);

    Rect bounds_;
    Point position_;
    Point anchor_{0.5, 0.5};
    AffineTransform transform_;
    double zPosition_ = 0;
    Color background_;
    double cornerRadius_ = 0;
    double borderWidth_ = 0;
    Color borderColor_ = Color::black();
    bool masksToBounds_ = false;
    double opacity_ = 1;
    bool hidden_ = false;
    Color shadowColor_ = Color::black();
    double shadowOpacity_ = 0;
    Size shadowOffset_{0, -3};
    double shadowRadius_ = 3;
    std::shared_ptr<const Image> contents_;
    ContentMode contentsGravity_ = ContentMode::ScaleToFill;
    std::shared_ptr<Layer> mask_;
    std::vector<Sublayer> sublayers_;
    Layer* superlayer_ = nullptr;
    View* view_ = nullptr;

    struct Running {
        std::string key;
        std::shared_ptr<LayerAnimation> animation;
        std::uint64_t serial = 0;
    };
    std::vector<Running> animations_;
};

// A layer filled with a linear gradient (colours at locations from start to end, in unit
// coordinates of the bounds).
class GradientLayer : public Layer {
public:
    std::vector<Color> colors;
    std::vector<double> locations;
    Point startPoint{0.5, 0};
    Point endPoint{0.5, 1};
    void drawInContext(GraphicsContext& ctx) const override;
};

// A layer that fills and strokes a path.
class ShapeLayer : public Layer {
public:
    Path path;
    Color fillColor = Color::black();
    Color strokeColor = Color::clear();
    double lineWidth = 1;
    void drawInContext(GraphicsContext& ctx) const override;
};

// The process-wide counter of visible changes: every change to a view or layer moves it on.
// Hosts compare it with the value they last drew (Window::isDirty()).
std::uint64_t displayGeneration();
void markDisplayDirty();

}  // namespace platform::ui
