#pragma once

#include "namecard/TSLocation.h"

#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"

#include <memory>
#include <string>

// What the region and the industry picker share: a sheet with a title, a cancel and a confirm
// button and a wheel picker, that pushes in at the foot of a view and reports its closing to
// its action-sheet delegate (index 0 cancelled, 1 confirmed, with the choice in locate()). A
// sheet is made for one use; the view it is shown in keeps it until it has gone. Main thread.
class TSRWheelSheet : public platform::ui::ActionSheet,
                      public platform::ui::PickerViewDataSource,
                      public platform::ui::PickerViewDelegate {
public:
    static constexpr double kBarHeight = 44;

    platform::ui::Label* titleLabel() const { return titleLabel_.get(); }
    platform::ui::PickerView* locatePicker() const { return locatePicker_.get(); }
    const TSLocation& locate() const { return locate_; }

    // Pushes in from the top at the foot of `view` (the caller has sized the sheet).
    void showInView(platform::ui::View* view);
    // The two buttons: close the sheet and report 0 or 1 at once; the sheet leaves its view
    // 0.3 s later. A confirmation with nothing to choose from reports 0.
    void cancel();
    void confirm();

    void layoutSubviews() override;
    platform::ui::Size sizeThatFits(platform::ui::Size size) const override { return size; }

protected:
    TSRWheelSheet(const std::string& title, platform::WeakRef<platform::ui::ActionSheetDelegate> delegate);
    TSLocation& mutableLocate() { return locate_; }

private:
    void close(int index);

    std::shared_ptr<platform::ui::Label> titleLabel_;
    std::shared_ptr<platform::ui::PickerView> locatePicker_;
    std::shared_ptr<platform::ui::Button> cancelButton_;
    std::shared_ptr<platform::ui::Button> confirmButton_;
    TSLocation locate_;
    bool closed_ = false;
};
