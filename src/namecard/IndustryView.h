#pragma once

#include "namecard/TSRWheelSheet.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

// The industry picker: one wheel of the industries of "industry.plist"; locate().state holds
// the chosen industry, the first one until the wheel turns. Main thread.
class IndustryView final : public TSRWheelSheet {
public:
    // Null when the list cannot be read or is empty.
    static std::shared_ptr<IndustryView> initWithTitle(const std::string& title,
                                                       platform::WeakRef<platform::ui::ActionSheetDelegate> delegate);
    IndustryView(const std::string& title, platform::WeakRef<platform::ui::ActionSheetDelegate> delegate,
                 nlohmann::json industries);

    int numberOfComponentsInPickerView(platform::ui::PickerView&) override { return 1; }
    int pickerViewNumberOfRowsInComponent(platform::ui::PickerView&, int component) override;
    std::optional<std::string> pickerViewTitleForRowForComponent(platform::ui::PickerView&, int row,
                                                                 int component) override;
    void pickerViewDidSelectRowInComponent(platform::ui::PickerView& picker, int row, int component) override;

private:
    nlohmann::json provinces_;
};
