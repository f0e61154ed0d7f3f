/*
 * Declares the model of one bar button: what it shows, whether it is enabled and what it fires.
 * The factories create the item in shared ownership, which trigger relies on. Setters that affect
 * its look store the new value and then call changed(), which runs the single listener; the
 * listener gets no arguments and reads the item afresh. Setting the tag, the target or the action
 * notifies nobody.
 */
#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/TargetAction.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

// Declarations are enough here, because the item holds images and views only through shared_ptr.
class Image;
class View;

enum class BarButtonItemStyle { Plain, Bordered, Done };
enum class BarButtonSystemItem {
    Done, Cancel, Edit, Save, Add, FlexibleSpace, FixedSpace, Compose, Reply, Action, Organize,
    Bookmarks, Search, Refresh, Stop, Camera, Trash, Play, Pause, Rewind, FastForward, Undo, Redo,
};

// An item of a navigation bar or toolbar: a title, an image, a system item or a custom view,
// with a target-action fired when its button is tapped (a custom view handles its own taps).
// The bar that shows it rebuilds its button when it changes. Main thread.
class BarButtonItem : public std::enable_shared_from_this<BarButtonItem> {
public:
    BarButtonItem() = default;
    virtual ~BarButtonItem() = default;

    static std::shared_ptr<BarButtonItem> withTitle(std::string title, BarButtonItemStyle style = BarButtonItemStyle::Plain);
    static std::shared_ptr<BarButtonItem> withImage(std::shared_ptr<const Image> image,
                                                    BarButtonItemStyle style = BarButtonItemStyle::Plain);
    static std::shared_ptr<BarButtonItem> withCustomView(std::shared_ptr<View> view);
    static std::shared_ptr<BarButtonItem> withSystemItem(BarButtonSystemItem item);
    // The overloads with a target build the item through the plain factory of the same name and
    // then bind the action, so title, image and style rules live in one place.
    template <class T, class M>
    static std::shared_ptr<BarButtonItem> withTitle(std::string title, BarButtonItemStyle style, T* target, M action) {
        auto item = withTitle(std::move(title), style);
        item->setTarget(target, action);
        return item;
    }
    template <class T, class M>
    static std::shared_ptr<BarButtonItem> withImage(std::shared_ptr<const Image> image, BarButtonItemStyle style,
                                                    T* target, M action) {
        auto item = withImage(std::move(image), style);
        item->setTarget(target, action);
        return item;
    }
    template <class T, class M>
    static std::shared_ptr<BarButtonItem> withSystemItem(BarButtonSystemItem system, T* target, M action) {
        auto item = withSystemItem(system);
        item->setTarget(target, action);
        return item;
    }

    // Replaces the target-action (an item has one, as on the platform).
    template <class T, class M>
    void setTarget(T* target, M action) { action_ = bindAction<BarButtonItem>(target, action); hasAction_ = true; }
    // Replaces whatever setTarget or an earlier setAction bound. hasAction_ is read back from the
    // bound call, so a binding without one makes trigger do nothing.
    void setAction(std::function<void(BarButtonItem&)> action) {
        action_ = bindCallback<BarButtonItem>(std::move(action));
        hasAction_ = bool(action_.call);
    }
    bool hasAction() const { return hasAction_; }
    // What a tap on the item's button does.
    void trigger();

    const std::string& title() const { return title_; }
    // The value is stored before changed() runs, so a listener that reads title() already sees the
    // new text. The other notifying setters keep the same order.
    void setTitle(std::string t) { title_ = std::move(t); changed(); }
    const std::shared_ptr<const Image>& image() const { return image_; }
    void setImage(std::shared_ptr<const Image> i) { image_ = std::move(i); changed(); }
    BarButtonItemStyle style() const { return style_; }
    void setStyle(BarButtonItemStyle s) { style_ = s; changed(); }
    std::optional<BarButtonSystemItem> systemItem() const { return system_; }
    const std::shared_ptr<View>& customView() const { return customView_; }
    void setCustomView(std::shared_ptr<View> v) { customView_ = std::move(v); changed(); }
    bool isEnabled() const { return enabled_; }
    // Besides telling the bar, this blocks the action itself: trigger checks enabled_ even when it
    // is called directly.
    void setEnabled(bool e) { enabled_ = e; changed(); }
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    double width() const { return width_; }
    void setWidth(double w) { width_ = w; changed(); }
    const std::optional<Color>& tintColor() const { return tint_; }
    void setTintColor(std::optional<Color> c) { tint_ = std::move(c); changed(); }

    // The bar showing the item listens here.
    void setOnChange(std::function<void()> f) { onChange_ = std::move(f); }

private:
    // An item that no bar listens to can be changed freely; the call is then skipped, as invoking
    // an empty std::function would throw.
    void changed() { if (onChange_) onChange_(); }

    std::string title_;
    std::shared_ptr<const Image> image_;
    BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
    // Set by withSystemItem alone and without a setter, so an item made any other way reports no
    // system item.
    std::optional<BarButtonSystemItem> system_;
    std::shared_ptr<View> customView_;
    bool enabled_ = true;
    int tag_ = 0;
    double width_ = 0;
    std::optional<Color> tint_;
    TargetAction<BarButtonItem> action_;
    bool hasAction_ = false;
    // Holds one listener: setting another replaces the first, and an empty function ends the
    // notifications.
    std::function<void()> onChange_;
};

}  // namespace platform::ui
