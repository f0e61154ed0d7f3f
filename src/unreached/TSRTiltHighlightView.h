#pragma once

#include "platform/ui/View.h"

// A thin bar that draws a highlight in its highlight colour, brightest at its middle and
// fading towards both ends; on a phone the highlight follows the device's tilt. There is no
// motion sensor here, so it stays in the middle. Main thread.
class TSRTiltHighlightView : public platform::ui::View {
public:
    using platform::ui::View::View;

    const platform::ui::Color& highlightColor() const { return highlightColor_; }
    void setHighlightColor(const platform::ui::Color& color) {
        highlightColor_ = color;
        setNeedsDisplay();
    }

    void drawRect(platform::ui::GraphicsContext& context, const platform::ui::Rect& rect) override;

private:
    platform::ui::Color highlightColor_ = platform::ui::Color::white();
};
