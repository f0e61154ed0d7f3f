#pragma once

#include "platform/foundation/WeakRef.h"
#include "platform/ui/Button.h"

#include <memory>
#include <string>

namespace platform::ui {

class RadioButton;

// Hears that a radio button became checked, by a tap or from code.
class RadioButtonDelegate {
public:
    virtual ~RadioButtonDelegate() = default;
    virtual void didSelectedRadioButton(RadioButton& button, const std::string& groupId) = 0;
};

// A radio button: a round mark and a title. Of the buttons that share a group id, at most one
// is checked; checking one (a tap, or setChecked(true)) unchecks the others and tells its
// delegate. Groups are process-wide, like the buttons on screen. Main thread.
class RadioButton : public Button {
public:
    RadioButton(std::string groupId, const Rect& frame = {});
    ~RadioButton() override;

    const std::string& groupId() const { return groupId_; }
    bool checked() const { return checked_; }
    void setChecked(bool checked);
    void setDelegate(WeakRef<RadioButtonDelegate> d) { delegate_ = std::move(d); }

    Rect titleRectForContentRect(const Rect& contentRect) const override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;

private:
    std::string groupId_;
    bool checked_ = false;
    WeakRef<RadioButtonDelegate> delegate_;
};

}  // namespace platform::ui
