/*
 * Connects the wheels to the sheet's picker: the picker's questions go to wheels_, and each turn
 * is copied back into the sheet's own location.
 */
#include "namecard/TSLocateView.h"

std::shared_ptr<TSLocateView> TSLocateView::initWithTitle(const std::string& title,
                                                          platform::WeakRef<platform::ui::ActionSheetDelegate> delegate) {
    // The list is loaded before any sheet exists, so a failure costs no view, and the loaded
    // wheels are then moved in instead of being read again.
    ProvinceCityWheels wheels;
    if (!wheels.hasCities()) return nullptr;
    return std::make_shared<TSLocateView>(title, std::move(delegate), std::move(wheels));
}

TSLocateView::TSLocateView(const std::string& title, platform::WeakRef<platform::ui::ActionSheetDelegate> delegate,
                           ProvinceCityWheels wheels)
    : TSRWheelSheet(title, std::move(delegate)), wheels_(std::move(wheels)) {
    // Reads the member, as the `wheels` parameter has been moved from by now.
    mutableLocate() = wheels_.choice();
    locatePicker()->setDataSource(this);
    locatePicker()->setDelegate(this);
}

int TSLocateView::pickerViewNumberOfRowsInComponent(platform::ui::PickerView&, int component) {
    return wheels_.rowsIn(component);
}

std::optional<std::string> TSLocateView::pickerViewTitleForRowForComponent(platform::ui::PickerView&, int row,
                                                                           int component) {
    return wheels_.title(row, component);
}

void TSLocateView::pickerViewDidSelectRowInComponent(platform::ui::PickerView& picker, int row, int component) {
    wheels_.turn(picker, row, component);
    // Replaces the whole location, so anything else written into it lasts only until the next
    // turn.
    mutableLocate() = wheels_.choice();
}
