#pragma once

#include "platform/ui/Color.h"

#include <optional>
#include <string>
#include <vector>

// How a reimbursement application's review state and figures read on the pay tab's rows and
// on the detail: the state's text and colour, which action a row offers, the fruit an
// application costs and the share of the price refunded. Pure; any thread.
namespace TSRPayStatus {

// The one action button a row shows.
enum class RowButton { None, Undo, Check, Share };

struct Look {
    std::string text;
    platform::ui::Color colour;
};

struct RowLook {
    Look state;
    RowButton button = RowButton::None;
};

// A list row: "0" 审核中 with "撤 销"; "1" 已审核 with "查 看" under the whole-network filter and
// "分 享" under the user's own filters; "2" 已驳回 with "查 看"; anything else 已撤销, no button.
RowLook rowLook(const std::optional<std::string>& applyStatus, bool wholeNetwork);
// The detail's header: as the row for "0" to "2", "3" 已撤销 in grey, anything else 审核中 in green.
Look detailLook(const std::optional<std::string>& applyStatus);

// What an application costs in fruit: 10 for each whole yuan of the price ("299.5" costs 2990).
int fruitCostOfPrice(const std::optional<std::string>& price);
// The refund as a whole percentage of the price, in single precision and truncated ("0.57" of
// "1" is 57); 0 when the price is not a positive number or the share is not finite.
int refundPercent(const std::optional<std::string>& approved, const std::optional<std::string>& price);

// What a record without photos carries in their place: three entries that are no address, so
// that the row and the detail show placeholders.
std::vector<std::string> placeholderPictures();

// The area as a row shows it: province and city with a blank between ("浙江省|杭州市").
std::string areaForRow(const std::optional<std::string>& area);

}  // namespace TSRPayStatus
