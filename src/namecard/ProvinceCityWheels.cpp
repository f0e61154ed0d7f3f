/*
 * Serves the two wheels out of one loaded list, with cities_ as a working copy of the shown
 * province's cities. The constructor and turn() move cities_ and choice_ together, while
 * showCitiesOf() moves cities_ alone. Right-wheel rows, titles and cityRow() read cities_, so
 * their answers depend on which province was shown last.
 */
#include "namecard/ProvinceCityWheels.h"

#include "namecard/TSRPickerList.h"

#include "platform/ui/PickerView.h"

namespace {

const nlohmann::json& citiesOfProvince(const nlohmann::json& province) {
    // Static because the function returns a reference: a missing or malformed "Cities" still gives
    // the caller an array that outlives the call.
    static const nlohmann::json kNone = nlohmann::json::array();
    if (!province.is_object()) return kNone;
    auto it = province.find("Cities");
    return it != province.end() && it->is_array() ? *it : kNone;
}

}  // namespace

ProvinceCityWheels::ProvinceCityWheels() : provinces_(TSRPickerList::load("ProvincesAndCities.plist")) {
    const auto& first = TSRPickerList::entry(provinces_, 0);
    cities_ = citiesOfProvince(first);
    choice_.state = TSRPickerList::text(first, "State");
    chooseCity(TSRPickerList::entry(cities_, 0));
}

bool ProvinceCityWheels::hasCities() const {
    // Looks at the first province alone, the one the opening choice comes from; cities further
    // down the list do not count.
    return TSRPickerList::count(citiesOfProvince(TSRPickerList::entry(provinces_, 0))) > 0;
}

int ProvinceCityWheels::rowsIn(int component) const {
    if (component == 0) return TSRPickerList::count(provinces_);
    if (component == 1) return TSRPickerList::count(cities_);
    return 0;
}

std::optional<std::string> ProvinceCityWheels::title(int row, int component) const {
    if (component == 0) return TSRPickerList::text(TSRPickerList::entry(provinces_, row), "State");
    if (component == 1) return TSRPickerList::text(TSRPickerList::entry(cities_, row), "city");
    return std::nullopt;
}

void ProvinceCityWheels::turn(platform::ui::PickerView& picker, int row, int component) {
    if (component == 0) {
        const auto& province = TSRPickerList::entry(provinces_, row);
        // Must come before the reload below, which asks for the right wheel's rows and titles out
        // of cities_.
        cities_ = citiesOfProvince(province);
        picker.selectRow(0, 1, false);
        picker.reloadComponent(1);
        choice_.state = TSRPickerList::text(province, "State");
        chooseCity(TSRPickerList::entry(cities_, 0));
    } else if (component == 1) {
        // The state stays as it is, since the cities shown belong to the province already chosen.
        chooseCity(TSRPickerList::entry(cities_, row));
    }
}

int ProvinceCityWheels::provinceRow(const std::optional<std::string>& state) const {
    for (int i = 0; i < TSRPickerList::count(provinces_); ++i) {
        // Compares optionals, so an absent `state` matches the first province without a "State"
        // text.
        if (TSRPickerList::text(TSRPickerList::entry(provinces_, i), "State") == state) return i;
    }
    return -1;
}

int ProvinceCityWheels::cityRow(const std::optional<std::string>& city) const {
    for (int i = 0; i < TSRPickerList::count(cities_); ++i) {
        if (TSRPickerList::text(TSRPickerList::entry(cities_, i), "city") == city) return i;
    }
    return -1;
}

// choice_ keeps its old province and city, so a caller restoring a saved place sets choice() as
// well. cityRow() finds a city of that province only after this call.
void ProvinceCityWheels::showCitiesOf(int row) { cities_ = citiesOfProvince(TSRPickerList::entry(provinces_, row)); }

std::vector<std::string> ProvinceCityWheels::cityNamesOf(const std::optional<std::string>& state) const {
    std::vector<std::string> names;
    // An unknown state passes -1 on as the row, so the entry lookup has to accept a row outside
    // the list.
    const auto& cities = citiesOfProvince(TSRPickerList::entry(provinces_, provinceRow(state)));
    for (int i = 0; i < TSRPickerList::count(cities); ++i) {
        names.push_back(TSRPickerList::text(TSRPickerList::entry(cities, i), "city").value_or(""));
    }
    return names;
}

void ProvinceCityWheels::clear() {
    // choice_ is left alone and can still be read after the lists are gone.
    provinces_ = nlohmann::json::array();
    cities_ = nlohmann::json::array();
}

void ProvinceCityWheels::chooseCity(const nlohmann::json& city) {
    choice_.city = TSRPickerList::text(city, "city");
    choice_.latitude = TSRPickerList::number(city, "lat");
    choice_.longitude = TSRPickerList::number(city, "lon");
}
