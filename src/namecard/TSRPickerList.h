#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// Reading the pickers' lists: an array resource, an entry's text, a coordinate given as a
// number or as numeric text. Pure; any thread.
namespace TSRPickerList {

// The array in the property-list resource `name`; an empty array when it cannot be read.
nlohmann::json load(const std::string& name);
// The entry at `index` of `list` (null when out of range or not an object).
const nlohmann::json& entry(const nlohmann::json& list, int index);
std::optional<std::string> text(const nlohmann::json& entry, const char* key);
double number(const nlohmann::json& entry, const char* key);
int count(const nlohmann::json& list);

}  // namespace TSRPickerList
