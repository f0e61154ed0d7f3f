/*
 * Looks texts up by key and fills their placeholders in one pass from left to right.
 */
#include "core/AppStrings.h"

#include "core/TSRLocalizedString.h"

std::string AppStrings::text(const std::string& key) { return TSRLocalizedString::localized(key); }

std::string AppStrings::fill(const std::string& format, const std::vector<std::string>& arguments) {
    std::string out;
    std::size_t next = 0, pos = 0;
    while (pos < format.size()) {
        const auto at = format.find("%@", pos);
        // "%@ of %@" with the single argument "3" gives "3 of %@".
        if (at == std::string::npos || next >= arguments.size()) {
            out.append(format, pos, std::string::npos);
            break;
        }
        out.append(format, pos, at - pos);
        out += arguments[next++];
        // The search goes on in the format alone, so a "%@" inside an argument stays as text.
        pos = at + 2;
    }
    return out;
}
