#pragma once

#include "platform/ui/Control.h"

#include <memory>
#include <optional>
#include <string>

namespace platform::ui {

class Image;

// An on/off switch, 51 x 31 points, as system version 7 draws it: a track that fills with the
// on tint and a round thumb, no text on it (TextSwitch is the switch with texts). The on and off
// images a screen gives are kept for it but, as on that system, not drawn. A tap flips it and
// sends value changed; setting it from code sends nothing. Main thread.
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

    void setFrame(const Rect& frame) override;
    void touchesEnded(const Touches& touches, const Event& event) override;
    Size sizeThatFits(Size) const override { return {51, 31}; }
    void drawRect(GraphicsContext& context, const Rect& rect) override;
    std::string debugDetails() const override;

    // The track and thumb of a switch in `bounds`, on or off; without tints, the system's.
    static void drawTrack(GraphicsContext& context, const Rect& bounds, bool on, const std::optional<Color>& onTint,
                          const std::optional<Color>& thumbTint);
    // Whether the touches that end on `control` lifted inside it (within the tracking slop):
    // a tap that flips a switch.
    static bool liftedInside(Control& control, const Touches& touches);

private:
    bool on_ = false;
    std::optional<Color> onTint_;
    std::optional<Color> thumbTint_;
    std::shared_ptr<const Image> onImage_;
    std::shared_ptr<const Image> offImage_;
};

}  // namespace platform::ui
