/*
 * Holds the tab items, a parallel list of buttons and one index that serves both, along with the
 * colours and images the bar is painted with. Most look setters just store a value and ask for a
 * redraw, while the items, the selection and the selected tint also reach into the buttons. The
 * owner hears of taps through a single callback.
 */
#pragma once

#include "platform/ui/TabBarButton.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform::ui {

class Image;

// The bar of tabs at the bottom of a tab bar controller: one TabBarButton per item, the
// selected one highlighted. A tap on a tab reports its index to the owner. Main thread.
class TabBar : public View {
public:
    // The bar does not enforce this height. TabBarController uses it to place the bar and to work
    // out the room left for a screen.
    static constexpr double kHeight = 49;

    explicit TabBar(const Rect& frame = {});

    const std::vector<std::shared_ptr<TabBarItem>>& items() const { return items_; }
    // Replaces every button, so a pointer got earlier from buttonAt must not be used afterwards.
    void setItems(std::vector<std::shared_ptr<TabBarItem>> items);
    // Null when there are no items or the index lies past the end.
    TabBarItem* selectedItem() const { return selected_ < items_.size() ? items_[selected_].get() : nullptr; }
    // Moves the highlight without calling the onSelect callback, so the owner can call it while
    // handling a tap without starting another round.
    void setSelectedIndex(std::size_t index);
    TabBarButton* buttonAt(std::size_t index) const { return index < buttons_.size() ? buttons_[index].get() : nullptr; }

    const std::optional<Color>& barTintColor() const { return barTint_; }
    void setBarTintColor(std::optional<Color> c) { barTint_ = std::move(c); setNeedsDisplay(); }
    const std::optional<Color>& selectedImageTintColor() const { return selectedTint_; }
    void setSelectedImageTintColor(std::optional<Color> c);
    const std::shared_ptr<const Image>& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(std::shared_ptr<const Image> i) { backgroundImage_ = std::move(i); setNeedsDisplay(); }
    const std::shared_ptr<const Image>& selectionIndicatorImage() const { return selectionIndicator_; }
    void setSelectionIndicatorImage(std::shared_ptr<const Image> i) { selectionIndicator_ = std::move(i); setNeedsDisplay(); }
    const std::shared_ptr<const Image>& shadowImage() const { return shadowImage_; }
    void setShadowImage(std::shared_ptr<const Image> i) { shadowImage_ = std::move(i); setNeedsDisplay(); }
    bool isTranslucent() const { return translucent_; }
    // Changes the fill only when there is neither a background image nor a bar tint.
    // TabBarController also reads it to decide whether a screen reaches under the bar.
    void setTranslucent(bool t) { translucent_ = t; setNeedsDisplay(); }

    // There is one slot, and TabBarController fills it for its own bar; setting another callback
    // there would cut the controller off from taps.
    void setOnSelect(std::function<void(std::size_t)> f) { onSelect_ = std::move(f); }

    void layoutSubviews() override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;

private:
    std::vector<std::shared_ptr<TabBarItem>> items_;
    std::vector<std::shared_ptr<TabBarButton>> buttons_;
    std::size_t selected_ = 0;
    std::optional<Color> barTint_;
    std::optional<Color> selectedTint_;
    std::shared_ptr<const Image> backgroundImage_;
    std::shared_ptr<const Image> selectionIndicator_;
    std::shared_ptr<const Image> shadowImage_;
    bool translucent_ = true;
    std::function<void(std::size_t)> onSelect_;
};

}  // namespace platform::ui
