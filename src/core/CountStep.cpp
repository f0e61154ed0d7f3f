#include "core/CountStep.h"

#include "platform/foundation/Text.h"

std::optional<long long> steppedCount(const std::string& text, int by, long long min, long long max) {
    const long long count = platform::text::integerValue(text);
    // A count at the edge of the range (a field typed full of nines) steps no further.
    long long moved = 0;
    if (__builtin_add_overflow(count, static_cast<long long>(by), &moved)) return std::nullopt;
    if (by < 0 ? moved < min : moved > max) return std::nullopt;
    return moved;
}
