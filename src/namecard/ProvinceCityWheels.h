#pragma once

#include "namecard/TSLocation.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace platform::ui {
class PickerView;
}

// The two wheels of a province and city choice, as the profile form's region picker and the
// pay tab's area picker show them: the provinces of "ProvincesAndCities.plist" on the left, the
// cities of the province shown on the right, and the choice they hold in a TSLocation (the
// province's "State", the city's "city", "lat" and "lon"), the first province and its first
// city until a wheel turns. Main thread.
class ProvinceCityWheels {
public:
    ProvinceCityWheels();

    // Whether the list holds a city to choose (it cannot be read, or holds none, otherwise).
    bool hasCities() const;
    // Rows and titles of the left (0) and right (1) wheels; none for any other.
    int rowsIn(int component) const;
    std::optional<std::string> title(int row, int component) const;
    // A wheel turned to `row`. The left one shows the province's cities and chooses the first,
    // the picker's right wheel turned back to it and reloaded; the right one chooses the city.
    void turn(platform::ui::PickerView& picker, int row, int component);

    // The position of the first province named `state`, or -1.
    int provinceRow(const std::optional<std::string>& state) const;
    // The position of the city named `city` among those shown, or -1.
    int cityRow(const std::optional<std::string>& city) const;
    // Shows the cities of the province at `row` on the right wheel; nothing else changes.
    void showCitiesOf(int row);
    // The names of the cities of the province named `state`.
    std::vector<std::string> cityNamesOf(const std::optional<std::string>& state) const;

    const TSLocation& choice() const { return choice_; }
    TSLocation& choice() { return choice_; }
    // Lets go of the lists (the picker is closing).
    void clear();

private:
    void chooseCity(const nlohmann::json& city);

    nlohmann::json provinces_;
    nlohmann::json cities_;
    TSLocation choice_;
};
