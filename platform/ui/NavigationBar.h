#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::ui {

class Image;

enum class BarStyle { Default = 0, Black = 1, BlackTranslucent = 2 };

// The bar across the top of a navigation controller (or a stand-alone bar with its own item
// stack): the top item's title or title view in the middle, its left items (or a back button
// showing the item below's back title or title) from the left edge, its right items from the
// right edge inwards. Bar tint, style, translucency, background image and title attributes
// come from the shared appearance when the bar is made. Main thread.
class NavigationBar : public View {
public:
    static constexpr double kHeight = 44;
    static constexpr double kEdgeMargin = 16;
    static constexpr double kItemSpacing = 8;

    // Defaults every new bar starts from (the platform's appearance proxy).
    struct Appearance {
        std::optional<Color> barTintColor;
        std::optional<Color> tintColor;
        std::optional<BarStyle> barStyle;
        std::optional<bool> translucent;
        std::shared_ptr<const Image> backgroundImage;
        std::optional<Font> titleFont;
        std::optional<Color> titleColor;
    };
    static Appearance& appearance();

    explicit NavigationBar(const Rect& frame = {});

    const std::optional<Color>& barTintColor() const { return barTint_; }
    void setBarTintColor(std::optional<Color> c) { barTint_ = std::move(c); setNeedsDisplay(); }
    BarStyle barStyle() const { return barStyle_; }
    void setBarStyle(BarStyle s);
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool t);
    const std::shared_ptr<const Image>& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(std::shared_ptr<const Image> image) { backgroundImage_ = std::move(image); setNeedsDisplay(); }
    const std::shared_ptr<const Image>& shadowImage() const { return shadowImage_; }
    void setShadowImage(std::shared_ptr<const Image> image) { shadowImage_ = std::move(image); setNeedsDisplay(); }
    void setTitleTextAttributes(std::optional<Font> font, std::optional<Color> color);

    // Items, bottom first.
    const std::vector<std::shared_ptr<NavigationItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<NavigationItem>> items, bool animated = false);
    void pushNavigationItem(std::shared_ptr<NavigationItem> item, bool animated = false);
    std::shared_ptr<NavigationItem> popNavigationItem(bool animated = false);
    NavigationItem* topItem() const { return items_.empty() ? nullptr : items_.back().get(); }
    NavigationItem* backItem() const { return items_.size() < 2 ? nullptr : items_[items_.size() - 2].get(); }

    // Run when the back button is tapped (a navigation controller pops); a stand-alone bar
    // pops its own item.
    void setOnBack(std::function<void()> f) { onBack_ = std::move(f); }

    Label* titleLabel() const { return titleLabel_.get(); }
    Button* backButton() const { return backButton_.get(); }

    void layoutSubviews() override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;
    void tintColorDidChange() override;

private:
    void rebuild();
    std::shared_ptr<View> viewForItem(const std::shared_ptr<BarButtonItem>& item);
    Color effectiveTitleColor() const;

    std::optional<Color> barTint_;
    BarStyle barStyle_ = BarStyle::Default;
    bool translucent_ = true;
    std::shared_ptr<const Image> backgroundImage_;
    std::shared_ptr<const Image> shadowImage_;
    std::optional<Font> titleFont_;
    std::optional<Color> titleColor_;
    std::vector<std::shared_ptr<NavigationItem>> items_;
    std::function<void()> onBack_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<View> titleView_;
    std::shared_ptr<Button> backButton_;
    std::vector<std::shared_ptr<View>> leftViews_;
    std::vector<std::shared_ptr<View>> rightViews_;
    std::vector<double> leftWidths_;    // fixed spaces and explicit widths
    std::vector<double> rightWidths_;
};

}  // namespace platform::ui
