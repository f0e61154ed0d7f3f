/*
 * Makes date formatters and hands sole ownership to the caller; the default one goes through
 * dateFormatterWithFormat, so only its pattern is fixed here.
 */
#include "chat/DateFormatterCategory.h"

namespace DateFormatterCategory {

std::unique_ptr<platform::DateFormatter> dateFormatter() { return std::make_unique<platform::DateFormatter>(); }

std::unique_ptr<platform::DateFormatter> dateFormatterWithFormat(const std::string& format) {
    return std::make_unique<platform::DateFormatter>(format);
}

std::unique_ptr<platform::DateFormatter> defaultDateFormatter() { return dateFormatterWithFormat("yyyy-MM-dd HH:mm:ss"); }

}  // namespace DateFormatterCategory
