/*
 * Turns the page count a reply gives as text into the number atEnd() compares against.
 */
#include "core/PageCursor.h"

#include "platform/foundation/Text.h"

void PageCursor::setTotal(const std::optional<std::string>& pages) {
    if (pages && !pages->empty() && *pages != "0") total_ = platform::text::intValue(*pages);
}
