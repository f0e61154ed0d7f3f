#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Responder.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

class GestureRecognizer;
class ViewController;
class Window;

// Autoresizing mask bits (the platform's values).
struct Autoresizing {
    static constexpr unsigned None = 0;
    static constexpr unsigned FlexibleLeftMargin = 1 << 0;
    static constexpr unsigned FlexibleWidth = 1 << 1;
    static constexpr unsigned FlexibleRightMargin = 1 << 2;
    static constexpr unsigned FlexibleTopMargin = 1 << 3;
    static constexpr unsigned FlexibleHeight = 1 << 4;
    static constexpr unsigned FlexibleBottomMargin = 1 << 5;
    static constexpr unsigned FlexibleSize = FlexibleWidth | FlexibleHeight;
    static constexpr unsigned FlexibleMargins =
        FlexibleLeftMargin | FlexibleRightMargin | FlexibleTopMargin | FlexibleBottomMargin;
};

// Animation option bits for View::animate (the platform's values).
struct AnimationOptions {
    static constexpr unsigned LayoutSubviews = 1 << 0;
    static constexpr unsigned AllowUserInteraction = 1 << 1;
    static constexpr unsigned BeginFromCurrentState = 1 << 2;
    static constexpr unsigned Repeat = 1 << 3;
    static constexpr unsigned Autoreverse = 1 << 4;
    static constexpr unsigned CurveEaseInOut = 0 << 16;
    static constexpr unsigned CurveEaseIn = 1 << 16;
    static constexpr unsigned CurveEaseOut = 2 << 16;
    static constexpr unsigned CurveLinear = 3 << 16;
    static constexpr unsigned TransitionNone = 0 << 20;
    static constexpr unsigned TransitionFlipFromLeft = 1 << 20;
    static constexpr unsigned TransitionFlipFromRight = 2 << 20;
    static constexpr unsigned TransitionCurlUp = 3 << 20;
    static constexpr unsigned TransitionCurlDown = 4 << 20;
    static constexpr unsigned TransitionCrossDissolve = 5 << 20;
    static constexpr unsigned TransitionFlipFromTop = 6 << 20;
    static constexpr unsigned TransitionFlipFromBottom = 7 << 20;
};

enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };
enum class AnimationTransition { None, FlipFromLeft, FlipFromRight, CurlUp, CurlDown };
enum class TintAdjustmentMode { Automatic, Normal, Dimmed };

// A rectangle on screen and the base of every visible element: geometry (frame, bounds,
// centre, transform; kept in its layer), appearance, the subview tree, layout (autoresizing
// masks applied on resize, layoutSubviews in a coalesced layout pass on the main loop), hit
// testing, coordinate conversion and animations. Views are created with std::make_shared and
// owned by their superview; a view's superview and window are plain back pointers.
// Main thread.
//
// For the renderer: a view draws, bottom to top, its layer (shadow, background, contents,
// standalone kinds), then drawRect(), then its sublayers in order (subviews among them),
// then the border; clipped to its bounds when clipsToBounds(); with alpha() and transform().
class View : public Responder {
public:
    explicit View(const Rect& frame = {});
    ~View() override;

    // Geometry.
    Rect frame() const;
    virtual void setFrame(const Rect& frame);
    Rect bounds() const;
    virtual void setBounds(const Rect& bounds);
    Point center() const;
    void setCenter(Point center);
    AffineTransform transform() const;
    void setTransform(const AffineTransform& transform);

