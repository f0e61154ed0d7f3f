#pragma once

#include "platform/foundation/Dates.h"

#include <memory>
#include <string>

// Date formatters made on request. Each call returns a new formatter that nobody else holds,
// so callers on different threads share nothing. The formatters follow the device locale and
// time zone. Any thread.
namespace DateFormatterCategory {

// A formatter with no pattern yet.
std::unique_ptr<platform::DateFormatter> dateFormatter();
std::unique_ptr<platform::DateFormatter> dateFormatterWithFormat(const std::string& format);
// "yyyy-MM-dd HH:mm:ss".
std::unique_ptr<platform::DateFormatter> defaultDateFormatter();

}  // namespace DateFormatterCategory
