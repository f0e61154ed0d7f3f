#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

#include <memory>

// What the pay tab's choosers (area, industry, merchant area and category) share: a view over
// the whole screen laid on a dimmed backdrop over the key window, with a white panel along the
// bottom holding "取消" at its top left and "确定" at its top right. "确定" reports the choice
// (confirmAction) and closes; "取消" and a tap outside the panel close without a report. Nothing
// is animated. The window keeps the chooser while it shows (backdrop, then chooser); closing
// lets both go, and a closed chooser is not shown again. Main thread.
class TSRPaySelectOverlayView : public platform::ui::View, public platform::ui::GestureRecognizerDelegate {
public:
    // The panel's height: 210 for the pickers, 184 for the industry grid.
    explicit TSRPaySelectOverlayView(double panelHeight);

    // Lays the backdrop and the chooser over the key window, then runs willShow() and
    // didShow(); nothing without a key window.
    void show();
    // "确定": report() to the delegate, then close.
    void confirmAction();
    // "取消", a tap outside the panel, or after "确定": takes the backdrop (and with it the
    // chooser) off the window.
    void removeSelf();

    const std::shared_ptr<platform::ui::View>& fieldBg() const { return fieldBg_; }
    // The backdrop while the overlay shows (the window holds it), else null.
    std::shared_ptr<platform::ui::ImageView> dimView() const { return dimView_.lock(); }
    const std::shared_ptr<platform::ui::Button>& cancelButton() const { return cancelButton_; }
    const std::shared_ptr<platform::ui::Button>& confirmButton() const { return confirmButton_; }

    // The tap outside: begins only for a touch outside the panel.
    bool gestureRecognizerShouldBegin(platform::ui::GestureRecognizer& recognizer) override;

    // Where the buttons end: what lies below them in the panel starts here.
    static constexpr double kButtonsBottom = 31;

protected:
    // Before the overlay is laid (a default choice), after it is laid (the preselection),
    // the report of "确定", and what to let go when closing.
    virtual void willShow() {}
    virtual void didShow() {}
    virtual void report() = 0;
    virtual void didClose() {}

private:
    std::shared_ptr<platform::ui::View> fieldBg_;
    // Weak: the backdrop holds this view, so a strong hold back would keep both for good.
    std::weak_ptr<platform::ui::ImageView> dimView_;
    std::shared_ptr<platform::ui::Button> cancelButton_;
    std::shared_ptr<platform::ui::Button> confirmButton_;
};
