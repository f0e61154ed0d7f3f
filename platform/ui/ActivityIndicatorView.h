/*
 * Declares a busy indicator whose state is a style, an optional colour and two flags that together
 * decide whether it is hidden.
 */
#pragma once

#include "platform/ui/View.h"

#include <optional>

namespace platform::ui {

enum class ActivityIndicatorViewStyle { WhiteLarge, White, Gray };

// The spinning busy indicator; hidden while stopped unless told otherwise. Main thread.
class ActivityIndicatorView : public View {
public:
    explicit ActivityIndicatorView(ActivityIndicatorViewStyle style = ActivityIndicatorViewStyle::White);

    ActivityIndicatorViewStyle style() const { return style_; }
    // Repaints but keeps the frame, so a change to or from WhiteLarge (37 against 20 points) needs
    // a resize by the caller.
    void setStyle(ActivityIndicatorViewStyle s);
    const std::optional<Color>& color() const { return color_; }
    void setColor(std::optional<Color> c) { color_ = std::move(c); setNeedsDisplay(); }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool h);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }

    Size sizeThatFits(Size) const override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;
    std::string debugDetails() const override { return animating_ ? " animating" : ""; }

private:
    ActivityIndicatorViewStyle style_;
    // When empty, drawing takes the colour from the style: grey for Gray, white for the other two.
    std::optional<Color> color_;
    bool hidesWhenStopped_ = true;
    bool animating_ = false;
};

}  // namespace platform::ui
