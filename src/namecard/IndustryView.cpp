/*
 * Feeds a one-wheel sheet from a bundled list of industries. initWithTitle loads and checks the
 * list, the constructor makes the view the wheel's data source and delegate, and the wheel's
 * callbacks then read names from provinces_ and write the chosen one to the sheet's locate.
 */
#include "namecard/IndustryView.h"

#include "namecard/TSRPickerList.h"

std::shared_ptr<IndustryView> IndustryView::initWithTitle(const std::string& title,
                                                          platform::WeakRef<platform::ui::ActionSheetDelegate> delegate) {
    auto industries = TSRPickerList::load("industry.plist");
    // Only the first entry is checked, because the constructor takes its name as the initial
    // choice; calling the constructor directly skips this check.
    if (!TSRPickerList::text(TSRPickerList::entry(industries, 0), "State")) return nullptr;
    return std::make_shared<IndustryView>(title, std::move(delegate), std::move(industries));
}

IndustryView::IndustryView(const std::string& title, platform::WeakRef<platform::ui::ActionSheetDelegate> delegate,
                           nlohmann::json industries)
    : TSRWheelSheet(title, std::move(delegate)), provinces_(std::move(industries)) {
    // Set here so that a sheet confirmed without turning the wheel still carries an industry.
    mutableLocate().state = TSRPickerList::text(TSRPickerList::entry(provinces_, 0), "State");
    locatePicker()->setDataSource(this);
    locatePicker()->setDelegate(this);
}

int IndustryView::pickerViewNumberOfRowsInComponent(platform::ui::PickerView&, int) {
    return TSRPickerList::count(provinces_);
}

std::optional<std::string> IndustryView::pickerViewTitleForRowForComponent(platform::ui::PickerView&, int row, int) {
    return TSRPickerList::text(TSRPickerList::entry(provinces_, row), "State");
}

// Reads the same entry and key as the row's title, so the stored choice is the text shown.
void IndustryView::pickerViewDidSelectRowInComponent(platform::ui::PickerView&, int row, int) {
    mutableLocate().state = TSRPickerList::text(TSRPickerList::entry(provinces_, row), "State");
}
