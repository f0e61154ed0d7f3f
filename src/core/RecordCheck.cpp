/*
 * Joins a function that fetches a record and one that judges it into a single check that reports a
 * verdict.
 */
#include "core/RecordCheck.h"

#include <utility>

namespace RecordCheck {

std::function<void(UnsettledOrder::Judged)> of(Read read, Shows shows) {
    return [read = std::move(read), shows = std::move(shows)](UnsettledOrder::Judged judged) {
        // `shows` is copied, not moved, so the check can run again.
        read([shows, judged = std::move(judged)](std::optional<nlohmann::json> body) {
            judged(body ? shows(*body) : UnsettledOrder::Verdict::NoAnswer);
        });
    };
}

UnsettledOrder::Verdict byMark(bool held, bool orderAddsMark) {
    // Removing a like that is still held compares true with false, giving NotCarriedOut.
    return held == orderAddsMark ? UnsettledOrder::Verdict::CarriedOut : UnsettledOrder::Verdict::NotCarriedOut;
}

}  // namespace RecordCheck
