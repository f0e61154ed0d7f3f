#pragma once

#include "namecard/ProvinceCityWheels.h"
#include "namecard/TSRWheelSheet.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

// The province and city picker: two wheels, the provinces of "ProvincesAndCities.plist" on the
// left and the cities of the chosen province on the right. locate() holds a whole choice
// (province, city, coordinates) from creation on; the first province and its first city until
// a wheel turns. Main thread.
class TSLocateView final : public TSRWheelSheet {
public:
    // Null when the list cannot be read or holds no city to choose.
    static std::shared_ptr<TSLocateView> initWithTitle(const std::string& title,
                                                       platform::WeakRef<platform::ui::ActionSheetDelegate> delegate);
    TSLocateView(const std::string& title, platform::WeakRef<platform::ui::ActionSheetDelegate> delegate,
                 ProvinceCityWheels wheels);

    int numberOfComponentsInPickerView(platform::ui::PickerView&) override { return 2; }
    int pickerViewNumberOfRowsInComponent(platform::ui::PickerView&, int component) override;
    std::optional<std::string> pickerViewTitleForRowForComponent(platform::ui::PickerView&, int row,
                                                                 int component) override;
    void pickerViewDidSelectRowInComponent(platform::ui::PickerView& picker, int row, int component) override;

private:
    ProvinceCityWheels wheels_;
};
