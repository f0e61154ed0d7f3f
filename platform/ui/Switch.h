#pragma once

#include "platform/ui/Control.h"

#include <memory>
#include <optional>
#include <string>

namespace platform::ui {

class Image;

// An on/off switch, 51 x 31 points, as system version 7 draws it: a track that fills with the
// on tint and a round thumb, no text on it. The on and off texts (and images) a screen gives are
// kept for it but, as on that system, not drawn. A tap flips it and sends value changed; setting
// it from code sends nothing. Main thread.
class Switch : public Control {
public:
    explicit Switch(const Rect& frame = {});

    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false);
    const std::optional<Color>& onTintColor() const { return onTint_; }
    void setOnTintColor(std::optional<Color> c) { onTint_ = std::move(c); setNeedsDisplay(); }
    const std::optional<Color>& thumbTintColor() const { return thumbTint_; }
    void setThumbTintColor(std::optional<Color> c) { thumbTint_ = std::move(c); setNeedsDisplay(); }
    void setOnImage(std::shared_ptr<const Image> i) { onImage_ = std::move(i); }
    void setOffImage(std::shared_ptr<const Image> i) { offImage_ = std::move(i); }
    const std::string& onText() const { return onText_; }
    void setOnText(std::string text) { onText_ = std::move(text); }
    const std::string& offText() const { return offText_; }
    void setOffText(std::string text) { offText_ = std::move(text); }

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
    std::string onText_;
    std::string offText_;
};

}  // namespace platform::ui
