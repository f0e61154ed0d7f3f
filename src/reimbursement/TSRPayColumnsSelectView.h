#pragma once

#include "reimbursement/TSRPaySelectOverlayView.h"

#include "platform/ui/PickerView.h"

#include <memory>
#include <optional>
#include <string>

// The two-column picker of the area choosers (provinces and cities, merchant areas and
// categories): the overlay's 210-point panel with a picker below its buttons, each column half
// the screen wide, rows 30 points high, each row a new centred black label. A subclass gives the
// rows' texts and hears the user's picks. Main thread.
class TSRPayColumnsSelectView : public TSRPaySelectOverlayView,
                                public platform::ui::PickerViewDataSource,
                                public platform::ui::PickerViewDelegate {
public:
    static constexpr double kPanelHeight = 210;
    static constexpr double kRowHeight = 30;

    TSRPayColumnsSelectView();

    const std::shared_ptr<platform::ui::PickerView>& picker() const { return picker_; }

    int numberOfComponentsInPickerView(platform::ui::PickerView&) override { return 2; }
    std::optional<double> pickerViewWidthForComponent(platform::ui::PickerView&, int) override;
    std::optional<double> pickerViewRowHeightForComponent(platform::ui::PickerView&, int) override {
        return kRowHeight;
    }
    std::shared_ptr<platform::ui::View> pickerViewViewForRowForComponentReusingView(
        platform::ui::PickerView& picker, int row, int component, std::shared_ptr<platform::ui::View> reusing) override;

protected:
    // The text of a row ("" when there is none).
    virtual std::string titleForRow(int row, int component) = 0;
    // Connects the columns (on the first call), reloads them and moves the left column to
    // `left`, then the right one to `right`, both animated.
    void selectRows(int left, int right);

private:
    std::shared_ptr<platform::ui::PickerView> picker_;
};
