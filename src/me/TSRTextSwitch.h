#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>

// An on/off switch of any size with a text on its track ("ON" while on, "OFF" while off): a
// rounded orange track with the thumb on the right while on, a grey one with the thumb on the
// left while off. A tap flips it and sends value changed; setting it from code sends nothing.
// Main thread.
class TSRTextSwitch final : public platform::ui::Control {
public:
    explicit TSRTextSwitch(const platform::ui::Rect& frame);

    bool isOn() const { return on_; }
    void setOn(bool on);
    void setOnText(std::string text);
    void setOffText(std::string text);

    void touchesEnded(const platform::ui::Touches& touches, const platform::ui::Event& event) override;
    void layoutSubviews() override;
    void drawRect(platform::ui::GraphicsContext& context, const platform::ui::Rect& rect) override;
    std::string debugDetails() const override;

private:
    void showState();

    bool on_ = false;
    std::string onText_ = "ON";
    std::string offText_ = "OFF";
    std::shared_ptr<platform::ui::Label> text_;
};
