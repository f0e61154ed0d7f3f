#include "core/CountStep.h"

#include "platform/foundation/Text.h"

std::optional<long long> steppedCount(const std::string& text, int by, long long min, long long max) {
    const long long moved = platform::text::integerValue(text) + by;
    if (by < 0 ? moved < min : moved > max) return std::nullopt;
    return moved;
}
