/*
 * Turns the raw text fields of an application into what the screens show, reading an absent field
 * as empty text. The row and the detail share the four looks below and differ in how they treat an
 * unknown state.
 */
#include "reimbursement/TSRPayStatus.h"

#include "platform/foundation/Text.h"

#include <cmath>

namespace TSRPayStatus {

using platform::ui::Color;

namespace {

const Look kReviewing{"审核中", Color::rgb255(23, 151, 226)};
const Look kApproved{"已审核", Color::rgb255(0, 148, 66)};
const Look kRejected{"已驳回", Color::rgb255(253, 0, 0)};
const Look kCancelled{"已撤销", Color::rgb255(83, 83, 83)};

}  // namespace

RowLook rowLook(const std::optional<std::string>& applyStatus, bool wholeNetwork) {
    const std::string s = applyStatus.value_or("");
    if (s == "0") return {kReviewing, RowButton::Undo};
    if (s == "1") return {kApproved, wholeNetwork ? RowButton::Check : RowButton::Share};
    if (s == "2") return {kRejected, RowButton::Check};
    return {kCancelled, RowButton::None};
}

Look detailLook(const std::optional<std::string>& applyStatus) {
    const std::string s = applyStatus.value_or("");
    if (s == "0") return kReviewing;
    if (s == "1") return kApproved;
    if (s == "2") return kRejected;
    if (s == "3") return kCancelled;
    // Also reached when the status is absent, since empty text matches none of the cases above.
    return {kReviewing.text, kApproved.colour};
}

int fruitCostOfPrice(const std::optional<std::string>& price) {
    return platform::text::intValue(price.value_or("")) * 10;
}

int refundPercent(const std::optional<std::string>& approved, const std::optional<std::string>& price) {
    const float p = platform::text::floatValue(price.value_or(""));
    // Written as a negation so that a price that is not a number is refused along with zero and
    // negative ones.
    if (!(p > 0.0f)) return 0;
    const float share = platform::text::floatValue(approved.value_or("")) * 100.0f / p;
    // The bound lies just under the largest int (2147483647), because converting a float outside
    // the int range is undefined.
    if (!std::isfinite(share) || std::fabs(share) > 2.0e9f) return 0;
    return static_cast<int>(share);
}

std::vector<std::string> placeholderPictures() { return {"nopic-1", "nopic-2", "nopic-3"}; }

std::string areaForRow(const std::optional<std::string>& area) {
    return platform::text::replaceAll(area.value_or(""), "|", " ");
}

}  // namespace TSRPayStatus
