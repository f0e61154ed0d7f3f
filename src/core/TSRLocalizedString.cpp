/*
 * Passes each lookup, key and table unchanged, to the platform's string tables.
 */
#include "core/TSRLocalizedString.h"

#include "platform/foundation/StringTables.h"

std::string TSRLocalizedString::localized(const std::string& key, const std::string& table) {
    return platform::StringTables::localized(key, table);
}