    // Appearance.
    double alpha() const;
    void setAlpha(double alpha);
    bool isHidden() const;
    virtual void setHidden(bool hidden);
    Color backgroundColor() const;
    virtual void setBackgroundColor(const Color& color);
    bool clipsToBounds() const;
    void setClipsToBounds(bool clips);
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode);
    // Inherited from the superview when not set; the platform's blue at the root.
    Color tintColor() const;
    void setTintColor(std::optional<Color> color);
    TintAdjustmentMode tintAdjustmentMode() const { return tintAdjustment_; }
    void setTintAdjustmentMode(TintAdjustmentMode mode);
    // Called when the effective tint colour or adjustment mode changes.
    virtual void tintColorDidChange() {}

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // This view or the first descendant (depth first, in subview order) with the tag.
    View* viewWithTag(int tag) const;
    bool isUserInteractionEnabled() const { return userInteraction_; }
    void setUserInteractionEnabled(bool enabled) { userInteraction_ = enabled; }
    bool isMultipleTouchEnabled() const { return multipleTouch_; }
    void setMultipleTouchEnabled(bool enabled) { multipleTouch_ = enabled; }
    bool isExclusiveTouch() const { return exclusiveTouch_; }
    void setExclusiveTouch(bool exclusive) { exclusiveTouch_ = exclusive; }
    // The name screens give a view (usually the field or property that holds it), for the
    // UI driver and for tree dumps.
    const std::string& accessibilityIdentifier() const { return identifier_; }
    void setAccessibilityIdentifier(std::string id) { identifier_ = std::move(id); }
    const std::string& accessibilityLabel() const { return accessibilityLabel_; }
    void setAccessibilityLabel(std::string label) { accessibilityLabel_ = std::move(label); }

    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool on) { autoresizesSubviews_ = on; }

    const std::shared_ptr<Layer>& layer() const { return layer_; }

    // Hierarchy.
    View* superview() const;
    // Bottom first.
    std::vector<std::shared_ptr<View>> subviews() const;
    Window* window() const;
    // Adding a view that has another superview moves it.
    void addSubview(std::shared_ptr<View> view);
    void insertSubview(std::shared_ptr<View> view, std::size_t index);
    void insertSubviewBelow(std::shared_ptr<View> view, const View* sibling);
    void insertSubviewAbove(std::shared_ptr<View> view, const View* sibling);
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    void exchangeSubviews(std::size_t index1, std::size_t index2);
    // Removing a view that has no superview does nothing. Subclasses may delay the removal
    // (an exit animation) and call View::removeFromSuperview() later.
    virtual void removeFromSuperview();
    bool isDescendantOf(const View* view) const;
    std::shared_ptr<View> sharedView() { return std::static_pointer_cast<View>(shared_from_this()); }

    virtual void willMoveToSuperview(View* newSuperview) {}
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(Window* newWindow) {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View* subview) {}
    virtual void willRemoveSubview(View* subview) {}

    // Layout. setNeedsLayout() schedules a layout pass on the main loop (coalesced); a view
    // whose size changes, a view added to another and the one it is added to need layout.
    virtual void layoutSubviews() {}
    void setNeedsLayout();
    // Lays out this subtree now where needed.
    void layoutIfNeeded();
    bool needsLayout() const { return needsLayout_; }
    virtual Size sizeThatFits(Size size) const;
    void sizeToFit();

    // Drawing: the view's own content in bounds coordinates, between its background and its
    // subviews. The default draws nothing.
    virtual void drawRect(GraphicsContext& context, const Rect& rect) {}
    void setNeedsDisplay();

    // Hit testing, in this view's coordinates. Hidden views, views with alpha below 0.01 and
    // views without user interaction take no touches (nor do their subviews); a point outside
    // the bounds misses, clipping or not.
    virtual View* hitTest(Point point, const Event* event);
    virtual bool pointInside(Point point, const Event* event) const;

    // Conversion between views; nullptr means the window's coordinates.
    Point convertPointToView(Point point, const View* view) const;
    Point convertPointFromView(Point point, const View* view) const;
    Rect convertRectToView(const Rect& rect, const View* view) const;
    Rect convertRectFromView(const Rect& rect, const View* view) const;
    // Where this view's bounds origin lands in window (and screen) coordinates.
    AffineTransform transformToWindow() const;
    // A movement (a finger's travel, a velocity), not a place, between window coordinates and
    // this view's own: turned and scaled by the transforms above and of the view, never moved
    // by its position or its bounds origin. A strip turned a quarter turn feels a sideways
    // stroke as one along its length.
    Point convertMovementFromWindow(Point movement) const;
    Point convertMovementToWindow(Point movement) const;

    // Responder chain: the view controller whose view this is, else the superview.
    Responder* nextResponder() const override;
    ViewController* viewController() const { return viewController_; }
    // Makes the first responder resign when it is this view or inside it.
    virtual bool endEditing(bool force);

    // Gesture recognisers (the view keeps them).
    void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

    // Texts this view itself shows (a label's text, a field's text or placeholder...), for
    // the UI driver and tree dumps; subviews report their own.
    virtual std::vector<std::string> visibleTexts() const { return {}; }
    // Extra facts for a tree dump ("selected", "disabled", ...).
    virtual std::string debugDetails() const { return {}; }

    // Animations (the platform's block animations). The animations block runs at once and
    // sets the end state; the completion runs on the main loop's clock after delay +
    // duration with true, or with false once the animation is interrupted (a new animation
    // of the same property, the view leaving its window). Animations of nothing complete on
    // the next turn.
    static void animate(double duration, double delay, unsigned options, const std::function<void()>& animations,
                        std::function<void(bool finished)> completion = {});
    static void animate(double duration, const std::function<void()>& animations,
                        std::function<void(bool finished)> completion = {});
    // Transitions: the animations block (or the swap of `from` for `to` in from's superview)
    // happens at once; the completion follows the duration.
    static void transition(View* view, double duration, unsigned options, const std::function<void()>& animations,
                           std::function<void(bool finished)> completion = {});
    static void transition(const std::shared_ptr<View>& from, const std::shared_ptr<View>& to, double duration,
                           unsigned options, std::function<void(bool finished)> completion = {});
    // Legacy named animations. Changes between begin and commit belong to the animation;
    // the did-stop callback runs as a completion does. Begin/commit pairs nest.
    static void beginAnimations(const std::string& name);
    static void setAnimationDuration(double seconds);
    static void setAnimationDelay(double seconds);
    static void setAnimationCurve(AnimationCurve curve);
    static void setAnimationRepeatCount(double count);
    static void setAnimationBeginsFromCurrentState(bool on);
    static void setAnimationTransition(AnimationTransition transition, View* view, bool cache);
    static void setAnimationWillStart(std::function<void(const std::string& name)> callback);
    static void setAnimationDidStop(std::function<void(const std::string& name, bool finished)> callback);
    static void commitAnimations();
    static void performWithoutAnimation(const std::function<void()>& changes);
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();

