/*
 * Turns an area text into wheel positions and the wheels' choice back into an area text. Opening
 * the view runs updateAreaPickerView(), which writes the text into the choice held by wheels_ and
 * moves both columns. The picker's callbacks pass row counts, titles and turns to the same wheels,
 * and report() formats their choice for the delegate.
 */
#include "reimbursement/TSRPayAreaSelectView.h"

#include "platform/foundation/Text.h"

#include <algorithm>

TSRPayAreaSelectView::TSRPayAreaSelectView() = default;

// The group names stand for no real province, so they are dropped: "直辖市" with "上海" gives "上海",
// while "广东" with "深圳" gives "广东|深圳". An unset part counts as empty text.
std::string TSRPayAreaSelectView::areaText(const TSLocation& locate) {
    const std::string state = locate.state.value_or("");
    const std::string city = locate.city.value_or("");
    if (state == kMunicipalities || state == kSpecialRegions) return city;
    return state + "|" + city;
}

// The way back from areaText() for a text without a province: it looks through the cities of both
// groups and pairs the name with the group that holds it. An empty or unlisted name gives nothing.
std::optional<std::pair<std::string, std::string>> TSRPayAreaSelectView::groupCity(const std::string& text) const {
    if (text.empty()) return std::nullopt;
    for (const char* group : {kMunicipalities, kSpecialRegions}) {
        const auto names = wheels_.cityNamesOf(group);
        if (std::find(names.begin(), names.end(), text) != names.end()) return std::pair{std::string(group), text};
    }
    return std::nullopt;
}

void TSRPayAreaSelectView::updateAreaPickerView() {
    const std::string area = currentArea_.value_or("");
    // A reference into the wheels, so what is written here is also what locate() and report()
    // read. A text that matches neither form leaves the choice as it stood.
    auto& choice = wheels_.choice();
    if (platform::text::contains(area, "|")) {
        const auto pieces = platform::text::split(area, "|");
        choice.state = pieces.front();
        choice.city = pieces.back();
    } else if (auto found = groupCity(area)) {
        choice.state = found->first;
        choice.city = found->second;
    }
    // The province's cities are put on the right wheel before the city is looked up and the rows
    // are counted. A name that isn't found gives a negative row, and that column then opens at its
    // middle: row 17 of 34.
    const int province = wheels_.provinceRow(choice.state);
    if (province >= 0) wheels_.showCitiesOf(province);
    const int left = province >= 0 ? province : wheels_.rowsIn(0) / 2;
    const int city = wheels_.cityRow(choice.city);
    const int right = city >= 0 ? city : wheels_.rowsIn(1) / 2;
    selectRows(left, right);
}

int TSRPayAreaSelectView::pickerViewNumberOfRowsInComponent(platform::ui::PickerView&, int component) {
    return wheels_.rowsIn(component == 0 ? 0 : 1);
}

std::string TSRPayAreaSelectView::titleForRow(int row, int component) {
    return wheels_.title(row, component == 0 ? 0 : 1).value_or("");
}

void TSRPayAreaSelectView::pickerViewDidSelectRowInComponent(platform::ui::PickerView& picker, int row,
                                                             int component) {
    wheels_.turn(picker, row, component == 0 ? 0 : 1);
}

void TSRPayAreaSelectView::report() {
    // The delegate is held weakly; if it has gone, the choice is dropped without a report.
    if (auto d = delegate_.lock()) d->finishPickingAreaWithArea(areaText(wheels_.choice()));
}

void TSRPayAreaSelectView::didClose() { wheels_.clear(); }
