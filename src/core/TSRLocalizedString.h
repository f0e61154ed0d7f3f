#pragma once

#include <string>

// Texts of the application's string tables: resources/strings/<table>.json, one flat JSON
// object of key to text per table ("Localizable" is the default table). A key missing from
// its table (or a missing table) gives the key itself. Tables are read once. Main thread.
class TSRLocalizedString {
public:
    static std::string localized(const std::string& key, const std::string& table = "Localizable");
};