protected:
    // The layer class a view uses (a subclass may return a GradientLayer, say).
    explicit View(const Rect& frame, std::shared_ptr<Layer> layer);

private:
    friend class Layer;
    friend class Window;
    friend class ViewController;
    friend class Application;

    void geometryDidChange(Size oldSize);
    void autoresizeSubviews(Size oldSize, Size newSize);
    void moveTo(View* newSuperview, std::size_t index, bool useIndex, const View* relative, bool above);
    // Moves a direct subview to the top (toFront) or the bottom of the stacking order.
    void restackSubview(const View* view, bool toFront);
    void notifyWindowChange(Window* oldWindow, Window* newWindow, bool before);
    void layoutTree();
    void tintChangedInTree();

    std::shared_ptr<Layer> layer_;
    ViewController* viewController_ = nullptr;
    bool opaque_ = true;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    std::optional<Color> tint_;
    TintAdjustmentMode tintAdjustment_ = TintAdjustmentMode::Automatic;
    int tag_ = 0;
    bool userInteraction_ = true;
    bool multipleTouch_ = false;
    bool exclusiveTouch_ = false;
    std::string identifier_;
    std::string accessibilityLabel_;
    unsigned autoresizingMask_ = Autoresizing::None;
    bool autoresizesSubviews_ = true;
    bool needsLayout_ = true;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
};

}  // namespace platform::ui
