#pragma once

#include "platform/ui/Control.h"

#include <memory>
#include <string>

namespace platform::ui {

class Label;

// An on/off switch with texts, of the size its frame gives it: the track and thumb of the
// plain switch (Switch), with the on text on the track while on and the off text while off, on
// the side the thumb leaves free. Unlike the plain switch it keeps any frame. A tap flips it and
// sends value changed; setting it from code sends nothing. Main thread.
class TextSwitch final : public Control {
public:
    explicit TextSwitch(const Rect& frame = {});

    bool isOn() const { return on_; }
    void setOn(bool on);
    const std::string& onText() const { return onText_; }
    void setOnText(std::string text);
    const std::string& offText() const { return offText_; }
    void setOffText(std::string text);

    void touchesEnded(const Touches& touches, const Event& event) override;
    void layoutSubviews() override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;
    std::string debugDetails() const override;

private:
    void showState();

    bool on_ = false;
    std::string onText_;
    std::string offText_;
    std::shared_ptr<Label> text_;
};

}  // namespace platform::ui
