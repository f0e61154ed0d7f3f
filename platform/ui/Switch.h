#pragma once

#include "platform/ui/Control.h"

#include <memory>
#include <optional>

namespace platform::ui {

class Image;

// An on/off switch, 51 x 31 points. A tap flips it and sends value changed. Main thread.
class Switch : public Control {
public:
    explicit Switch(const Rect& frame = {});

    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false);
    const std::optional<Color>& onTintColor() const { return onTint_; }
    void setOnTintColor(std::optional<Color> c) { onTint_ = std::move(c); setNeedsDisplay(); }
    const std::optional<Color>& thumbTintColor() const { return thumbTint_; }
    void setThumbTintColor(std::optional<Color> c) { thumbTint_ = std::move(c); setNeedsDisplay(); }
    void setOnImage(std::shared_ptr<const Image> i) { onImage_ = std::move(i); setNeedsDisplay(); }
    void setOffImage(std::shared_ptr<const Image> i) { offImage_ = std::move(i); setNeedsDisplay(); }

    void setFrame(const Rect& frame) override;
    void touchesEnded(const Touches& touches, const Event& event) override;
    Size sizeThatFits(Size) const override { return {51, 31}; }
    void drawRect(GraphicsContext& context, const Rect& rect) override;
    std::string debugDetails() const override;

private:
    bool on_ = false;
    std::optional<Color> onTint_;
    std::optional<Color> thumbTint_;
    std::shared_ptr<const Image> onImage_;
    std::shared_ptr<const Image> offImage_;
};

}  // namespace platform::ui
