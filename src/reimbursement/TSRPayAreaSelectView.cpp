#include "reimbursement/TSRPayAreaSelectView.h"

#include "namecard/TSRPickerList.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"

namespace {

const nlohmann::json& provinceCities(const nlohmann::json& province) {
    static const nlohmann::json kNone = nlohmann::json::array();
    const auto& cities = platform::json::array(province, "Cities");
    return cities.is_array() ? cities : kNone;
}

int cityRowIn(const nlohmann::json& cities, const std::optional<std::string>& city) {
    for (int i = 0; i < TSRPickerList::count(cities); ++i) {
        if (TSRPickerList::text(TSRPickerList::entry(cities, i), "city") == city) return i;
    }
    return -1;
}

}  // namespace

TSRPayAreaSelectView::TSRPayAreaSelectView() : provinces_(TSRPickerList::load("ProvincesAndCities.plist")) {
    const auto& first = TSRPickerList::entry(provinces_, 0);
    cities_ = provinceCities(first);
    locate_.state = TSRPickerList::text(first, "State");
    chooseCity(TSRPickerList::entry(cities_, 0));
}

std::string TSRPayAreaSelectView::areaText(const TSLocation& locate) {
    const std::string state = locate.state.value_or("");
    const std::string city = locate.city.value_or("");
    if (state == kMunicipalities || state == kSpecialRegions) return city;
    return state + "|" + city;
}

std::optional<std::pair<std::string, std::string>> TSRPayAreaSelectView::groupCity(const std::string& text) const {
    if (text.empty()) return std::nullopt;
    for (const char* group : {kMunicipalities, kSpecialRegions}) {
        const auto& cities = provinceCities(TSRPickerList::entry(provinces_, provinceIndex(group)));
        if (cityRowIn(cities, text) >= 0) return std::pair{std::string(group), text};
    }
    return std::nullopt;
}

int TSRPayAreaSelectView::provinceIndex(const std::optional<std::string>& state) const {
    for (int i = 0; i < TSRPickerList::count(provinces_); ++i) {
        if (TSRPickerList::text(TSRPickerList::entry(provinces_, i), "State") == state) return i;
    }
    return -1;
}

void TSRPayAreaSelectView::updateAreaPickerView() {
    const std::string area = currentArea_.value_or("");
    if (platform::text::contains(area, "|")) {
        const auto pieces = platform::text::split(area, "|");
        locate_.state = pieces.front();
        locate_.city = pieces.back();
    } else if (auto found = groupCity(area)) {
        locate_.state = found->first;
        locate_.city = found->second;
    }
    const int province = provinceIndex(locate_.state);
    if (province >= 0) cities_ = provinceCities(TSRPickerList::entry(provinces_, province));
    const int left = province >= 0 ? province : TSRPickerList::count(provinces_) / 2;
    const int city = cityRowIn(cities_, locate_.city);
    const int right = city >= 0 ? city : TSRPickerList::count(cities_) / 2;
    selectRows(left, right);
}

int TSRPayAreaSelectView::pickerViewNumberOfRowsInComponent(platform::ui::PickerView&, int component) {
    return TSRPickerList::count(component == 0 ? provinces_ : cities_);
}

std::string TSRPayAreaSelectView::titleForRow(int row, int component) {
    if (component == 0) return TSRPickerList::text(TSRPickerList::entry(provinces_, row), "State").value_or("");
    return TSRPickerList::text(TSRPickerList::entry(cities_, row), "city").value_or("");
}

void TSRPayAreaSelectView::pickerViewDidSelectRowInComponent(platform::ui::PickerView& picker, int row,
                                                             int component) {
    if (component == 0) {
        const auto& province = TSRPickerList::entry(provinces_, row);
        cities_ = provinceCities(province);
        picker.selectRow(0, 1, false);
        picker.reloadComponent(1);
        locate_.state = TSRPickerList::text(province, "State");
        chooseCity(TSRPickerList::entry(cities_, 0));
    } else {
        chooseCity(TSRPickerList::entry(cities_, row));
    }
}

void TSRPayAreaSelectView::chooseCity(const nlohmann::json& city) {
    locate_.city = TSRPickerList::text(city, "city");
    locate_.latitude = TSRPickerList::number(city, "lat");
    locate_.longitude = TSRPickerList::number(city, "lon");
}

void TSRPayAreaSelectView::report() {
    if (auto d = delegate_.lock()) d->finishPickingAreaWithArea(areaText(locate_));
}

void TSRPayAreaSelectView::didClose() {
    provinces_ = nlohmann::json::array();
    cities_ = nlohmann::json::array();
}
