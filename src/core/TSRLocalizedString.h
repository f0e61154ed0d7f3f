#pragma once

#include <string>

// Texts of the application's string tables (resources/strings/<table>.strings.json), the
// default table being "Localizable"; a key missing from its table gives the key itself.
// A thin name over the platform's string tables. Any thread.
class TSRLocalizedString {
public:
    static std::string localized(const std::string& key, const std::string& table = "Localizable");
};
